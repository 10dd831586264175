/*
 * Works out which helper programs this machine can start. FindExternalTools reads each configured
 * name and hands it to the lookup function its caller supplies, so a name that leads to no program
 * ends as an empty string. The calculator alone then goes on to a list of known commands.
 */
#include "shell/desktop/ExternalTools.h"

#include "platform/IniFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("tools");

// A configured program counts when it names an executable file, whether by
// path or by a command found on the PATH.
QString Configured(const TIniFile &config, const QString &key, const TFindProgram &find)
{
    const QString program = config.ReadString(Section, key, QString()).trimmed();
    return program.isEmpty() ? QString() : find(program);
}

} // namespace

QString FindProgram(const QString &name)
{
    const QFileInfo file(name);
    if (file.isAbsolute())
        return file.isFile() && file.isExecutable() ? name : QString();
    return QStandardPaths::findExecutable(name);
}

const QStringList &KnownCalculators()
{
    static const QStringList names{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                   QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
                                   QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
    return names;
}

TExternalTools FindExternalTools(const TIniFile &config, const TFindProgram &find)
{
    TExternalTools tools;
    tools.Calculator = Configured(config, QStringLiteral("calculator"), find);
    // The condition ends the loop at the first hit and skips it when the configured calculator was
    // found. A configured calculator that was not found falls back to this list just as an unset
    // one does.
    for (int i = 0; tools.Calculator.isEmpty() && i < KnownCalculators().size(); ++i)
        tools.Calculator = find(KnownCalculators().at(i));
    tools.Travemo = Configured(config, QStringLiteral("travemo"), find);
    tools.SystemInfo = Configured(config, QStringLiteral("systemInfo"), find);
    return tools;
}
