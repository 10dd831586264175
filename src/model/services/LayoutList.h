#pragma once

#include <QStringList>

// The docking layout files the workbench offers: last.dock and default.dock
// of the settings folder, then every *.dock of its `layouts` folder sorted
// by name. Built at start-up of the main window and freed when it closes.
void BuildLayoutList();
void FreeLayoutList();
const QStringList &LayoutList();
