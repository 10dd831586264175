#pragma once

class TTask;

// The priority a task of its type and trigger runs at: 50 when
// non-preemptive; preemptive, 0 on an event and 1 otherwise. The tasks
// document does not hold it, so every read gives the task this rule's.
int StandardPriority(const TTask &task);
void ApplyStandardPriority(TTask &task);
