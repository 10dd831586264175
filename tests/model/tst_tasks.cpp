// Tasks: names, free preemptive triggers, event trigger validation, the
// empty-task warning, modified flags and the tasks document.

#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/task/Tasks.h"
#include "platform/K7Exception.h"
#include "support/TestPou.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Adds a task and fills it in one go. SetName() raises K7Exception for a name already in use, so
// names within one test must differ.
TTask *AddTask(TTasks &tasks, const QString &name, TTaskType type, uint8_t trigger, const QString &value = QString())
{
    TTask *task = tasks.Add();
    task->SetName(name);
    task->TaskType = type;
    task->TriggerType = trigger;
    task->SetTriggerValue(value);
    return task;
}

// Runs the action and returns the message of the K7Exception it raised, or an empty text if it
// raised none. Other exceptions pass through and end the test.
QString Raised(const std::function<void()> &action)
{
    try {
        action();
    } catch (const K7Exception &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// The controller, the application and the message log live for the whole run, while each test gets
// a new, empty task collection from init(). Tests may change tasks and controller properties
// freely, but must leave the two programs of the application in place, because later tests use
// them.
class TestTasks : public QObject {
    Q_OBJECT

    TRecordedMessages FMessages;
    // Declared before FApp, so it is constructed earlier and destroyed later than the application
    // that creates POUs.
    TTestPouFactoryScope FFactory;
    TTestController FController;
    std::unique_ptr<TApp> FApp;
    std::unique_ptr<TTasks> FTasks;

private slots:
    void initTestCase()
    {
        FController.SetName(QStringLiteral("PLC1"));
        FApp = std::make_unique<TApp>(&FController);
        FController.Application = FApp.get();
        // The two programs are reached as items 0 and 1 and bear the names Program1 and Program2,
        // on which the document tests rely.
        FApp->AddPOU(kinProgram, lagLadder, false);
        FApp->AddPOU(kinProgram, lagLadder, false);
    }
    void init()
    {
        // The assignment deletes the collection of the previous test, so the controller's plain
        // pointer has to be renewed right after it.
        FTasks = std::make_unique<TTasks>(&FController);
        FController.Tasks = FTasks.get();
        // Without a build_config property the tasks follow the rules of build configuration 1,
        // which is where each test starts.
        FController.Properties.clear();
        FController.InterruptInputs.clear();
    }
    void cleanupTestCase()
    {
        // The pointer is cleared before the collection goes, and the tasks go before the
        // application, because they hold pointers to its programs.
        FController.Tasks = nullptr;
        FTasks.reset();
        FApp.reset();
    }

    void names()
    {
        TTask *a = FTasks->Add();
        a->SetName(QStringLiteral("Fast"));
        TTask *b = FTasks->Add();
        QCOMPARE(Raised([&] { b->SetName(QStringLiteral("Fast")); }), QStringLiteral("Name already exists"));
        QCOMPARE(Raised([&] { b->SetName(QStringLiteral("Bad name")); }), QStringLiteral("Invalid name"));
        b->SetName(QStringLiteral("FAST")); // case counts
        // An empty name is allowed, and it gives up the name held before.
        b->SetName(QString());
        // The check for duplicates must leave out the task itself, or setting an unchanged name
        // would raise.
        a->SetName(QStringLiteral("Fast")); // its own name
        QCOMPARE(b->Name(), QString());
        QCOMPARE(FTasks->GetTask(QStringLiteral("Fast")), a);
        QVERIFY(!FTasks->GetTask(QStringLiteral("fast")));
    }

    void typeAndTriggerTexts()
    {
        QCOMPARE(TTask::GetTaskTypeByName(QStringLiteral("Preemptive")), ttPreemptive);
        QCOMPARE(TTask::GetTaskTypeByName(QStringLiteral("Non Preemptive")), ttNonPreemptive);
        // Unknown text becomes a non preemptive task, and an unknown trigger below becomes a
        // cyclic one. Neither raises.
        QCOMPARE(TTask::GetTaskTypeByName(QStringLiteral("whatever")), ttNonPreemptive);
        QCOMPARE(int(TTask::GetTriggerTypeByName(QStringLiteral("Event"))), int(TriggerEvent));
        QCOMPARE(int(TTask::GetTriggerTypeByName(QStringLiteral("Time"))), int(TriggerTime));
        QCOMPARE(int(TTask::GetTriggerTypeByName(QStringLiteral("Cyclic"))), int(TriggerCyclic));
        QCOMPARE(int(TTask::GetTriggerTypeByName(QStringLiteral("other"))), int(TriggerCyclic));
    }

    void freePreemptiveTypeOfTask()
    {
        TTask *a = AddTask(*FTasks, QStringLiteral("A"), ttPreemptive, TriggerTime);
        QCOMPARE(int(a->GetFreePreemptiveType()), int(TriggerTime)); // A itself does not count
        TTask *c = AddTask(*FTasks, QStringLiteral("C"), ttNonPreemptive, TriggerCyclic);
        // The search tries time, then event, and ends with cyclic. A holds the time trigger, so C
        // is offered the event.
        QCOMPARE(int(c->GetFreePreemptiveType()), int(TriggerEvent));
        QVERIFY(!c->IsFreePreemptiveType(TriggerTime));
        QVERIFY(c->IsFreePreemptiveType(TriggerCyclic));
        AddTask(*FTasks, QStringLiteral("B"), ttPreemptive, TriggerEvent, QStringLiteral("%I0.2"));
        // Now both are taken, by A and B, and only the cyclic fallback is left.
        QCOMPARE(int(c->GetFreePreemptiveType()), int(TriggerCyclic));
        QVERIFY(!c->IsFreePreemptiveType(TriggerEvent));

        // Other build configurations ask for a free interrupt input.
        FController.Properties[QStringLiteral("build_config")] = QStringLiteral("2");
        FController.InterruptInputs = {QStringLiteral("%I0.2"), QStringLiteral("%I1.1.3")};
        // B uses %I0.2, but %I1.1.3 is still free, so a second event task is possible. Time is not
        // offered, with one time task present and no maximum set.
        QCOMPARE(int(c->GetFreePreemptiveType()), int(TriggerEvent));
        FController.InterruptInputs = {QStringLiteral("%I0.2")};
        // The only interrupt input belongs to B, so no event is left.
        QCOMPARE(int(c->GetFreePreemptiveType()), int(TriggerCyclic));
        QVERIFY(!c->IsFreePreemptiveType(TriggerEvent));
    }

    void freePreemptiveTypeOfCollection_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("free");
        QTest::newRow("1: time below max") << "1" << int(TriggerTime) << 2 << true;
        // The maximum set in the test is 3: two existing tasks leave room for one more, three do
        // not.
        QTest::newRow("1: time at max") << "1" << int(TriggerTime) << 3 << false;
        QTest::newRow("1: one event") << "1" << int(TriggerEvent) << 1 << false;
        QTest::newRow("1: no event") << "1" << int(TriggerEvent) << 0 << true;
        QTest::newRow("2: time at max") << "2" << int(TriggerTime) << 3 << false;
        // The collection sets no limit on events in this configuration; the check against the
        // interrupt inputs is made by the task's own method.
        QTest::newRow("2: events unlimited") << "2" << int(TriggerEvent) << 5 << true;
        // Nine tasks exceed the maximum of 3, yet configuration 3 applies no limit.
        QTest::newRow("3: anything") << "3" << int(TriggerTime) << 9 << true;
    }
    void freePreemptiveTypeOfCollection()
    {
        QFETCH(QString, config);
        QFETCH(int, trigger);
        QFETCH(int, existing);
        QFETCH(bool, free);
        FController.Properties[QStringLiteral("build_config")] = config;
        FController.Properties[QStringLiteral("max_time_preemptive_task")] = QStringLiteral("3");
        for (int i = 0; i < existing; ++i)
            AddTask(*FTasks, QStringLiteral("T%1").arg(i), ttPreemptive, uint8_t(trigger));
        // A non preemptive task with the same trigger must not be counted. In the row "1: no
        // event" it is the only task, and the event is still free.
        AddTask(*FTasks, QStringLiteral("N"), ttNonPreemptive, uint8_t(trigger));
        QCOMPARE(FTasks->IsFreePreemptiveType(uint8_t(trigger)), free);
    }

    void validateEventTrigger()
    {
        TTask *a = AddTask(*FTasks, QStringLiteral("A"), ttPreemptive, TriggerEvent, QStringLiteral("%I1.1.3"));
        TTask *b = AddTask(*FTasks, QStringLiteral("B"), ttPreemptive, TriggerEvent);
        // Build configuration 1: only %I0.2, in any case, and never a raise.
        QVERIFY(FTasks->ValidatePreemptiveEventTask(b, QStringLiteral("%i0.2")));
        // A refusal is a plain false here, whereas configuration 2 below raises with a message for
        // the user.
        QVERIFY(!FTasks->ValidatePreemptiveEventTask(b, QStringLiteral("%I0.3")));

        FController.Properties[QStringLiteral("build_config")] = QStringLiteral("2");
        FController.InterruptInputs = {QStringLiteral("%I1.1.3"), QStringLiteral("%I1.1.4")};
        QCOMPARE(Raised([&] { FTasks->ValidatePreemptiveEventTask(b, QStringLiteral("%I1.1.5")); }),
                 QStringLiteral("Trigger Value %I1.1.5 is not set to generate interruption"));
        // The input is compared with A's value ignoring case, but the message repeats it as typed.
        QCOMPARE(Raised([&] { FTasks->ValidatePreemptiveEventTask(b, QStringLiteral("%i1.1.3")); }),
                 QStringLiteral("Trigger Value %i1.1.3 is already used in task A"));
        // A task may keep its own value: the search for other users leaves it out.
        QVERIFY(FTasks->ValidatePreemptiveEventTask(a, QStringLiteral("%I1.1.3")));
        QVERIFY(FTasks->ValidatePreemptiveEventTask(b, QStringLiteral("%i1.1.4")));

        FController.Properties[QStringLiteral("build_config")] = QStringLiteral("5");
        // The input is listed and unused, but this configuration accepts no event at all, and it
        // says so without raising.
        QVERIFY(!FTasks->ValidatePreemptiveEventTask(b, QStringLiteral("%I1.1.4")));
    }

    void warnEmptyTasks()
    {
        AddTask(*FTasks, QStringLiteral("Empty"), ttNonPreemptive, TriggerCyclic);
        AddTask(*FTasks, QStringLiteral("Busy"), ttNonPreemptive, TriggerCyclic)->AddProgram(FApp->GetItem(0));
        // The log is shared by all tests of the class, so only the growth counts. One new entry
        // shows that the task with a program drew no warning.
        const int before = FMessages.Log.Count();
        FTasks->WarnEmptyTasks();
        QCOMPARE(FMessages.Log.Count(), before + 1);
        const TLog *entry = FMessages.Log.Entry(before);
        QCOMPARE(entry->Msg, QStringLiteral("Task Empty has no program associated"));
        QCOMPARE(entry->Severity, esWarning);
        QCOMPARE(entry->ControllerName, FController.Name());
    }

    // Moving programs or tasks and taking a program out are changes that
    // must reach the next save.
    void reorderingMarksModified()
    {
        TTask *a = AddTask(*FTasks, QStringLiteral("A"), ttNonPreemptive, TriggerCyclic);
        AddTask(*FTasks, QStringLiteral("B"), ttNonPreemptive, TriggerCyclic);
        a->AddProgram(FApp->GetItem(0));
        a->AddProgram(FApp->GetItem(1));
        QList<TTask *> changed;
        FTasks->OnTaskChanged = [&changed](TTask *task) { changed << task; };

        // Clears the flag, runs the action and demands both signs of a change: the collection is
        // marked modified and the controller's count of unsaved changes has grown.
        const auto marks = [this](const std::function<void()> &action) {
            FTasks->SetModified(false);
            const int unsaved = FController.UnsavedCount;
            action();
            return FTasks->Modified() && FController.UnsavedCount > unsaved;
        };
        QVERIFY(marks([&] { a->MoveProgram(1, 0); }));
        QCOMPARE(a->Programs().front(), FApp->GetItem(1));
        QVERIFY(marks([&] { FTasks->Move(0, 1); }));
        QCOMPARE(FTasks->GetItem(1), a);
        // Takes the program out of the tasks that use it. A held both programs and keeps one.
        QVERIFY(marks([&] { FTasks->DeletePou(FApp->GetItem(1)); }));
        QCOMPARE(a->Programs().size(), size_t(1));
        // Of the three changes so far only one was reported through OnTaskChanged, and B, which
        // has no programs, was not reported at all.
        QCOMPARE(changed, QList<TTask *>{a});
        // The tasks document stores programs by name, so a renamed program makes the stored tasks
        // out of date even though the list itself is unchanged.
        QVERIFY(marks([&] { FTasks->Rename(FApp->GetItem(0), QStringLiteral("New")); }));
        QCOMPARE(changed.size(), 2);
    }

    void replaceVariable()
    {
        TTask *a = AddTask(*FTasks, QStringLiteral("A"), ttPreemptive, TriggerEvent, QStringLiteral("%I0.2"));
        TTask *b = AddTask(*FTasks, QStringLiteral("B"), ttPreemptive, TriggerEvent, QStringLiteral("%I0.4"));
        FTasks->SetModified(false);
        // The old address is found ignoring case and the new one is stored in capitals. B has a
        // different address and must stay as it is.
        FTasks->ReplaceVariable(QStringLiteral("%i0.2"), QStringLiteral("%i0.3"));
        QCOMPARE(a->TriggerValue(), QStringLiteral("%I0.3"));
        QCOMPARE(b->TriggerValue(), QStringLiteral("%I0.4"));
        QVERIFY(FTasks->Modified());
    }

    void documentRoundTrip()
    {
        TTask *a = AddTask(*FTasks, QStringLiteral("Fast"), ttPreemptive, TriggerTime, QStringLiteral("10"));
        a->Priority = 10;
        a->Enabled = false;
        a->TimeOffset = 3;
        // Added in reverse order, so that the check at the end shows that the order of programs
        // survives.
        a->AddProgram(FApp->GetItem(1));
        a->AddProgram(FApp->GetItem(0));
        AddTask(*FTasks, QStringLiteral("Slow"), ttNonPreemptive, TriggerCyclic);
        // Kept for comparison with the document made from the tasks that were read back.
        const QByteArray document = FTasks->GetAsXmlStream();
        QVERIFY(document.contains("<task_type>0</task_type>"));
        QVERIFY(document.contains("<pou>Program2</pou>"));

        QTemporaryDir dir;
        TArchive archive;
        archive.SetFileName(dir.filePath(QStringLiteral("p.qrj")));
        archive.CreateArchive();
        FTasks->GetAsXmlStream(QStringLiteral("PLC1.tasks.xml"), archive);
        // Writing into the archive counts as saving and clears the flag.
        QVERIFY(!FTasks->Modified());

        TTasks read(&FController);
        read.SetFromXmlStream(QStringLiteral("PLC1.tasks.xml"), archive, QStringLiteral("PLC1"));
        // The documents are equal although some fields are lost on the way, because those fields
        // are in neither of them.
        QCOMPARE(read.GetAsXmlStream(), document);
        // Reading leaves the new collection marked as modified.
        QVERIFY(read.Modified());
        const TTask *fast = read.GetItem(0);
        // Not stored: the priority of a preemptive time task.
        QCOMPARE(fast->Priority, 1);
        QCOMPARE(read.GetItem(1)->Priority, 50);
        // Neither the false nor the time offset of 3 set above is stored, so both fields return to
        // their defaults.
        QCOMPARE(fast->Enabled, true);
        QCOMPARE(fast->TimeOffset, 0);
        QCOMPARE(fast->Programs().front(), FApp->GetItem(1));
    }

    void readerSkipsUnknownPouAndReportsWrongRoot()
    {
        // Only the root's name matters: a child with any tag is read as a task. The program that
        // does not exist is left out without stopping the reader.
        const QByteArray document = "<tasks><anything><name>T</name><pous><pou>PROGRAM1</pou><pou>Gone</pou></pous>"
                                    "</anything></tasks>";
        FTasks->SetFromXmlStream(document, QStringLiteral("PLC1"));
        QCOMPARE(FTasks->Count(), 1);
        QCOMPARE(FTasks->GetItem(0)->Programs().size(), size_t(1)); // found ignoring case
        QCOMPARE(FTasks->GetItem(0)->Programs().front(), FApp->GetItem(0));

        FTasks->SetModified(false);
        // A wrong root is reported and the task already present is kept, yet the collection is
        // marked modified.
        FTasks->SetFromXmlStream(QByteArray("<app/>"), QStringLiteral("PLC1"));
        QCOMPARE(FMessages.Sink.Messages.last(), QStringLiteral("PLC1 Task data corrupted."));
        QCOMPARE(FTasks->Count(), 1);
        QVERIFY(FTasks->Modified());
        // The closing root tag is missing. The name would raise if it were reached, so the
        // unchanged count without an exception shows that no task was read.
        FTasks->SetFromXmlStream(QByteArray("<tasks><task><name>a b</name></task>"), QStringLiteral("PLC1"));
        QCOMPARE(FTasks->Count(), 1); // not even parsed

        // The same task in a well-formed document does reach SetName(), and its exception is
        // passed on to the caller.
        QCOMPARE(Raised([&] {
                     FTasks->SetFromXmlStream(QByteArray("<tasks><task><name>a b</name></task></tasks>"),
                                              QStringLiteral("PLC1"));
                 }),
                 QStringLiteral("Invalid name"));
    }
};

QTEST_GUILESS_MAIN(TestTasks)
#include "tst_tasks.moc"
