#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// An INI settings file as the workbench keeps config.ini and shortcuts.ini:
// [sections] of key=value lines, section and key names compared without
// regard to case, values kept raw (no quoting, no escapes). Writing keeps
// the order, comments and unknown lines of the file as they were.
class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(const QString &fileName);

    // Reads the file, in UTF-8 or else Windows-1252; a missing file is an
    // empty one.
    bool Load(const QString &fileName);
    void LoadFromText(const QString &text);
    // Writes atomically; false when the file cannot be written.
    bool Save() const;
    bool SaveAs(const QString &fileName) const;
    QString ToText() const;
    const QString &FileName() const { return FFileName; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList Sections() const;
    QStringList Keys(const QString &section) const;
    // Each key line of the section in file order, a repeated key each time:
    // one pass where reading the keys one by one would search the section
    // for each.
    void ForEachValue(const QString &section,
                      const std::function<void(QStringView key, const QString &value)> &visit) const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // The line of the file (from 1) that holds the key; 0 when the key is
    // missing or was written since the file was read.
    int LineOf(const QString &section, const QString &key) const;
    // Decimal, or hexadecimal written "0x1F" or "$1F"; the default when the
    // key is missing or its text is not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // "0" is off, any other integer on; the default otherwise.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // A text that would not read back as the same section, key and value
    // (a line break, blanks around a value, a blank or bad key) is refused:
    // the file keeps its old line, and the refusal is listed for the caller
    // to tell the user.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    static bool ParseInteger(const QString &text, int &value);

    // The writes refused since the file was read, one "[section] key = value"
    // line each; empty when every write was taken.
    const QStringList &Refused() const { return FRefused; }
    // The warning that names them, for a save that wrote everything else;
    // empty when nothing was refused.
    QString RefusedWarning() const;

private:
    // Keys and raw texts view FText or FWrittenKeys, whose buffers are
    // never changed: a copy of the file shares them, so its views stay valid.
    struct TLine {
        QStringView key; // empty for comments and blank lines
        QString value;
        QStringView raw; // kept for the lines without a key only
    };
    // Where each key (case-folded) is first, built when first asked and
    // dropped when the section's lines move.
    struct TSection {
        QString name;
        std::vector<TLine> lines;
        mutable QHash<QString, size_t> keys;
        mutable bool indexed = false;
    };

    void AddLine(QStringView raw);
    const TSection *FindSection(const QString &name) const;
    TSection *FindSection(const QString &name);
    const TLine *FindLine(const QString &section, const QString &key) const;
    // Finds sections and keys through hashes, so that reading every value
    // of a large file takes time in proportion to its size.
    void IndexSections() const;
    static const TLine *FindKey(const TSection &section, const QString &key);
    static QString Folded(QStringView name) { return name.toString().toCaseFolded(); }

    QString FFileName;
    QString FText;
    QStringList FWrittenKeys;
    QStringList FRefused;
    std::vector<TSection> FSections; // the first holds lines before any [section]
    // Where each section name (case-folded) is first; empty until needed.
    mutable QHash<QString, size_t> FSectionIndex;
    mutable bool FSectionsIndexed = false;
    // The file was read in Windows-1252 and is written back so.
    bool FWindows1252 = false;
};
