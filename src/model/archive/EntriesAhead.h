#pragma once

#include "model/archive/ZipImage.h"
#include "platform/JobsAhead.h"

#include <QByteArray>
#include <memory>
#include <vector>

// Entries of an archive's image being read (decrypted, inflated, checked)
// by spare workers while the thread that asked for them goes on; that
// thread takes each in turn, reading it itself when no worker has started
// it, so it never waits for a worker the machine has not scheduled.
class TEntriesAhead {
public:
    struct TEntry {
        qint64 Index = -1;
        TZipImage::TExpected Expected;
    };

    // At most `helpers` workers; none reads all on the taking thread.
    TEntriesAhead(std::shared_ptr<const TZipImage> image, std::vector<TEntry> entries, QByteArray password,
                  int helpers);
    TEntriesAhead(const TEntriesAhead &) = delete;
    TEntriesAhead &operator=(const TEntriesAhead &) = delete;

    size_t Count() const { return FEntries.size(); }
    // The i-th entry's data, taken out (one use); false, with `data` empty,
    // when the image does not read it.
    bool Take(size_t i, QByteArray &data);

private:
    struct TResult {
        QByteArray Data;
        bool Read = false;
    };
    // The results, each with room for its entry's data.
    static std::vector<TResult> Room(const std::vector<TEntry> &entries);

    const std::shared_ptr<const TZipImage> FImage;
    const std::vector<TEntry> FEntries;
    const QByteArray FPassword;
    std::vector<TResult> FResults;
    // Last: its workers stop before the rest goes.
    TJobsAhead FJobs;
};
