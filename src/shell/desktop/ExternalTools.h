#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TIniFile;

// The helper programs the workbench starts but does not ship: the
// calculator and the PID analysis tool of the Tools menu, and the system
// information tool of the About box. Each is named in the [tools] section
// of config.ini; the calculator is otherwise the first desktop calculator
// found on the PATH. A program that is not there leaves its command hidden.
struct TExternalTools {
    QString Calculator;
    QString Travemo;
    QString SystemInfo;
};

// Answers the program file a command name stands for, or an empty string
// (QStandardPaths::findExecutable in the workbench, a table in tests).
using TFindProgram = std::function<QString(const QString &)>;

// The workbench's lookup: a path names itself when it is an executable
// file; a bare name is looked for on the PATH.
QString FindProgram(const QString &name);

// The desktop calculators looked for when config.ini names none, in order.
const QStringList &KnownCalculators();

TExternalTools FindExternalTools(const TIniFile &config, const TFindProgram &find);
