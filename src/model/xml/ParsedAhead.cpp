#include "model/xml/ParsedAhead.h"

#include "model/xml/XmlText.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

thread_local TParsedAhead *Current = nullptr;

// Enough workers to keep the parsing off the reader's path, few enough to
// leave the machine to others.
std::atomic<int> MaxWorkers{4};

} // namespace

TParsedAhead::TParsedAhead(const QList<QByteArray> &texts) : FPrevious(Current)
{
    std::vector<TResult> results(size_t(texts.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&]() {
        for (qsizetype i = next++; i < texts.size(); i = next++) {
            TResult &r = results[size_t(i)];
            r.Parsed = ParseXml(texts[i], r.Document, &r.Error, &r.Line, &r.Column);
        }
    };
    const int workers = std::clamp(QThread::idealThreadCount() - 1, 0, MaxWorkers.load());
    std::vector<std::thread> threads;
    for (int w = 0; w < workers && w + 1 < texts.size(); ++w)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    for (qsizetype i = 0; i < texts.size(); ++i)
        FResults[texts[i]].append(std::move(results[size_t(i)]));
    Current = this;
}

TParsedAhead::~TParsedAhead()
{
    Current = FPrevious;
}

bool TParsedAhead::Take(const QByteArray &text, TResult &result)
{
    for (TParsedAhead *ahead = Current; ahead; ahead = ahead->FPrevious) {
        const auto found = ahead->FResults.find(text);
        if (found == ahead->FResults.end())
            continue;
        result = found->takeFirst();
        if (found->isEmpty())
            ahead->FResults.erase(found);
        return true;
    }
    return false;
}

void TParsedAhead::SetMaxWorkers(int workers)
{
    MaxWorkers = std::max(workers, 0);
}
