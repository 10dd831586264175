#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <climits>

TIniFile::TIniFile(const QString &fileName)
{
    Load(fileName);
}

bool TIniFile::Load(const QString &fileName)
{
    FFileName = fileName;
    QFile file(fileName);
    FWindows1252 = false;
    if (!file.open(QIODevice::ReadOnly)) {
        LoadFromText(QString());
        return false;
    }
    // Windows' own profile functions, and editors set to its code page,
    // write Windows-1252: its accented letters are no UTF-8.
    bool windows1252 = false;
    LoadFromText(FromUtf8OrCp1252(file.readAll(), &windows1252));
    FWindows1252 = windows1252;
    return true;
}

namespace {

// The text's lines without their line ends; an empty last line is none.
std::vector<QStringView> SplitLines(QStringView text)
{
    std::vector<QStringView> lines;
    lines.reserve(size_t(text.count(u'\n')) + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype newline = text.indexOf(u'\n', start);
        QStringView line = text.sliced(start, (newline < 0 ? text.size() : newline) - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (newline < 0) {
            if (!line.isEmpty())
                lines.push_back(line);
            return lines;
        }
        lines.push_back(line);
        start = newline + 1;
    }
}

// The numbers of the [section] lines, then the number of lines.
std::vector<size_t> SectionLines(const std::vector<QStringView> &lines)
{
    std::vector<size_t> headers;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = lines[i].trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
            headers.push_back(i);
    }
    headers.push_back(lines.size());
    return headers;
}

} // namespace

void TIniFile::LoadFromText(const QString &text)
{
    // Keys and raw lines are views of the text kept whole, and each
    // section's list is allocated once: a large file loads with about one
    // allocation a line, its value.
    FText = text;
    FWrittenKeys.clear();
    FRefused.clear();
    FSectionIndex.clear();
    FSectionsIndexed = false;
    const std::vector<QStringView> lines = SplitLines(FText);
    const std::vector<size_t> headers = SectionLines(lines);
    FSections.clear();
    FSections.reserve(headers.size());
    FSections.push_back(TSection{});
    FSections.back().lines.reserve(headers.front());
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != headers[next]) {
            AddLine(lines[i]);
            continue;
        }
        ++next;
        const QStringView name = lines[i].trimmed();
        FSections.push_back(TSection{name.sliced(1, name.size() - 2).trimmed().toString(), {}, {}, false});
        FSections.back().lines.reserve(headers[next] - i - 1);
    }
}

void TIniFile::AddLine(QStringView raw)
{
    TLine line;
    const qsizetype eq = raw.indexOf(u'=');
    if (eq > 0 && !raw.trimmed().startsWith(u';')) {
        line.key = raw.first(eq).trimmed();
        if (!line.key.isEmpty())
            line.value = raw.sliced(eq + 1).trimmed().toString();
    }
    // A key line is written back from its key and value; only the others
    // need their text as it was.
    if (line.key.isEmpty())
        line.raw = raw;
    FSections.back().lines.push_back(std::move(line));
}

QString TIniFile::ToText() const
{
    QString out;
    bool first = true;
    for (const TSection &section : FSections) {
        if (!first || !section.name.isEmpty())
            out += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        first = false;
        for (const TLine &line : section.lines) {
            if (line.key.isEmpty()) {
                out += line.raw;
            } else {
                out += line.key;
                out += QLatin1Char('=');
                out += line.value;
            }
            out += QStringLiteral("\r\n");
        }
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
    // A file read in Windows-1252 stays so while it can hold the text, so
    // that the editor that wrote it reads it back as it was.
    const QString text = ToText();
    file.write(FWindows1252 && IsCp1252(text) ? ToCp1252(text) : text.toUtf8());
    return file.commit();
}

namespace {

// A repeated name is found where it is first.
void FirstPlace(QHash<QString, size_t> &places, const QString &name, size_t place)
{
    if (!places.contains(name))
        places.insert(name, place);
}

} // namespace

void TIniFile::IndexSections() const
{
    if (FSectionsIndexed)
        return;
    FSectionIndex.clear();
    FSectionIndex.reserve(qsizetype(FSections.size()));
    for (size_t i = 0; i < FSections.size(); ++i)
        if (!FSections[i].name.isEmpty())
            FirstPlace(FSectionIndex, Folded(FSections[i].name), i);
    FSectionsIndexed = true;
}

const TIniFile::TSection *TIniFile::FindSection(const QString &name) const
{
    IndexSections();
    const auto found = FSectionIndex.constFind(Folded(name));
    return found == FSectionIndex.cend() ? nullptr : &FSections[*found];
}

TIniFile::TSection *TIniFile::FindSection(const QString &name)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(name));
}

