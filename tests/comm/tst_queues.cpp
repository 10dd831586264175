/*
 * Checks the three request queues the supervision thread works from: forced tags, values to write
 * and controller tasks. Five tests use one thread to pin down what a repeated, oversized or
 * finished request does. The last three run a producer thread against the test thread, which
 * drains the queue as the supervision side. Each drain loop reads `producing` before it looks at
 * the queue, so its last pass starts after the last request was added.
 */
#include "comm/supervision/ControllerCommTaskList.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/VariablesToWrite.h"
#include "platform/K7Exception.h"

#include <QMutexLocker>
#include <QtTest>
#include <atomic>
#include <set>
#include <thread>

namespace {

constexpr int Requests = 2000;

// Length and content both depend on the address, so a mixed-up or partly replaced value shows.
// Address 300 gives 300 % 7 = 6, hence 7 bytes, each 0x2C (300 - 256 = 44).
QByteArray ValueFor(int address)
{
    return QByteArray(1 + address % 7, char(address & 0xFF));
}

} // namespace

class TestQueues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forcingTwiceKeepsOneEntryWithTheLastStatus();
    void resetAllReleasesEveryEntry();
    void secondValueForAnAddressReplacesTheFirst();
    void valueLargerThanTheBufferIsRefused();
    void nextTaskSkipsDoneTasks();
    void forcedTagsSurviveConcurrentProducer();
    void valuesToWriteSurviveConcurrentProducer();
    void tasksSurviveConcurrentProducer();
};

void TestQueues::forcingTwiceKeepsOneEntryWithTheLastStatus()
{
    TForcedTags forced;
    TForcedTag *first =
        forced.Add(QStringLiteral("%Q0.1"), nullptr, 0x120, QStringLiteral("GlobalDataBlock"), fosOn, nullptr, -1);
    first->Pendent = false; // written by the supervision thread
    // The address alone identifies an entry: the same pointer comes back with the new status and
    // is pending again, while the first name and instance index stay.
    TForcedTag *second = forced.Add(QStringLiteral("other"), nullptr, 0x120, QString(), fosOff, nullptr, 3);
    QCOMPARE(second, first);
    QCOMPARE(forced.Count(), 1);
    QCOMPARE(second->Status, fosOff);
    QVERIFY(second->Pendent);
    QCOMPARE(second->Name, QStringLiteral("%Q0.1"));
    QCOMPARE(second->InstanceIndex, -1);
    QCOMPARE(forced.Find(0x120), first);
    QCOMPARE(forced.Find(0x121), nullptr);
}

void TestQueues::resetAllReleasesEveryEntry()
{
    TForcedTags forced;
    forced.ResetAll();
    QCOMPARE(forced.Count(), 0);
    QVERIFY(!forced.ForcedStatus);

    TForcedTag *a = forced.Add(QStringLiteral("A"), nullptr, 1, QString(), fosOn, nullptr, -1);
    TForcedTag *b = forced.Add(QStringLiteral("B"), nullptr, 2, QString(), fosOff, nullptr, -1);
    a->Pendent = b->Pendent = false;
    // Releasing removes nothing. The entries stay, pending with fosNone, so the supervision side
    // can still write the release; Delete takes them out.
    forced.ResetAll();
    for (TForcedTag *entry : {a, b}) {
        QCOMPARE(entry->Status, fosNone);
        QVERIFY(entry->Pendent);
    }
    QVERIFY(forced.Exits(a));
    forced.Delete(a);
    QVERIFY(!forced.Exits(a));
    QCOMPARE(forced.Count(), 1);
}

void TestQueues::secondValueForAnAddressReplacesTheFirst()
{
    TVariablesToWrite values;
    values.Add(QStringLiteral("S"), nullptr, 0x40, QString(), QByteArray("\x01\x02\x03\x04", 4), nullptr, -1);
    TVariableToWrite *entry =
        values.Add(QStringLiteral("S"), nullptr, 0x40, QString(), QByteArray("\x09\x08", 2), nullptr, -1);
    QCOMPARE(values.Count(), 1);
    // The second value is written alone, not with the tail of the first.
    QCOMPARE(entry->BufferSize, 2);
    // BufferSize, not the size of Buffer, tells how many bytes are valid.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(entry->Buffer.data()), entry->BufferSize),
             QByteArray("\x09\x08", 2));
    values.Clear();
    QCOMPARE(values.Count(), 0);
}

void TestQueues::valueLargerThanTheBufferIsRefused()
{
    TVariablesToWrite values;
    values.Add(QStringLiteral("FULL"), nullptr, 1, QString(), QByteArray(256, 'x'), nullptr, -1);
    // 256 bytes just fit and 257 throw. The refused value leaves no entry behind, and the one
    // already queued is untouched.
    QVERIFY_THROWS_EXCEPTION(
        K7Exception, values.Add(QStringLiteral("BIG"), nullptr, 2, QString(), QByteArray(257, 'y'), nullptr, -1));
    QCOMPARE(values.Count(), 1);
    QCOMPARE(values.Item(0)->BufferSize, 256);
}

