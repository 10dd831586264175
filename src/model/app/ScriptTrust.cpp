#include "model/app/ScriptTrust.h"

#include "model/settings/Folders.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Sections are named after a digest of the project's path, which may hold
// characters a section name cannot; its `project` key says which it is.
QString SectionOf(const QString &projectKey)
{
    return QString::fromLatin1(QCryptographicHash::hash(projectKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Each script text is a key: its digest.
QString TextKey(const QString &scriptText)
{
    return QStringLiteral("sha256-") +
           QString::fromLatin1(QCryptographicHash::hash(scriptText.toUtf8(), QCryptographicHash::Sha256).toHex());
}

const QLatin1String RunValue("run"), LeaveOutValue("leave out");

} // namespace

QString TScriptTrust::FileName()
{
    return QFileInfo(Folders().ConfigFile).path() + QStringLiteral("/scriptTrust.ini");
}

QString TScriptTrust::ProjectKey(const QString &projectFile)
{
    return projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absoluteFilePath();
}

TScriptTrust::TAnswer TScriptTrust::AnswerFor(const QString &projectKey, const QString &scriptText)
{
    if (projectKey.isEmpty())
        return taUnknown;
    const TIniFile ini(FileName());
    // The first word of the value; what follows names the script.
    const QString value = ini.ReadString(SectionOf(projectKey), TextKey(scriptText), QString());
    if (value.startsWith(RunValue + QLatin1Char(' ')))
        return taRun;
    if (value.startsWith(LeaveOutValue + QLatin1Char(' ')))
        return taLeaveOut;
    return taUnknown;
}

bool TScriptTrust::Remember(const QString &projectKey, const QString &entry, const QString &scriptText, TAnswer answer)
{
    if (projectKey.isEmpty() || answer == taUnknown)
        return false;
    TIniFile ini(FileName());
    const QString section = SectionOf(projectKey);
    ini.WriteString(section, QStringLiteral("project"), projectKey);
    ini.WriteString(section, TextKey(scriptText),
                    (answer == taRun ? RunValue : LeaveOutValue) + QStringLiteral(" (") + entry + QLatin1Char(')'));
    QDir().mkpath(QFileInfo(FileName()).path());
    return ini.Save();
}

bool TScriptTrust::ForgetAll()
{
    return !QFile::exists(FileName()) || QFile::remove(FileName());
}
