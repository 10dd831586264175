#pragma once

#include <QString>
#include <exception>

// The workbench's crash report: a fatal signal or an exception nobody
// handled writes a report with a backtrace into the report folder and tells
// the user where it is. A K7Exception is a user-facing failure, not a crash:
// it is shown as a plain message through the dialogs service.

// Installs the handlers for fatal signals and for std::terminate.
void InstallCrashHandler();
// Where reports go (the settings folder once start-up knows it; the
// temporary folder before).
void SetCrashReportFolder(const QString &folder);
QString CrashReportFolder();

// Handles an exception that reached the top of the program: shows a
// K7Exception; writes a report for anything else. Returns the report's
// path, empty when none was written.
QString HandleUncaughtException(std::exception_ptr exception);

// Writes a report with the reason and the current backtrace; its path, or
// empty when it could not be written.
QString WriteCrashReport(const QString &reason);
