#pragma once

#include <QString>

class TController;
class TPropertyEdit;
class TPropertyPage;
class TTask;

// The task's page: name, type, trigger and its value, priority, offset and
// whether it runs. The rules of preemptive tasks are the model's.
void BuildTaskProperties(TTask &task, TPropertyPage &page);
void SaveTaskProperties(TTask &task, TPropertyEdit &edit);

// Brings a task whose type or trigger changed to a consistent trigger
// value, offset and priority, and has the page rebuilt.
void RefreshTaskNodes(TTask &task);

// The controller of the open project that owns the task, or nullptr.
TController *ControllerOfTask(const TTask &task);