void TestQueues::nextTaskSkipsDoneTasks()
{
    TControllerCommTaskList tasks;
    QCOMPARE(tasks.GetNextTask(), nullptr);
    TControllerCommTask *run = tasks.AddSimpleTask(ctiForceRun);
    TControllerCommTask *reset = tasks.AddSimpleTask(ctiReset);
    QVERIFY(!run->Done && !run->Failed);

    TControllerCommTask *next = tasks.GetNextTask();
    QCOMPARE(next, run);
    // GetNextTask leaves the task in the list. The caller sets Done and then calls FreeTask; while
    // Done is false the task is still the next one.
    next->Done = true;
    tasks.FreeTask();
    next = tasks.GetNextTask();
    QCOMPARE(next, reset);
    next->Done = true;
    // A failed task is also Done, so it is skipped like a successful one and not tried again.
    next->Failed = true;
    tasks.FreeTask();
    QCOMPARE(tasks.GetNextTask(), nullptr);
    QCOMPARE(tasks.Count(), 2); // done tasks stay until cleared
    tasks.Clear();
    QCOMPARE(tasks.Count(), 0);
}

void TestQueues::forcedTagsSurviveConcurrentProducer()
{
    TForcedTags forced;
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        for (int i = 0; i < Requests; ++i)
            forced.Add(QStringLiteral("V%1").arg(i), nullptr, quint16(i), QString(), fosOn, nullptr, -1);
        producing = false;
    });
    // The supervision side: writes what is pending, then releases and removes it.
    std::set<int> written;
    for (bool more = true; more;) {
        // Read before the lock is taken. Read after the drain, it could turn false just after a
        // last Add, and that entry would be left behind.
        more = producing;
        QMutexLocker lock(&forced.Semaphore());
        // Counts down because Delete shortens the list: the indices still to visit stay valid.
        for (int i = forced.Count() - 1; i >= 0; --i) {
            TForcedTag *entry = forced.Item(i);
            if (entry->Pendent && entry->Status == fosOn)
                written.insert(entry->Address);
            entry->Pendent = false;
            forced.Delete(entry);
        }
        more = more || forced.Count() > 0;
    }
    // Joined before the first check: a failing QCOMPARE returns at once, and destroying a thread
    // not yet joined ends the process.
    producer.join();
    // The 2000 addresses are distinct and fit in quint16, so one lost request makes the set
    // smaller.
    QCOMPARE(int(written.size()), Requests);
    QCOMPARE(forced.Count(), 0);
}

void TestQueues::valuesToWriteSurviveConcurrentProducer()
{
    TVariablesToWrite values;
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        for (int i = 0; i < Requests; ++i)
            values.Add(QString(), nullptr, quint16(i), QString(), ValueFor(i), nullptr, -1);
        producing = false;
    });
    std::map<int, QByteArray> written;
    for (bool more = true; more;) {
        more = producing;
        // One lock covers both the copying and Clear. Released in between, it would let a new
        // value in that Clear then drops unread.
        QMutexLocker lock(&values.Semaphore());
        for (int i = 0; i < values.Count(); ++i) {
            const TVariableToWrite *entry = values.Item(i);
            written[entry->Address] =
                QByteArray(reinterpret_cast<const char *>(entry->Buffer.data()), entry->BufferSize);
        }
        values.Clear();
    }
    producer.join();
    QCOMPARE(int(written.size()), Requests);
    for (const auto &[address, bytes] : written)
        QCOMPARE(bytes, ValueFor(address));
}

void TestQueues::tasksSurviveConcurrentProducer()
{
    TControllerCommTaskList tasks;
    // Filled by the producer alone and read only after the join, so it needs no lock.
    std::vector<TControllerCommTask *> queued;
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        for (int i = 0; i < Requests; ++i)
            queued.push_back(tasks.AddSimpleTask(TCommTaskId(i % 3)));
        producing = false;
    });
    int run = 0;
    for (bool more = true; more;) {
        more = producing;
        if (TControllerCommTask *task = tasks.GetNextTask()) {
            task->Done = true;
            ++run;
            tasks.FreeTask();
            // Each pass takes one task, so finding one calls for another pass. The loop ends when
            // the producer had finished and nothing was left.
            more = true;
        }
    }
    producer.join();
    QCOMPARE(run, Requests);
    QCOMPARE(tasks.Count(), Requests);
    for (const TControllerCommTask *task : queued)
        QVERIFY(task->Done);
}

QTEST_GUILESS_MAIN(TestQueues)
#include "tst_queues.moc"
