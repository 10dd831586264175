/*
 * Tests the watch list on its own, without a window or a connection: adding a variable with a
 * repeat count, writing and reading its XML, skipping unknown entries and tracking unsaved
 * changes. A stub stands in for the project and answers the list's questions about controllers,
 * variables and the next name in a sequence. Each test starts from a fresh stub and a log manager
 * that records messages, so a test can also require that nothing was reported.
 */
#include "comm/watch/WatchList.h"
#include "comm/watch/WatchServices.h"
#include "model/iec/IECReferences.h"
#include "model/log/LogManager.h"
#include "project/controller/Controller.h"
#include "support/IECTypes.h"
#include "support/WatchNames.h"

#include <QtTest>
#include <map>

namespace {

// A project of controllers whose global variables form I/O sequences
// %I0.0, %I0.1, ... up to a last number.
class TProjectStub : public IWatchServices {
public:
    // The names passed in are kept apart from the declared variables, which are called V0, V1 and
    // so on. Position is the only link between the two lists, so both must keep the same order and
    // length.
    TController *AddController(const QString &name, QStringList variables)
    {
        auto controller = std::make_unique<TController>();
        controller->SetName(name);
        TController *raw = controller.get();
        FControllers.push_back(std::move(controller));
        auto &declared = FVariables[raw];
        declared = std::make_unique<TIECReferences>();
        for (qsizetype i = 0; i < variables.size(); ++i)
            K7Test::Declare(*declared, QStringLiteral("V%1").arg(declared->Count()), QStringLiteral("BOOL"));
        FNames[raw] = variables;
        return raw;
    }

    TController *FindController(const QString &name) const override
    {
        for (const auto &controller : FControllers)
            if (controller->Name() == name)
                return controller.get();
        return nullptr;
    }
    // Looks the name up exactly, case included, and returns the variable at the same position, or
    // null for an unknown name. A controller that this stub did not create makes at() throw.
    const TIECReference *FindGlobalVariable(IControllerHost *controller, const QString &name) const override
    {
        const qsizetype index = FNames.at(controller).indexOf(name);
        return index < 0 ? nullptr : FVariables.at(controller)->GetItem(int(index));
    }
    // Counts up the number after the dot without checking that such a variable exists: "%I0.2"
    // gives "%I0.3", and "%I0.3" gives "%I0.4". The sequence ends when that name is not found;
    // names outside the pattern give an empty string.
    QString NextIECName(IControllerHost *controller, const TIECReference *reference) const override
    {
        const int index = FVariables.at(controller)->Find(reference);
        if (index < 0)
            return QString();
        const QString &name = FNames.at(controller).at(index);
        if (name.startsWith(QLatin1String("%I0.")))
            return QStringLiteral("%I0.") + QString::number(name.mid(4).toInt() + 1);
        return QString();
    }

private:
    // Owns the controllers. The maps below use their addresses as keys, which stay the same when
    // the vector grows because it holds pointers.
    std::vector<std::unique_ptr<TController>> FControllers;
    std::map<const IControllerHost *, std::unique_ptr<TIECReferences>> FVariables;
    std::map<const IControllerHost *, QStringList> FNames;
};

} // namespace

class TestWatchList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void repeatCountAddsTheFollowingVariables_data();
    void repeatCountAddsTheFollowingVariables();
    void documentRoundTripIsByteStable();
    void readingSkipsUnknownNamesAndRepeats();
    void wrongRootIsReportedAndListKept();
    void modifiedFollowsChangesAndSaves();

private:
    // Declared ahead of the project, so the types exist before any variable is declared with them
    // and outlast those variables.
    K7Test::TIECTypesScope FTypes;
    TProjectStub FProject;
    TController *FPlc1 = nullptr;
    TController *FPlc2 = nullptr;
    TRecordingMessageSink FSink;
    std::unique_ptr<TLogManager> FLog;
};

void TestWatchList::init()
{
    // Replacing the stub destroys the previous test's controllers, so FPlc1 and FPlc2 must be set
    // again right after.
    FProject = TProjectStub();
    FPlc1 = FProject.AddController(QStringLiteral("PLC1"),
                                   {QStringLiteral("%I0.0"), QStringLiteral("%I0.1"), QStringLiteral("%I0.2"),
                                    QStringLiteral("%I0.3"), QStringLiteral("MOTOR"), QStringLiteral("SPEED")});
    FPlc2 = FProject.AddController(QStringLiteral("PLC2"), {QStringLiteral("LEVEL")});
    FSink = TRecordingMessageSink();
    FLog = std::make_unique<TLogManager>(&FSink);
    SetLogManager(FLog.get());
}

void TestWatchList::cleanup()
{
    // The global pointer is cleared before the manager it refers to is destroyed.
    SetLogManager(nullptr);
    FLog.reset();
}

void TestWatchList::repeatCountAddsTheFollowingVariables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("four in sequence") << "%I0.0" << 4 << QStringList{"%I0.0", "%I0.1", "%I0.2", "%I0.3"};
    QTest::newRow("count zero adds one") << "%I0.2" << 0 << QStringList{"%I0.2"};
    // From %I0.2 the next name is %I0.3, then %I0.4, which is not declared; two rows are added
    // although five were asked for.
    QTest::newRow("sequence ends at last variable") << "%I0.2" << 5 << QStringList{"%I0.2", "%I0.3"};
    QTest::newRow("no sequence") << "MOTOR" << 3 << QStringList{"MOTOR"};
}

