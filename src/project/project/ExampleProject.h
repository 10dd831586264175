#pragma once

#include <QString>

class TGlobalHardware;
class TProject;

// The example project shipped in examples/: the sample project's two
// controllers of different families, whose ladder programs get contacts,
// coils, a timer and a call of the user function block, and whose GUIDs are
// fixed so that the project comes out the same on every run.
void BuildExampleProject(TProject &project, TGlobalHardware &hardware);

// Builds the example project in a project of its own and saves it as the
// file (replaced), named after the file; the save's companions (progress
// markers, backups) stay in a temporary folder. Raises K7Exception.
void WriteExampleProject(const QString &fileName, TGlobalHardware &hardware);
