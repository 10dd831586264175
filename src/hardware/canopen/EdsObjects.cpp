/*
 * Presents the object dictionary in an EDS file's INI sections as TEdsEntry values. The
 * constructor groups the sub-object sections by their object once; SubEntries uses these groups
 * or, for a compact array, builds the entries from the object and its Value and Name sections.
 * Find looks up a single entry on top of that, and Listed reads the numbered object lists. A
 * malformed number that matters ends in Refuse, which throws with file, section and line.
 */
#include "hardware/canopen/EdsObjects.h"

#include "hardware/canopen/EdsNumbers.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace {

// Sub-index 0 counts the entries of an array: at most 0xFE follow it.
constexpr int MaxCompactEntries = 0xFE;
constexpr int Unsigned8 = 0x0005;

const QString ParameterName = QStringLiteral("ParameterName");
const QString DefaultValue = QStringLiteral("DefaultValue");

// The hexadecimal number after "SUB"; 0 without one.
int SubIndexOf(const QString &section)
{
    const qsizetype sub = section.indexOf(QLatin1String("SUB"), 0, Qt::CaseInsensitive);
    quint32 value = 0;
    // The digits after "SUB" are hexadecimal: "1018SUBA" gives 10.
    return sub >= 0 && Eds::ParseDigits(section.mid(sub + 3), 16, value) ? int(value) : 0;
}

} // namespace

TEdsObjects::TEdsObjects(const QString &fileName, const TIniFile &ini)
    : FFileName(fileName), FIni(ini), FSections(ini.Sections())
{
    // A section named twice is read from its first (as the INI reader
    // reads it), and listed once.
    QSet<QString> seen;
    for (int i = 0; i < FSections.size(); ++i) {
        const QString name = FSections.at(i).toUpper();
        quint32 index = 0;
        quint32 sub = 0;
        // Accepts four hexadecimal digits, "SUB" and at least one more digit, as in "1A00SUB1".
        // The parsed numbers serve just as a test; sections such as "1A00Value" fail it.
        if (name.size() > 7 && name.mid(4, 3) == QLatin1String("SUB") && Eds::ParseDigits(name.left(4), 16, index) &&
            Eds::ParseDigits(name.mid(7), 16, sub) && !seen.contains(name)) {
            seen.insert(name);
            // The key is upper case like the result of Eds::SectionName, which SubEntries looks up
            // by. Positions are kept in file order, not sorted by sub-index.
            FSubSections[name.left(4)].append(i);
        }
    }
}

bool TEdsObjects::Exists(int index) const
{
    return FIni.SectionExists(Eds::SectionName(quint32(index)));
}

qint64 TEdsObjects::Number(const QString &section, const QString &key, qint64 def) const
{
    const QString text = FIni.ReadString(section, key, QString());
    // A blank value counts as a missing one; just text that is there but unreadable is refused.
    if (text.trimmed().isEmpty())
        return def;
    qint64 value = 0;
    // Refuse throws, so `value` has been set whenever the return below is reached.
    if (!Eds::ParseNumber(text, value))
        Refuse(section, key, Format(_("%s=%s is not a number."), {key, text}));
    return value;
}

void TEdsObjects::Refuse(const QString &section, const QString &key, const QString &reason) const
{
    throw K7Exception(
        Format(_("%s, section [%s], line %d: %s"), {FFileName, section, FIni.LineOf(section, key), reason}));
}

TEdsEntry TEdsObjects::EntryOf(const QString &section, int subIndex) const
{
    TEdsEntry entry;
    entry.SubIndex = subIndex;
    entry.Section = section;
    entry.Name = FIni.ReadString(section, ParameterName, QString());
    entry.AccessType = FIni.ReadString(section, QStringLiteral("AccessType"), QString()).trimmed().toUpper();
    entry.DataType = int(Number(section, QStringLiteral("DataType"), 0));
    qint64 mapping = 0;
    // Unlike DataType, an unreadable PDOMapping is not refused and simply means not mappable.
    entry.PdoMapping =
        Eds::ParseNumber(FIni.ReadString(section, QStringLiteral("PDOMapping"), QString()), mapping) && mapping != 0;
    entry.HasDefault = FIni.ValueExists(section, DefaultValue);
    entry.Default = FIni.ReadString(section, DefaultValue, QString());
    // Records where the default was written, so that DefaultNumber can read it again and name the
    // right line if it is no number.
    entry.DefaultSection = section;
    entry.DefaultKey = DefaultValue;
    return entry;
}

TEdsEntry TEdsObjects::Object(int index) const
{
    return EntryOf(Eds::SectionName(quint32(index)), 0);
}

std::vector<TEdsEntry> TEdsObjects::SubEntries(int index) const
{
    std::vector<TEdsEntry> entries;
    const QString object = Eds::SectionName(quint32(index));
    if (!FIni.SectionExists(object))
        return entries;
    // SubNumber just selects this form and takes precedence over CompactSubObj; it is not compared
    // with the number of sections found.
    if (Number(object, QStringLiteral("SubNumber"), 0) > 0) {
        for (const int i : FSubSections.value(object)) {
            const QString section = FSections.at(i).toUpper();
            entries.push_back(EntryOf(section, SubIndexOf(section)));
        }
        return entries;
    }
    const QString compact = QStringLiteral("CompactSubObj");
    const qint64 count = Number(object, compact, 0);
    // The range check also makes the conversion of `count` to int below lossless.
    if (count < 0 || count > MaxCompactEntries)
        Refuse(object, compact, Format(_("an array holds 0 to %d entries."), {MaxCompactEntries}));
    // A count of 0 means a plain object, and the list returned is empty.
    return count > 0 ? CompactEntries(index, int(count)) : entries;
}

