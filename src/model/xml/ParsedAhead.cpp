#include "model/xml/ParsedAhead.h"

#include "model/xml/XmlText.h"

#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

// The objects alive on this thread, the oldest first.
thread_local std::vector<TParsedAhead *> Alive;

// The most workers any object starts (see SetMaxWorkers).
std::atomic<int> MaxWorkers{4};

// A share of the machine's threads, leaving the rest to the reader and to
// others; none without work.
int WorkersFor(int wanted, qsizetype jobs)
{
    const int available = std::max(1, QThread::idealThreadCount() - 1);
    return int(std::clamp<qsizetype>(std::min({wanted, available, MaxWorkers.load()}), 0, jobs));
}

} // namespace

TParsedAhead::TParsedAhead(const QList<QByteArray> &texts, int workers) : FTexts(texts)
{
    Alive.push_back(this);
    const int n = WorkersFor(workers, texts.size());
    // Without workers the reader parses every text itself.
    if (n == 0)
        return;
    FResults.resize(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        FIndex[texts[i]].append(size_t(i));
    for (int w = 0; w < n; ++w)
        FWorkers.emplace_back([this]() {
            for (qsizetype i = FNext++; i < FTexts.size(); i = FNext++) {
                TResult &r = FResults[size_t(i)];
                r.Parsed = ParseXml(FTexts[i], r.Document, &r.Error, &r.Line, &r.Column);
            }
        });
}

TParsedAhead::~TParsedAhead()
{
    Wait();
    Alive.erase(std::find(Alive.begin(), Alive.end(), this));
}

void TParsedAhead::Wait()
{
    for (std::thread &worker : FWorkers)
        if (worker.joinable())
            worker.join();
}

bool TParsedAhead::Take(const QByteArray &text, TResult &result)
{
    // The oldest first: a later object may hold equal texts (copied
    // programs) that its own reader will ask for.
    for (TParsedAhead *ahead : Alive) {
        const auto found = ahead->FIndex.find(text);
        if (found == ahead->FIndex.end())
            continue;
        ahead->Wait();
        result = std::move(ahead->FResults[found->takeFirst()]);
        if (found->isEmpty())
            ahead->FIndex.erase(found);
        return true;
    }
    return false;
}

void TParsedAhead::SetMaxWorkers(int workers)
{
    MaxWorkers = std::max(workers, 0);
}
