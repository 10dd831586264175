#pragma once

#include "platform/JobsAhead.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// How many worker threads a read ahead may start (see SetMax).
namespace ReadAheadWorkers {
// A share of the machine's threads for `wanted` workers on `jobs` texts
// of `bytes` in all, leaving the rest to the reader and to others; none
// without work, none on a single core, and one for each kBytesEach only:
// a thread's start (its stack, its allocator arena and their first pages)
// costs about what reading that much does, so a smaller read, a small
// project's, goes faster on the reader's thread alone.
inline constexpr qint64 kBytesEach = 128 << 10;
int For(int wanted, qsizetype jobs, qint64 bytes);
// At most that many worker threads from now on (4 unless set); 0 reads
// on the reader's thread alone, as the fuzz targets want: a thread per
// input costs more than the reading, and runs repeat.
void SetMax(int workers);
} // namespace ReadAheadWorkers

// Texts read ahead into results on worker threads, for a reader that will
// read them one by one on this thread: while the object lives, Take on this
// thread hands out the result for text equal to one of them. The model is
// read and changed on one thread only; the workers read bytes into results
// of their own while this thread goes on with other work. Taking a result
// no worker has started reads it here, and taking one a worker is at waits
// for that one alone: a worker the machine keeps waiting never holds up
// the reader for more than the text it is reading.
template <typename TResult> class TReadAhead {
public:
    using TRead = std::function<void(const QByteArray &text, TResult &result)>;

    // At most that many workers: fewer on a small machine or for fewer
    // texts.
    TReadAhead(const QList<QByteArray> &texts, int workers, TRead read) : FTexts(texts), FRead(std::move(read))
    {
        Alive.push_back(this);
        qint64 bytes = 0;
        for (const QByteArray &text : texts)
            bytes += text.size();
        const int n = ReadAheadWorkers::For(workers, texts.size(), bytes);
        // Without workers the reader reads every text itself.
        if (n == 0)
            return;
        FResults.resize(size_t(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i)
            FIndex[texts[i]].append(size_t(i));
        FJobs = std::make_unique<TJobsAhead>(size_t(texts.size()), n,
                                             [this](size_t i) { FRead(FTexts[qsizetype(i)], FResults[i]); });
    }
    ~TReadAhead()
    {
        FJobs.reset();
        Alive.erase(std::find(Alive.begin(), Alive.end(), this));
    }
    TReadAhead(const TReadAhead &) = delete;
    TReadAhead &operator=(const TReadAhead &) = delete;

    // The result for that text on this thread, taken out (one use); false
    // when none was read ahead.
    static bool Take(const QByteArray &text, TResult &result)
    {
        // The oldest first: a later object may hold equal texts (copied
        // programs) that its own reader will ask for.
        for (TReadAhead *ahead : Alive) {
            const auto found = ahead->FIndex.find(text);
            if (found == ahead->FIndex.end())
                continue;
            const size_t i = found->takeFirst();
            if (found->isEmpty())
                ahead->FIndex.erase(found);
            ahead->FJobs->Need(i);
            result = std::move(ahead->FResults[i]);
            return true;
        }
        return false;
    }

private:
    // The objects alive on this thread, the oldest first.
    static inline thread_local std::vector<TReadAhead *> Alive;

    const QList<QByteArray> FTexts;
    const TRead FRead;
    std::vector<TResult> FResults;
    // Equal texts (empty collections, copied programs) each have their own.
    QHash<QByteArray, QList<size_t>> FIndex;
    std::unique_ptr<TJobsAhead> FJobs;
};