std::vector<TEdsEntry> TEdsObjects::CompactEntries(int index, int count) const
{
    const TEdsEntry object = Object(index);
    const QString valueSection = object.Section + QStringLiteral("Value");
    const auto names = CompactTexts(object.Section + QStringLiteral("Name"));
    const auto values = CompactTexts(valueSection);
    std::vector<TEdsEntry> entries;
    // Sub-index 0 has no section of its own in a compact array, so its entry is made up.
    // CompactSubObj=3 gives this one with the default "3", then entries 1 to 3.
    TEdsEntry size;
    size.Section = object.Section;
    size.Name = QStringLiteral("NrOfObjects");
    size.AccessType = QStringLiteral("RO");
    size.DataType = Unsigned8;
    size.HasDefault = true;
    size.Default = QString::number(count);
    size.DefaultKey = QStringLiteral("CompactSubObj");
    entries.push_back(size);
    for (int sub = 1; sub <= count; ++sub) {
        // Starts as a copy of the object, so type, access, mapping and default apply to each entry
        // unless replaced below.
        TEdsEntry entry = object;
        entry.SubIndex = sub;
        // Without a name of its own, entry 2 of an object called "Input" becomes "Input2".
        entry.Name = names.contains(sub) ? names.value(sub).second : object.Name + QString::number(sub);
        if (values.contains(sub)) {
            entry.HasDefault = true;
            entry.Default = values.value(sub).second;
            entry.DefaultSection = valueSection;
            // The key as the file spells it, which may be "0x1" instead of "1", so that an error
            // finds its line.
            entry.DefaultKey = values.value(sub).first;
        }
        entries.push_back(entry);
    }
    return entries;
}

QHash<int, std::pair<QString, QString>> TEdsObjects::CompactTexts(const QString &section) const
{
    QHash<int, std::pair<QString, QString>> texts;
    FIni.ForEachValue(section, [&](QStringView key, const QString &value) {
        qint64 sub = 0;
        // Keys that are no number, or lie outside 1 to 254, are ignored. If "1" and "0x1" both
        // occur, the first one wins.
        if (Eds::ParseNumber(key.toString(), sub) && sub >= 1 && sub <= MaxCompactEntries && !texts.contains(int(sub)))
            texts.insert(int(sub), {key.toString(), value});
    });
    return texts;
}

std::optional<TEdsEntry> TEdsObjects::Find(int index, int subIndex) const
{
    const QString own = Eds::SubSectionName(quint32(index), quint32(subIndex));
    // A section of its own answers directly, even when the object's main section is missing.
    if (FIni.SectionExists(own))
        return EntryOf(own, subIndex);
    if (!Exists(index))
        return std::nullopt;
    const std::vector<TEdsEntry> entries = SubEntries(index);
    // An object without sub-entries is a plain one, which has sub-index 0 and no other.
    if (entries.empty())
        return subIndex == 0 ? std::optional<TEdsEntry>(Object(index)) : std::nullopt;
    for (const TEdsEntry &entry : entries)
        if (entry.SubIndex == subIndex)
            return entry;
    return std::nullopt;
}

qint64 TEdsObjects::DefaultNumber(const TEdsEntry &entry, qint64 def) const
{
    if (!entry.HasDefault)
        return def;
    // Reads the INI value again instead of parsing `Default`, because Number refuses bad text and
    // names its place.
    if (!entry.DefaultSection.isEmpty())
        return Number(entry.DefaultSection, entry.DefaultKey, def);
    // ParseNumber leaves `value` alone on failure, so `def` is returned then.
    qint64 value = def;
    Eds::ParseNumber(entry.Default, value);
    return value;
}

std::vector<TListedObject> TEdsObjects::Listed(const QString &list) const
{
    const QString supported = QStringLiteral("SupportedObjects");
    const qint64 count = Number(list, supported, 0);
    // Sorted by number, so entry 10 follows entry 9 whatever their order in the file.
    QMap<qint64, QString> keys;
    FIni.ForEachValue(list, [&](QStringView key, const QString &) {
        bool ok = false;
        const qint64 number = key.toLongLong(&ok);
        // Comparing the number written back with the key admits plain decimal keys alone: "01" and
        // "+1" are left out, as are keys beyond the SupportedObjects count.
        if (ok && number >= 1 && number <= count && !keys.contains(number) && QString::number(number) == key)
            keys.insert(number, key.toString());
    });
    std::vector<TListedObject> objects;
    for (const QString &key : std::as_const(keys)) {
        // An entry left blank is skipped, while text that is no index is refused below.
        if (FIni.ReadString(list, key, QString()).trimmed().isEmpty())
            continue;
        const qint64 index = Number(list, key, -1);
        // An object index has 16 bits; a larger or negative number stops the reading.
        if (index < 0 || index > 0xFFFF)
            Refuse(list, key, Format(_("%s=%s names no object index."), {key, FIni.ReadString(list, key, QString())}));
        objects.push_back({int(index), list, key});
    }
    return objects;
}
