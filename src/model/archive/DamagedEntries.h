#pragma once

#include <QString>
#include <QStringList>

// The entries an opening found damaged. A reader whose document does not
// parse, or is not the document it expects, reports it with
// ReportDamagedEntry and goes on with what it has: the line shows in the
// message window, and the entry the archive last handed out on this thread
// is kept by the innermost TDamagedEntries alive on it, so that no save
// replaces that entry with the little that was read.
class TDamagedEntries {
public:
    TDamagedEntries();
    ~TDamagedEntries();
    TDamagedEntries(const TDamagedEntries &) = delete;
    TDamagedEntries &operator=(const TDamagedEntries &) = delete;

    const QStringList &Entries() const { return FEntries; }

    // The archive names the entry whose bytes it hands to a reader.
    static void Loading(const QString &entryName);
    // The message shown, the entry being read kept.
    static void Report(const QString &message);
    // The entry kept without a message, for a reader that skips it quietly.
    static void Keep(const QString &entryName);
    // The same for the entry being read.
    static void KeepLoading();

private:
    QStringList FEntries;
    TDamagedEntries *FOuter;
};

inline void ReportDamagedEntry(const QString &message)
{
    TDamagedEntries::Report(message);
}
