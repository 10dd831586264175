#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <climits>

TIniFile::TIniFile(const QString &fileName)
{
    Load(fileName);
}

bool TIniFile::Load(const QString &fileName)
{
    FFileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadFromText(QString());
        return false;
    }
    LoadFromText(QString::fromUtf8(file.readAll()));
    return true;
}

void TIniFile::LoadFromText(const QString &text)
{
    FSections.clear();
    FSections.push_back(TSection{});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            FSections.push_back(TSection{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        TLine line;
        line.raw = raw;
        const int eq = raw.indexOf(QLatin1Char('='));
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        FSections.back().lines.push_back(line);
    }
}

QString TIniFile::ToText() const
{
    QString out;
    bool first = true;
    for (const TSection &section : FSections) {
        if (!first || !section.name.isEmpty())
            out += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        first = false;
        for (const TLine &line : section.lines)
            out += (line.key.isEmpty() ? line.raw : line.key + QLatin1Char('=') + line.value) + QStringLiteral("\r\n");
    }
    return out;
}

bool TIniFile::Save() const
{
    return SaveAs(FFileName);
}

bool TIniFile::SaveAs(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ToText().toUtf8());
    return file.commit();
}

const TIniFile::TSection *TIniFile::FindSection(const QString &name) const
{
    for (const TSection &s : FSections)
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::TSection *TIniFile::FindSection(const QString &name)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(name));
}

const TIniFile::TLine *TIniFile::FindLine(const QString &section, const QString &key) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return nullptr;
    for (const TLine &line : s->lines)
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindLine(section, key) != nullptr;
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const TSection &s : FSections)
        if (!s.name.isEmpty())
            names << s.name;
    return names;
}

QStringList TIniFile::Keys(const QString &section) const
{
    QStringList keys;
    if (const TSection *s = FindSection(section))
        for (const TLine &line : s->lines)
            if (!line.key.isEmpty())
                keys << line.key;
    return keys;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TLine *line = FindLine(section, key);
    return line ? line->value : def;
}

bool TIniFile::ParseInteger(const QString &text, int &value)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Hexadecimal texts carry 32-bit patterns such as $FF000000.
    if (!ok || v < INT_MIN || v > qlonglong(UINT_MAX))
        return false;
    value = int(quint32(v));
    return true;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const TLine *line = FindLine(section, key);
    int value = def;
    if (line && ParseInteger(line->value, value))
        return value;
    return def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection *s = FindSection(section);
    if (!s) {
        FSections.push_back(TSection{section, {}});
        s = &FSections.back();
    }
    for (TLine &line : s->lines)
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            line.value = value;
            return;
        }
    // New keys go after the section's last key, before trailing blank lines.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->raw.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, TLine{key, value, QString()});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    if (TSection *s = FindSection(section))
        std::erase_if(s->lines, [&](const TLine &l) { return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void TIniFile::EraseSection(const QString &section)
{
    std::erase_if(FSections, [&](const TSection &s) { return !s.name.isEmpty() && s.name.compare(section, Qt::CaseInsensitive) == 0; });
}
