/*
 * Reads and edits lists of name=value lines. The value, integer and set functions find their line
 * through IndexOfName, so the first match wins and case is ignored. The task functions share
 * RenamedTaskKey, which both recognises a task's key and rewrites it: renaming uses the result,
 * removal only asks whether there is one.
 */
#include "hardware/catalog/Metadata.h"

#include <QSet>

namespace {

// The key with the task's "enable" + name part renamed; empty when the key
// holds no such part.
QString RenamedTaskKey(const QString &key, const QString &oldTask, const QString &newTask)
{
    // Only the first two dot-separated parts are tried: "in2.enableFast.count" matches at its
    // second part and, renamed to Slow, gives "in2.enableSlow.count".
    QStringList parts = key.split(QLatin1Char('.'));
    const QString setting = QStringLiteral("enable") + oldTask;
    for (qsizetype i = 0; i < parts.size() && i < 2; ++i)
        if (parts[i].compare(setting, Qt::CaseInsensitive) == 0) {
            parts[i] = QStringLiteral("enable") + newTask;
            return parts.join(QLatin1Char('.'));
        }
    return QString();
}

// Whether the key is one of the task's settings ("enable" + its name,
// whole or in a channel's key).
bool IsTaskKey(const QString &key, const QString &task)
{
    // Renaming the task to itself gives a non-empty key exactly when the part was found.
    return !RenamedTaskKey(key, task, task).isEmpty();
}

} // namespace

int IndexOfName(const QStringList &lines, const QString &key)
{
    for (int i = 0; i < lines.size(); ++i) {
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString MetadataValue(const QStringList &lines, const QString &key, const QString &defaultValue)
{
    const int i = IndexOfName(lines, key);
    if (i < 0)
        return defaultValue;
    // Cut at the first '=', so "a=b=c" yields "b=c".
    return lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1);
}

int MetadataInteger(const QStringList &lines, const QString &key, int defaultValue)
{
    // An empty text does not convert, so a missing line, an empty value and a non-number all end
    // in defaultValue.
    bool ok = false;
    const int v = MetadataValue(lines, key, QString()).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

void SetMetadataValue(QStringList &lines, const QString &key, const QString &value)
{
    const int i = IndexOfName(lines, key);
    if (i < 0)
        lines.append(key + QLatin1Char('=') + value);
    else
        lines[i] = key + QLatin1Char('=') + value;
}

bool RemoveTaskSettings(QStringList &lines, const QString &task)
{
    // An empty task would otherwise match the bare name "enable" and remove its lines.
    if (task.isEmpty() || task.compare(QStringLiteral("Scan"), Qt::CaseInsensitive) == 0)
        return false;
    const qsizetype before = lines.size();
    lines.removeIf([&](const QString &line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq >= 0 && IsTaskKey(line.left(eq), task);
    });
    return lines.size() != before;
}

bool OptionsHoldEntry(const QString &options, const QString &entry)
{
    const QStringList entries = options.split(QLatin1Char(';'));
    for (const QString &e : entries)
        if (e.trimmed().compare(entry, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool RenameTaskSettings(QStringList &lines, const QString &oldTask, const QString &newTask)
{
    const QString scan = QStringLiteral("Scan");
    if (oldTask.compare(newTask, Qt::CaseInsensitive) == 0 || oldTask.compare(scan, Qt::CaseInsensitive) == 0 ||
        newTask.compare(scan, Qt::CaseInsensitive) == 0)
        return false;
    // Two passes: the first rewrites keys in place and notes their positions, the second drops
    // unmoved lines that bear a rewritten name.
    QSet<QString> renamed;
    QSet<qsizetype> moved;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : RenamedTaskKey(lines[i].left(eq), oldTask, newTask);
        if (key.isEmpty())
            continue;
        lines[i] = key + lines[i].mid(eq);
        renamed.insert(key.toCaseFolded());
        moved.insert(i);
    }
    // Backwards, so that a removal shifts only lines already looked at and the positions in moved
    // stay right for the rest.
    for (qsizetype i = lines.size() - 1; i >= 0 && !renamed.isEmpty(); --i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && !moved.contains(i) && renamed.contains(lines[i].left(eq).toCaseFolded()))
            lines.removeAt(i);
    }
    return !moved.isEmpty();
}