const TIniFile::TLine *TIniFile::FindKey(const TSection &section, const QString &key)
{
    if (!section.indexed) {
        section.keys.clear();
        section.keys.reserve(qsizetype(section.lines.size()));
        for (size_t i = 0; i < section.lines.size(); ++i)
            if (!section.lines[i].key.isEmpty())
                FirstPlace(section.keys, Folded(section.lines[i].key), i);
        section.indexed = true;
    }
    const auto found = section.keys.constFind(Folded(key));
    return found == section.keys.cend() ? nullptr : &section.lines[*found];
}

const TIniFile::TLine *TIniFile::FindLine(const QString &section, const QString &key) const
{
    const TSection *s = FindSection(section);
    return s ? FindKey(*s, key) : nullptr;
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
                keys << line.key.toString();
    return keys;
}

void TIniFile::ForEachValue(const QString &section,
                            const std::function<void(QStringView key, const QString &value)> &visit) const
{
    if (const TSection *s = FindSection(section))
        for (const TLine &line : s->lines)
            if (!line.key.isEmpty())
                visit(line.key, line.value);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TLine *line = FindLine(section, key);
    return line ? line->value : def;
}

int TIniFile::LineOf(const QString &section, const QString &key) const
{
    const TLine *line = FindLine(section, key);
    if (!line)
        return 0;
    // A key written since lies in another buffer: compared as addresses.
    const quintptr at = quintptr(line->key.data());
    const quintptr text = quintptr(FText.constData());
    if (at < text || at >= text + quintptr(FText.size()) * sizeof(QChar))
        return 0;
    const qsizetype offset = qsizetype((at - text) / sizeof(QChar));
    return int(QStringView(FText).first(offset).count(u'\n')) + 1;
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

namespace {

// Characters that end a line for one reader of INI files or another.
bool BreaksLine(QChar c)
{
    switch (c.unicode()) {
    case 0x00:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool HasLineBreak(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), BreaksLine);
}

// Values are raw: a write whose texts would not read back as the same
// section, key and value, or would add a line, is refused (nothing is
// written). No line breaks (those of every common reader of such files,
// not only ours) in any of them, a value and a section name without blanks
// around them (a reader takes a value without them: a folder whose name
// ends with a blank would come back as another), and a key that is not
// blank, holds no '=', has no blanks around it and starts with neither '['
// nor ';'.
bool Writable(const QString &section, const QString &key, const QString &value)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    if (value.trimmed() != value)
        return false;
    if (section.isEmpty() || section.trimmed() != section)
        return false;
    return !key.trimmed().isEmpty() && key.trimmed() == key && !key.contains(QLatin1Char('=')) &&
           !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';'));
}

} // namespace

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (!Writable(section, key, value)) {
        FRefused << QStringLiteral("[%1] %2 = \"%3\"").arg(section, key, value);
        return;
    }
    TSection *s = FindSection(section);
    if (!s) {
        FSections.push_back(TSection{section, {}, {}, false});
        FirstPlace(FSectionIndex, Folded(section), FSections.size() - 1);
        s = &FSections.back();
    }
    if (const TLine *line = FindKey(*s, key)) {
        const_cast<TLine *>(line)->value = value;
        return;
    }
    // New keys go after the section's last key, before trailing blank lines.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->raw.trimmed().isEmpty())
        --pos;
    FWrittenKeys.append(key);
    s->lines.insert(pos, TLine{FWrittenKeys.constLast(), value, {}});
    s->indexed = false;
}

QString TIniFile::RefusedWarning() const
{
    if (FRefused.isEmpty())
        return {};
    return Format(_("These settings were not saved in %s, as a settings file cannot hold their text:"), {FFileName}) +
           QStringLiteral("\r\n") + FRefused.join(QStringLiteral("\r\n"));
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
    if (TSection *s = FindSection(section)) {
        std::erase_if(s->lines,
                      [&](const TLine &l) { return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0; });
        s->indexed = false;
    }
}

void TIniFile::EraseSection(const QString &section)
{
    std::erase_if(FSections, [&](const TSection &s) {
        return !s.name.isEmpty() && s.name.compare(section, Qt::CaseInsensitive) == 0;
    });
    FSectionsIndexed = false;
}
