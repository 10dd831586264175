#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class TIniFile;

// One entry of an EDS object dictionary: an object, or one of its
// sub-objects, written in a section of its own or standing in the compact
// form of its object (CompactSubObj).
struct TEdsEntry {
    int SubIndex = 0;
    // The section that writes it: the object's own for a compact entry.
    QString Section;
    QString Name;
    // Upper-cased; empty when the file gives none.
    QString AccessType;
    // The CiA 301 data type code.
    int DataType = 0;
    bool PdoMapping = false;
    bool HasDefault = false;
    QString Default;
    // Where the default is written; empty for the count of a compact
    // object, which the file writes as CompactSubObj.
    QString DefaultSection;
    QString DefaultKey;
};

// An object named by an object list: its index and where the list names it.
struct TListedObject {
    int Index = 0;
    QString List;
    QString Key;
};

// The objects an EDS file describes, read as CiA 306 writes them: numbers
// in every base it allows, sub-objects in sections of their own or in the
// compact form of their object. A value that does not read is refused with
// the file, section and line that hold it.
class TEdsObjects {
public:
    // `fileName` names the file in messages.
    TEdsObjects(const QString &fileName, const TIniFile &ini);

    const TIniFile &Ini() const { return FIni; }
    bool Exists(int index) const;
    // The object's own entry (sub-index 0).
    TEdsEntry Object(int index) const;
    // Its sub-entries in order, from "sub0": the sections named after it
    // with "sub" and a hexadecimal sub-index, in file order, or the entries
    // its CompactSubObj stands for; none for an object of one value.
    std::vector<TEdsEntry> SubEntries(int index) const;
    // The entry of that index and sub-index: sub-index 0 of an object
    // without sub-entries is the object itself.
    std::optional<TEdsEntry> Find(int index, int subIndex) const;
    // The objects of the object lists, each list in the order of its entry
    // numbers; entries past a list's "SupportedObjects" are no entries.
    std::vector<TListedObject> Listed(const QString &list) const;

    // The entry's default as a number; `def` when it has none.
    qint64 DefaultNumber(const TEdsEntry &entry, qint64 def) const;
    // The number a key holds; `def` when the key is missing or empty.
    qint64 Number(const QString &section, const QString &key, qint64 def) const;
    // Throws the refusal of a key's value, naming file, section and line.
    [[noreturn]] void Refuse(const QString &section, const QString &key, const QString &reason) const;

private:
    TEdsEntry EntryOf(const QString &section, int subIndex) const;
    std::vector<TEdsEntry> CompactEntries(int index, int count) const;
    // The values of the "<object>Name" or "<object>Value" section by
    // sub-index.
    // sub-index, with its key.
    QHash<int, std::pair<QString, QString>> CompactTexts(const QString &section) const;

    QString FFileName;
    const TIniFile &FIni;
    // The file's sections in order.
    QStringList FSections;
    // The sub-object sections ("1A00sub1") of each object section name, in
    // file order, wherever they stand: an INI file's sections may come in
    // any order.
    QHash<QString, QList<int>> FSubSections;
};
