#include "model/app/ScriptTrust.h"

#include "model/log/LogManager.h"
#include "model/settings/Folders.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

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

// A path or an entry as a reader of the file sees it: control characters,
// the line separators, '%' itself and a blank at either end as "%" and
// their hexadecimal code, so that a name holding a line break stays one
// line of the file and one ending with a blank keeps it.
QString Readable(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t code = c.unicode();
        const bool end = i == 0 || i == name.size() - 1;
        if (code < 0x20 || code == 0x7F || code == 0x85 || code == 0x2028 || code == 0x2029 || code == u'%' ||
            (end && c.isSpace()))
            out += QLatin1Char('%') + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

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
    // The first word of the value; what follows names the script. A text
    // answered twice was not answered by the user alone (an earlier
    // version wrote names raw, and a name could bring its own line): ask.
    const QString key = TextKey(scriptText);
    QString value;
    int answers = 0;
    ini.ForEachValue(SectionOf(projectKey), [&](QStringView line, const QString &text) {
        if (line.compare(key, Qt::CaseInsensitive) == 0 && ++answers == 1)
            value = text;
    });
    if (answers != 1)
        return taUnknown;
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
    const QString value =
        (answer == taRun ? RunValue : LeaveOutValue) + QStringLiteral(" (") + Readable(entry) + QLatin1Char(')');
    // One line a text: an answer replaces every earlier one.
    ini.DeleteKey(section, TextKey(scriptText));
    ini.WriteString(section, QStringLiteral("project"), Readable(projectKey));
    ini.WriteString(section, TextKey(scriptText), value);
    // The answer is kept whole or not at all, and the user learns that it
    // was not: the question comes again at the next simulation.
    const QString failed = _("The settings could not be written to ") + FileName();
    if (!ini.Refused().isEmpty()) {
        ShowMessageLine(failed + QStringLiteral("\r\n") + ini.RefusedWarning());
        return false;
    }
    QDir().mkpath(QFileInfo(FileName()).path());
    if (!ini.Save()) {
        ShowMessageLine(failed);
        return false;
    }
    return true;
}

bool TScriptTrust::ForgetAll()
{
    return !QFile::exists(FileName()) || QFile::remove(FileName());
}
