#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <thread>
#include <vector>

// Documents parsed ahead on worker threads, for a reader that will parse
// them one by one on this thread: while the object lives, ParseXml on this
// thread takes the ready result for text equal to one of them (and parses
// any other text itself). The model is read and changed on one thread
// only; the workers parse bytes into documents of their own while this
// thread goes on with other work, and taking one of their results waits
// for them to finish.
class TParsedAhead {
public:
    // At most that many workers: fewer on a small machine or for fewer
    // texts.
    TParsedAhead(const QList<QByteArray> &texts, int workers);
    ~TParsedAhead();
    TParsedAhead(const TParsedAhead &) = delete;
    TParsedAhead &operator=(const TParsedAhead &) = delete;

    struct TResult {
        QDomDocument Document;
        QString Error;
        int Line = 0;
        int Column = 0;
        bool Parsed = false;
    };
    // The result for that text on this thread, taken out (one use); false
    // when none was parsed ahead.
    static bool Take(const QByteArray &text, TResult &result);
    // At most that many worker threads from now on (4 unless set); 0
    // parses on the reader's thread alone, as the fuzz targets want: a
    // thread per input costs more than the parse, and runs repeat.
    static void SetMaxWorkers(int workers);

private:
    void Wait();

    const QList<QByteArray> FTexts;
    std::vector<TResult> FResults;
    // Equal texts (empty collections, copied programs) each have their own.
    QHash<QByteArray, QList<size_t>> FIndex;
    std::atomic<qsizetype> FNext{0};
    std::vector<std::thread> FWorkers;
};
