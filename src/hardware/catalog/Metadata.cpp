#include "hardware/catalog/Metadata.h"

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
    return lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1);
}

int MetadataInteger(const QStringList &lines, const QString &key, int defaultValue)
{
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

bool OptionsHoldEntry(const QString &options, const QString &entry)
{
    const QStringList entries = options.split(QLatin1Char(';'));
    for (const QString &e : entries)
        if (e.trimmed().compare(entry, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
