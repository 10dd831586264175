#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One project of the recent projects list. Each text is kept as the system
// code page can hold it, cut to 255 characters.
struct TRecentEntry {
    QString Name;     // the project file's name without folder
    QString FileName; // the project file's full path
    QString Date;     // the last use, "dd/mm/yyyy hh:nn"
};

enum class TRecentPosition { First, End };

// The six projects opened or saved last, most recent first, kept in the
// settings folder's web/menu.xml beside the welcome page that shows them.
class TRecent {
public:
    static constexpr int MaxCount = 6;

    // The list's file in a settings folder.
    static QString FileIn(const QString &settingsFolder);

    // An empty list bound to the file, then Load.
    explicit TRecent(const QString &fileName);

    // Reads the file; a missing file or one whose root is not MAIN gives an
    // empty list, one that is not well-formed raises a K7Exception.
    void Load();
    // Writes the file, padded to six PROJECT elements.
    void Save() const;
    // A file already listed (letter case ignored) takes the date and moves to
    // the top; otherwise a full list drops its last entry first.
    void Insert(const QString &name, const QString &fileName, TRecentPosition position, const QString &date);
    // The file first, with its file name and the current date and time.
    void Insert(const QString &fileName);
    void Delete(int index);
    void Clear() { FItems.clear(); }

    int Count() const { return int(FItems.size()); }
    const TRecentEntry &Items(int index) const { return FItems.at(size_t(index)); }
    const QString &FileName() const { return FFileName; }

    // The menu document; a text that is no well-formed document throws
    // K7Exception naming the file, the list then empty.
    QByteArray GetAsXmlStream() const;
    void SetFromXmlStream(const QByteArray &document);

private:
    QString FFileName;
    std::vector<TRecentEntry> FItems;
};