void TestWatchList::repeatCountAddsTheFollowingVariables()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    TWatchList watch;
    watch.AddTagInformed(FPlc1, FProject.FindGlobalVariable(FPlc1, text), count, text, FProject);
    QCOMPARE(watch.Count(), 1);
    QCOMPARE(K7Test::WatchedNames(watch.Item(0)), expected);
    QCOMPARE(watch.Item(0)->Item(0)->Reference, FProject.FindGlobalVariable(FPlc1, text));
}

void TestWatchList::documentRoundTripIsByteStable()
{
    TWatchList watch;
    watch.AddTagInformed(FPlc1, FProject.FindGlobalVariable(FPlc1, QStringLiteral("%I0.0")), 2, QStringLiteral("%I0.0"),
                         FProject);
    watch.AddTagInformed(FPlc2, FProject.FindGlobalVariable(FPlc2, QStringLiteral("LEVEL")), 1, QStringLiteral("LEVEL"),
                         FProject);
    // Added after PLC2's variable, SPEED must still join the existing group of PLC1, as the third
    // name in the list read back shows.
    watch.AddTagInformed(FPlc1, FProject.FindGlobalVariable(FPlc1, QStringLiteral("SPEED")), 1, QStringLiteral("SPEED"),
                         FProject);
    watch.AddController(FPlc2); // already listed: no second group
    const QByteArray first = watch.GetAsXmlStream();
    QVERIFY(first.contains("<watch>"));
    QVERIFY(first.contains("<var>%I0.1</var>"));

    TWatchList read;
    read.SetFromXmlStream(first, FProject);
    QCOMPARE(read.Count(), 2);
    QCOMPARE(K7Test::WatchedNames(read.Item(0)), (QStringList{"%I0.0", "%I0.1", "SPEED"}));
    QCOMPARE(read.GetAsXmlStream(), first);
    QVERIFY(FSink.Messages.isEmpty());
}

void TestWatchList::readingSkipsUnknownNamesAndRepeats()
{
    // Holds an unknown controller, an unknown variable and an empty name. All three are skipped,
    // which leaves one group with MOTOR and SPEED.
    const QByteArray text = "<watch>"
                            "<controller><name>GONE</name><variables><var>X</var></variables></controller>"
                            "<controller><name>PLC1</name><variables><var>MOTOR</var><var>NOPE</var><var/>"
                            "<var>SPEED</var></variables></controller>"
                            "</watch>";
    TWatchList watch;
    // The project loader may read the list once per controller it loads.
    watch.SetFromXmlStream(text, FProject);
    watch.SetFromXmlStream(text, FProject);
    QCOMPARE(watch.Count(), 1);
    QCOMPARE(watch.Item(0)->Controller, FPlc1);
    QCOMPARE(K7Test::WatchedNames(watch.Item(0)), (QStringList{"MOTOR", "SPEED"}));
    // A new list counts as modified, so reading a document has to clear that state and not merely
    // leave it alone.
    QVERIFY(!watch.Modified());
}

void TestWatchList::wrongRootIsReportedAndListKept()
{
    TWatchList watch;
    watch.AddTagInformed(FPlc2, FProject.FindGlobalVariable(FPlc2, QStringLiteral("LEVEL")), 1, QStringLiteral("LEVEL"),
                         FProject);
    watch.SetFromXmlStream("<graphs><controller><name>PLC1</name></controller></graphs>", FProject);
    // The wrong root gives one message and leaves LEVEL in place, although the document names a
    // controller that exists.
    QCOMPARE(FSink.Messages, QStringList{"Watch variables data corrupted."});
    QCOMPARE(watch.Count(), 1);
    QCOMPARE(K7Test::WatchedNames(watch.Item(0)), QStringList{"LEVEL"});

    // An entry that cannot be parsed is ignored without a message.
    watch.SetFromXmlStream("<watch><controller>", FProject);
    QCOMPARE(FSink.Messages.size(), 1);
    QCOMPARE(watch.Count(), 1);
}

void TestWatchList::modifiedFollowsChangesAndSaves()
{
    TWatchList watch;
    int unsaved = 0;
    watch.OnModified = [&unsaved] { ++unsaved; };
    QVERIFY(watch.Modified()); // a new list has never been saved
    // Called for its side effect: producing the XML counts as saving and clears the modified
    // state.
    watch.GetAsXmlStream();
    QVERIFY(!watch.Modified());
    watch.AddTagInformed(FPlc1, FProject.FindGlobalVariable(FPlc1, QStringLiteral("MOTOR")), 1, QStringLiteral("MOTOR"),
                         FProject);
    QVERIFY(watch.Modified());
    QCOMPARE(unsaved, 1);
    // Clears the state again, so that the deletion has to set it by itself.
    watch.GetAsXmlStream();
    watch.DeleteVariable(watch.Item(0), 0);
    QVERIFY(watch.Modified());
    // Deleting the last variable leaves its empty group in the list.
    QCOMPARE(watch.Item(0)->Count(), 0);
    QCOMPARE(unsaved, 2);
}

QTEST_GUILESS_MAIN(TestWatchList)
#include "tst_watchlist.moc"
