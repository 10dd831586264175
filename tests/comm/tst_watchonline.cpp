/*
 * Runs the watch list, forcing, value writing and the instance inspectors against a live
 * simulator. A polling thread carries values between tags and the controller's memory, while the
 * tests poke and peek that memory over a separate link to see both directions. The fixture, the
 * session and the watch list are shared by all tests, and Qt Test runs the slots in declaration
 * order, so rows left by one test are used by later ones. Tests of deletion hold the thread's tag
 * lock to fix the order of events. The last test takes the controller offline and back.
 */
#include "build/result/BuildResult.h"
#include "build/result/VarsInstanceDesc.h"
#include "comm/online/InstanceInspector.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/Supervisory.h"
#include "comm/online/SupervisoryThread.h"
#include "comm/online/SupervisoryWatchTags.h"
#include "comm/online/VariableAddress.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tag.h"
#include "comm/supervision/VariablesToWrite.h"
#include "comm/watch/WatchList.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"
#include "model/pou/IECVariables.h"
#include "model/pou/POU.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/IECTypes.h"
#include "support/OnlinePeer.h"
#include "support/SampleProject.h"
#include "support/WatchNames.h"

#include <QDeadlineTimer>
#include <QtTest>
#include <functional>

using namespace K7Test;

// Watching, editing, forcing and inspecting the sample project's controller
// online: k7sim runs as a real process on a port of its choosing on the
// loopback, and a second link reads and writes its data memory.
class TestWatchOnline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void repeatCountRowsFollowTheController();
    void arrayShowsItsElements();
    void editWritesTheControllerMemory();
    void aStringKeepsItsLetters_data();
    void aStringKeepsItsLetters();
    void aDateComesBackAsWritten_data();
    void aDateComesBackAsWritten();
    void forceAndRelease();
    void forceRefusals();
    void setValueTwiceKeepsTheSecond();
    void inspectorsFollowForcedAndLocalVariables();
    void deletedVariableLeavesTheSupervision();
    void deletedPouLeavesTheSupervision();
    void deletedModuleLeavesTheSupervision();
    void offlineShowsUnknownAndOnlineRestores();

private:
    QByteArray Peek(quint32 address, int size) { return FPeer.Peek(address, size); }
    void Poke(quint32 address, const QByteArray &bytes) { QVERIFY(FPeer.Poke(address, bytes)); }
    bool ShowsUntil(const TWatchVariable *node, const QString &text);
    // Queues a write on the tag while the polling thread waits at its tag
    // lock, runs the deletion there, and waits for two passes after it.
    void DeleteWithWriteQueued(TTag *tag, const std::function<void()> &remove);
    void GoOnline();
    TOnlineSession *Session() const { return FSupervisory->Session(FController); }

    TIECTypesScope FTypes;
    std::unique_ptr<TSampleProjectFixture> FFixture;
    TController *FController = nullptr;
    TOnlineFixture FOnline;
    // This reference and the next point into FOnline, which therefore has to be declared before
    // them.
    TSimulatorPeer &FPeer = FOnline.Peer;
    TQuietNotifier &FNotifier = FOnline.Notifier;
    // Borrowed from FOnline, which owns it; valid from initTestCase until FOnline is stopped.
    TSupervisory *FSupervisory = nullptr;
    std::unique_ptr<TSupervisoryWatchTags> FTags;
    // Variables that belong to no POU, placed by hand at fixed addresses. They live as long as the
    // test object, so the rows of a data-driven test find and reuse them by name.
    TIECReferences FLocals;
};

void TestWatchOnline::initTestCase()
{
    FFixture = std::make_unique<TSampleProjectFixture>();
    FController = FFixture->Controllers.Modular;
    QVERIFY2(FOnline.Start(*FController), FPeer.Output().constData());
    FSupervisory = FOnline.Supervisory.get();
    FTags = std::make_unique<TSupervisoryWatchTags>(*FSupervisory);
    // The list needs its tag source before GoOnline, which tells it to attach its rows to the
    // controller.
    FFixture->Project->WatchList().Tags = FTags.get();
    GoOnline();
}

void TestWatchOnline::GoOnline()
{
    QVERIFY(FSupervisory->AddController(FController));
    QVERIFY(FController->IsOnline());
    // Supervision has to be running before the list is told, since its rows get their tags from
    // it. The offline test calls this a second time to restore them.
    FFixture->Project->WatchList().ControllerOnline(FController, *FFixture->Project);
}

void TestWatchOnline::cleanupTestCase()
{
    // The rows are cleared while the tag source is still set and the supervision still runs; only
    // then is the source removed, the connection stopped and the project freed.
    FFixture->Project->WatchList().Clear();
    FFixture->Project->WatchList().Tags = nullptr;
    FOnline.Stop();
    FFixture.reset();
}

// Waits until the row shows the text, and returns false if it does not in time. ShowTags is called
// on each try because it is what moves the values read by the polling thread into the rows.
bool TestWatchOnline::ShowsUntil(const TWatchVariable *node, const QString &text)
{
    TWatchList &watch = FFixture->Project->WatchList();
    return WaitFor([&] {
        watch.ShowTags(nullptr);
        return node->ValueText == text;
    });
}

void TestWatchOnline::repeatCountRowsFollowTheController()
{
    TWatchList &watch = FFixture->Project->WatchList();
    TIECReference *first = FController->GlobalDB()->FindVariable(QStringLiteral("%I0.0"));
    QVERIFY(first);
    watch.AddTagInformed(FController, first, 4, QStringLiteral("%I0.0"), *FFixture->Project);
    TWatchController *group = watch.FindControllerNode(FController);
    QVERIFY(group);
    // The group may hold rows from before, so the four new ones are counted back from its end.
    const int base = group->Count() - 4;
    QCOMPARE(WatchedNames(group).mid(base), (QStringList{"%I0.0", "%I0.1", "%I0.2", "%I0.3"}));
    for (int i = 0; i < 4; ++i) {
        const TWatchVariable *row = group->Item(base + i);
        QVERIFY(row->Tag);
        // The two bytes differ only in bit 0, and a BOOL shows TRUE when that bit is clear: 0xFE
        // gives TRUE on even rows, 0xFF gives FALSE on odd ones.
        Poke(row->Reference->IOAddress(), QByteArray(1, i % 2 ? char(0xFF) : char(0xFE)));
        QVERIFY2(ShowsUntil(row, i % 2 ? QStringLiteral("FALSE") : QStringLiteral("TRUE")), qPrintable(row->ValueText));
    }

    // watch.xml written and read back gives the same list.
    const QByteArray saved = watch.GetAsXmlStream();
    // Has no tag source of its own, as only names and bytes are compared here.
    TWatchList reread;
    reread.SetFromXmlStream(saved, *FFixture->Project);
    QCOMPARE(WatchedNames(reread.FindControllerNode(FController)), WatchedNames(group));
    QCOMPARE(reread.GetAsXmlStream(), saved);
}

void TestWatchOnline::arrayShowsItsElements()
{
    TIECReference *array = Declare(FLocals, QStringLiteral("LEVELS"), QStringLiteral("ARRAY[1..3] OF INT"));
    array->SetIOAddress(0x0500);
    TWatchList &watch = FFixture->Project->WatchList();
    watch.AddTagInformed(FController, array, 1, QStringLiteral("LEVELS"), *FFixture->Project);
    TWatchController *group = watch.FindControllerNode(FController);
    TWatchVariable *node = group->Item(group->Count() - 1);
    QCOMPARE(node->Count(), 3);
    // The array's row is only a parent: its elements carry the tags and the values, while its own
    // text stays empty.
    QVERIFY(!node->Tag);
    // The bounds start at 1, so the child at position 1 is element 2.
    QCOMPARE(node->Item(1)->Caption, QStringLiteral("LEVELS[2]"));
    // Low byte first, e8 03 is 0x03E8, or 1000.
    Poke(node->Item(1)->Reference->IOAddress(), QByteArray::fromHex("e803"));
    QVERIFY2(ShowsUntil(node->Item(1), QStringLiteral("1000")), qPrintable(node->Item(1)->ValueText));
    QVERIFY(node->ValueText.isEmpty());
    watch.DeleteVariable(group, group->Count() - 1);
}

void TestWatchOnline::editWritesTheControllerMemory()
{
    TWatchList &watch = FFixture->Project->WatchList();
    // Relies on the controller's group being in the list already; the rows added by
    // repeatCountRowsFollowTheController are not removed.
    TWatchController *group = watch.FindControllerNode(FController);
    TIECReference *word = FController->GlobalDB()->FindVariable(QStringLiteral("%MW5"));
    QVERIFY(word);
    // This row is left in the list on purpose of order: offlineShowsUnknownAndOnlineRestores later
    // finds it by its name.
    watch.AddTagInformed(FController, word, 1, QStringLiteral("%MW5"), *FFixture->Project);
    TWatchVariable *node = group->Item(group->Count() - 1);
    QVERIFY(watch.CanEdit(group, node));
    // A write index left over from an earlier write must not move this one.
    node->Tag->ToWriteIndex = 3;
    QCOMPARE(watch.SetValueText(FController, node, QStringLiteral("1234")), QString());
    // 1234 is 0x04D2, stored as d2 04. The write is done by the polling thread, hence the wait.
    QVERIFY(WaitFor([&] { return Peek(word->IOAddress(), 2) == QByteArray::fromHex("d204"); }));
    QCOMPARE(watch.SetValueText(FController, node, QString(257, QLatin1Char('1'))),
             QStringLiteral("Up to 256 characters allowed in edit mode"));
    QVERIFY(!watch.SetValueText(FController, node, QStringLiteral("abc")).isEmpty());
}

void TestWatchOnline::aStringKeepsItsLetters_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");
    // Empty for a value that must be accepted; otherwise a text the refusal has to contain, and
    // the bytes column is unused.
    QTest::addColumn<QString>("refused");
    // Two words come before the letters, low byte first: the declared length 8 and the current
    // length 5. The letters take one byte each, with f6 for ö and df for ß.
    QTest::newRow("accents") << QStringLiteral("Größe") << QByteArray::fromHex("080005004772f6df65") << QString();
    // The euro sign is the single byte 0x80 in Windows-1252, so the current length is 3.
    QTest::newRow("euro") << QStringLiteral("5 €")
                          << QByteArray::fromHex("080003003520"
                                                 "80")
                          << QString();
    QTest::newRow("ohm") << QStringLiteral("5 Ω") << QByteArray() << QStringLiteral("Ω");
    // Cut to the declared eight, the value would lose its tail unsaid.
    QTest::newRow("longer than declared") << QStringLiteral("ABCDEFGHIJ") << QByteArray() << QStringLiteral("10");
    // The limit itself is allowed: both words are 8 and all eight letters are stored.
    QTest::newRow("as long as declared") << QStringLiteral("ABCDEFGH")
                                         << QByteArray::fromHex("080008004142434445464748") << QString();
    // This character takes two units in a QString, and the message must show it whole, not one
    // half of it.
    QTest::newRow("beyond 16 bits") << QStringLiteral("a\U0001F600") << QByteArray() << QStringLiteral("\U0001F600");
}

// A STRING written from the watch and read back by it holds the letters the
// user typed, in the controller's Windows-1252: a character the controller
// cannot hold, or more characters than the variable holds, is refused,
// naming it, and the controller keeps its value, instead of a '?' written
// in its place or a tail cut off.
void TestWatchOnline::aStringKeepsItsLetters()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refused);
    TIECReference *text = FLocals.FindVariable(QStringLiteral("LABEL"));
    if (!text)
        text = Declare(FLocals, QStringLiteral("LABEL"), QStringLiteral("STRING[8]"));
    text->SetIOAddress(0x0580);
    // Declared length 8, current length 2, then "OK". Each row starts from this value, and a
    // refused one must leave it untouched.
    const QByteArray before = QByteArray::fromHex("080002004f4b");
    Poke(0x0580, before);
    TWatchList &watch = FFixture->Project->WatchList();
    watch.AddTagInformed(FController, text, 1, QStringLiteral("LABEL"), *FFixture->Project);
    TWatchController *group = watch.FindControllerNode(FController);
    TWatchVariable *node = group->Item(group->Count() - 1);
    QVERIFY2(ShowsUntil(node, QStringLiteral("OK")), qPrintable(node->ValueText));
    const QString message = watch.SetValueText(FController, node, value);
    if (refused.isEmpty()) {
        QCOMPARE(message, QString());
        QVERIFY(WaitFor([&] { return Peek(0x0580, int(bytes.size())) == bytes; }));
        QVERIFY2(ShowsUntil(node, value), qPrintable(node->ValueText));
    } else {
        QVERIFY2(message.contains(refused) && message.contains(QLatin1String("LABEL")), qPrintable(message));
        // The editors' set-value dialog refuses it alike.
        TVariableAddress variable;
        variable.Controller = FController;
        variable.Reference = text;
        variable.Address = 0x0580;
        variable.VarName = QStringLiteral("LABEL");
        // The address is filled in by hand because LABEL is in no POU. Both ways of setting a
        // value must give the same message.
        QCOMPARE(SetVariableValue(Session(), variable, value), message);
        const quint64 passes = FSupervisory->PassesRead(FController);
        // Waits for two more passes, since the one under way may have started before the edit.
        // With 10 passes counted, it waits for 12; only then does unchanged memory prove that
        // nothing was written.
        QVERIFY(WaitFor([&] { return FSupervisory->PassesRead(FController) > passes + 1; }));
        QCOMPARE(Peek(0x0580, int(before.size())), before);
    }
    watch.DeleteVariable(group, group->Count() - 1);
}

void TestWatchOnline::aDateComesBackAsWritten_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");
    // 1960/05/01 lies 3532 days before 1970, which is -305164800 seconds or 0xEDCF8E00, stored low
    // byte first.
    QTest::newRow("date before 1970") << "DATE"
                                      << "1960/05/01" << QByteArray::fromHex("008ecfed");
    // One second before 1970 is -1, so all bits are set.
    QTest::newRow("a second before 1970") << "DATE_AND_TIME"
                                          << "1969/12/31 23:59:59" << QByteArray::fromHex("ffffffff");
    // Midnight of the last day that a signed 32-bit count reaches: 24855 days are 2147472000
    // seconds, or 0x7FFFD280. The count runs out at 03:14:07 that day.
    QTest::newRow("last date") << "DATE"
                               << "2038/01/19" << QByteArray::fromHex("80d2ff7f");
}

// A date the watch writes is read back by it as the same date: the
// controller counts seconds from 1970 in a signed number, so a date before
// 1970 must not come back some 136 years later.
void TestWatchOnline::aDateComesBackAsWritten()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);
    // The name follows the type, so the two DATE rows share one variable and DATE_AND_TIME gets
    // its own.
    const QString name = type + QStringLiteral("_V");
    TIECReference *date = FLocals.FindVariable(name);
    if (!date)
        date = Declare(FLocals, name, type);
    date->SetIOAddress(0x05A0);
    Poke(0x05A0, QByteArray(4, 0));
    TWatchList &watch = FFixture->Project->WatchList();
    watch.AddTagInformed(FController, date, 1, name, *FFixture->Project);
    TWatchController *group = watch.FindControllerNode(FController);
    TWatchVariable *node = group->Item(group->Count() - 1);
    // Four zero bytes are the start of 1970. The row whose value begins with 1969 is the one with
    // a time of day, so it expects the longer text.
    QVERIFY2(ShowsUntil(node, value.left(4) == QLatin1String("1969") ? QStringLiteral("1970/01/01 00:00:00")
                                                                     : QStringLiteral("1970/01/01")),
             qPrintable(node->ValueText));
    QCOMPARE(watch.SetValueText(FController, node, value), QString());
    QVERIFY(WaitFor([&] { return Peek(0x05A0, 4) == bytes; }));
    QVERIFY2(ShowsUntil(node, value), qPrintable(node->ValueText));
    watch.DeleteVariable(group, group->Count() - 1);
}

void TestWatchOnline::forceAndRelease()
{
    TVariableQuery query;
    query.Controller = FController;
    query.VarName = QStringLiteral("running");
    TVariableAddress variable;
    QString message;
    QVERIFY2(GetVariableAddress(query, variable, message), qPrintable(message));
    QCOMPARE(variable.Location, QStringLiteral("GlobalDataBlock"));
    // Starts with all bits set, so the bits changed by the force can be told apart.
    Poke(variable.Address, QByteArray::fromHex("ff"));
    QCOMPARE(ForceVariable(Session(), variable, fosOn), QString());
    TForcedTags *forced = Session()->ForcedTags();
    // From 0xFF to 0xBE two bits are cleared: bit 0, which makes the value TRUE, and 0x40, which
    // is clear while a force is on.
    QVERIFY(WaitFor([&] { return Peek(variable.Address, 1) == QByteArray::fromHex("be"); }));
    // The entry is settled separately from the memory, so it gets its own wait. The list is shared
    // with the polling thread and is read under its lock.
    QVERIFY(WaitFor([&] {
        QMutexLocker lock(&forced->Semaphore());
        return forced->Count() == 1 && !forced->Item(0)->Pendent;
    }));
    QCOMPARE(ForceVariable(Session(), variable, fosNone), QString());
    {
        QMutexLocker lock(&forced->Semaphore());
        // The polling thread may or may not have removed the entry by now, so both 1 and 0 are
        // right here; the wait below settles it.
        QVERIFY(forced->Count() <= 1);
    }
    QVERIFY(WaitFor([&] {
        QMutexLocker lock(&forced->Semaphore());
        return forced->Count() == 0;
    }));
    // Looks at bit 0x40 alone, which must be set again after the release; the value that the
    // variable keeps is not checked.
    QCOMPARE(quint8(Peek(variable.Address, 1).at(0)) & 0x40, 0x40);
}

void TestWatchOnline::forceRefusals()
{
    TVariableQuery query;
    query.Controller = FController;
    TVariableAddress variable;
    QString message;
    query.VarName = QStringLiteral("%MW5");
    QVERIFY(GetVariableAddress(query, variable, message));
    QCOMPARE(ForceVariable(Session(), variable, fosOn), QStringLiteral("Only BOOL variables can be forced"));

    // A BOOL placed in the system area, whatever its group.
    TGlobalDataBlock &db = *FController->GlobalDB();
    TIECReference *bit = db.FindVariable(QStringLiteral("%MX3"));
    QVERIFY(bit);
    variable.Reference = bit;
    variable.Address = quint16(db.SystemArea.Address);
    QCOMPARE(ForceVariable(Session(), variable, fosOn), QStringLiteral("System variables can't be forced"));
    {
        QMutexLocker lock(&Session()->ForcedTags()->Semaphore());
        // Neither refused force may leave an entry behind.
        QCOMPARE(Session()->ForcedTags()->Count(), 0);
    }
}

void TestWatchOnline::setValueTwiceKeepsTheSecond()
{
    TVariableQuery query;
    query.Controller = FController;
    query.VarName = QStringLiteral("%MW5");
    TVariableAddress variable;
    QString message;
    QVERIFY(GetVariableAddress(query, variable, message));
    // Both land before the next pass can take them: the list is locked.
    {
        QMutexLocker lock(&Session()->VariablesToWrite()->Semaphore());
        QCOMPARE(SetVariableValue(Session(), variable, QStringLiteral("111")), QString());
        QCOMPARE(SetVariableValue(Session(), variable, QStringLiteral("222")), QString());
        // The second value replaces the first queued for the same variable, so the controller
        // receives only 222, which is 0x00DE or de 00.
        QCOMPARE(Session()->VariablesToWrite()->Count(), 1);
    }
    QVERIFY(WaitFor([&] { return Peek(variable.Address, 2) == QByteArray::fromHex("de00"); }));
    // 99999 does not fit the variable, and the refusal names its upper limit.
    QVERIFY(SetVariableValue(Session(), variable, QStringLiteral("99999")).contains(QLatin1String("32767")));
}

void TestWatchOnline::inspectorsFollowForcedAndLocalVariables()
{
    TIECReference *flag = Declare(FLocals, QStringLiteral("DONE"), QStringLiteral("BOOL"));
    flag->SetIOAddress(0x0600);
    TIECReference *count = Declare(FLocals, QStringLiteral("COUNT"), QStringLiteral("INT"));
    count->SetIOAddress(0x0602);
    // As a build with the debug switches on fills them: the used BOOL
    // addresses, and the local variables of the instances.
    Settings().debug.viewLocalVars = Settings().debug.viewForcedVars = true;
    auto build = std::make_shared<TBuildResult>();
    FController->SetLastBuild(build);
    // DONE stands in both lists, as a used BOOL and as a local, while COUNT is only a local. Row 1
    // of the local inspector is therefore COUNT.
    const std::pair<TVarsInstanceDesc *, QList<TIECReference *>> lists[] = {{&build->UsedBooleans(), {flag}},
                                                                            {&build->Locals(), {flag, count}}};
    for (const auto &[list, references] : lists) {
        list->Clear();
        for (TIECReference *reference : references) {
            TVarInstanceDesc *descriptor = list->Add(reference);
            QVERIFY(descriptor);
            descriptor->Scope = QStringLiteral("MAIN.FB1");
            descriptor->IECName = reference->Name();
        }
    }
    // Covers both variables at once: fe at 0x0600 is DONE, TRUE and not forced; the byte at 0x0601
    // is unused; 07 00 at 0x0602 is COUNT with the value 7.
    Poke(0x0600, QByteArray::fromHex("fe000700"));

    TInstanceInspector locals(TInstanceInspector::LocalVariables, *FSupervisory);
    locals.InspectAll(FController);
    QCOMPARE(locals.RowCount(), 2);
    QCOMPARE(locals.Row(1).Texts.mid(0, 3), (QStringList{"MAIN.FB1", "COUNT", "0602"}));
    QVERIFY(WaitFor([&] { return locals.Refresh() && locals.Row(1).Texts[3] == QLatin1String("7"); }));

    for (int round = 0; round < 2; ++round) { // closed and opened again: no stale rows
        TInstanceInspector forced(TInstanceInspector::ForcedVariables, *FSupervisory);
        forced.InspectAll(FController);
        // In the second round the memory still holds 0xBE from the end of the first. A row present
        // before the first Refresh could only be left over from the earlier inspector.
        QCOMPARE(forced.RowCount(), 0);
        // 0xBE differs from 0xFE by the cleared bit 0x40, and that alone makes DONE appear in the
        // list of forced variables.
        Poke(0x0600, QByteArray::fromHex("be"));
        QVERIFY(WaitFor([&] { return forced.Refresh() && forced.RowCount() == 1; }));
        QCOMPARE(forced.Row(0).Texts, (QStringList{"MAIN.FB1", "DONE", "DONE", "0600", "BE", "TRUE"}));
        Poke(0x0600, QByteArray::fromHex("fe"));
        QVERIFY(WaitFor([&] { return forced.Refresh() && forced.RowCount() == 0; }));
        Poke(0x0600, QByteArray::fromHex("be"));
        QVERIFY(WaitFor([&] { return forced.Refresh() && forced.RowCount() == 1; }));
    }
    locals.Stop();
    for (TVarsInstanceDesc *list : {&build->UsedBooleans(), &build->Locals()})
        for (int i = 0; i < list->Count(); ++i) {
            // Once the inspectors are gone or stopped, the descriptors, which belong to the build,
            // must hold no data or tag of theirs.
            QVERIFY(!list->GetItem(i)->Data);
            QVERIFY(!list->GetItem(i)->Tag);
        }
    Poke(0x0600, QByteArray::fromHex("fe"));
    Settings().debug.viewLocalVars = Settings().debug.viewForcedVars = false;
}

// A variable deleted in its grid while a tag of it has a write queued (and
// a value and a force wait for the next pass): the passes after the delete
// never read the freed variable, and its queued writes do not land.
void TestWatchOnline::deletedVariableLeavesTheSupervision()
{
    TPOU *pou = FController->App()->GetItem(0);
    TVariableDeclaration declaration;
    declaration.DataType = IECDataTypes().Find(QStringLiteral("INT"));
    declaration.Name = QStringLiteral("Doomed");
    TIECReference *word = pou->LocalVariables()->Add(declaration);
    declaration.DataType = IECDataTypes().Find(QStringLiteral("BOOL"));
    declaration.Name = QStringLiteral("DoomedBit");
    TIECReference *bit = pou->LocalVariables()->Add(declaration);
    // The address of %MW7 is borrowed for the new variables, so any write that slipped through
    // would show up in memory that can be peeked.
    const quint16 address = quint16(FController->GlobalDB()->FindVariable(QStringLiteral("%MW7"))->IOAddress());
    Poke(address, QByteArray::fromHex("0000"));
    TTag *tag = FSupervisory->AddTag(FController, address, word);
    QVERIFY(tag);

    TSupervisoryThread *thread = FSupervisory->FindThread(FController);
    QVERIFY(thread);
    quint64 passes = 0;
    {
        // The thread waits at its tag lock until the variables are gone.
        QMutexLocker hold(&thread->CSTag);
        // The tag's write and the queued value below use different bytes, and neither may land:
        // the memory has to stay 00 00.
        QVERIFY(FSupervisory->MarkTagToWrite(FController, tag, QByteArray::fromHex("3412")));
        Session()->VariablesToWrite()->Add(QStringLiteral("Doomed"), word, address, QString(),
                                           QByteArray::fromHex("7856"), pou, -1);
        Session()->ForcedTags()->Add(QStringLiteral("DoomedBit"), bit, quint16(address + 2), QString(), fosNone, pou,
                                     -1);
        for (TIECReference *variable : {word, bit}) {
            // The supervision must let go of the variable while it still exists; the next line
            // deletes it.
            FController->ForgetVariable(variable);
            pou->LocalVariables()->DeleteReference(pou->LocalVariables()->Find(variable));
        }
        // Counted under the lock, so passes made after its release are the ones waited for.
        passes = FSupervisory->PassesRead(FController);
    }
    QVERIFY(WaitFor([&] { return FSupervisory->PassesRead(FController) > passes + 1; }));
    // The tag outlives its variable with an empty reference, and still has to be given back with
    // DeleteTag.
    QVERIFY(!tag->Reference);
    QCOMPARE(Peek(address, 2), QByteArray::fromHex("0000"));
    QVERIFY(WaitFor([&] { return Session()->ForcedTags()->Count() == 0; }));
    FSupervisory->DeleteTag(FController, tag);
}

void TestWatchOnline::DeleteWithWriteQueued(TTag *tag, const std::function<void()> &remove)
{
    TSupervisoryThread *thread = FSupervisory->FindThread(FController);
    QVERIFY(thread);
    quint64 passes = 0;
    {
        QMutexLocker hold(&thread->CSTag);
        // Fills the tag's whole size with 0x11, so that a write that landed would be seen against
        // memory set to zero.
        QVERIFY(FSupervisory->MarkTagToWrite(FController, tag, QByteArray(tag->Size, char(0x11))));
        // Runs while this thread holds the tag lock, so the deletion passed in must not wait for a
        // pass to finish: the polling thread cannot go on until the lock is released.
        remove();
        passes = FSupervisory->PassesRead(FController);
    }
    QVERIFY(WaitFor([&] { return FSupervisory->PassesRead(FController) > passes + 1; }));
}

// A function deleted from the project while its controller is supervised:
// the tag of one of its locals (as the ladder page and the inspectors
// register them) lets go of it, so that no pass reads the freed variable
// before writing the value queued on it, which is dropped. A force of
// another local stays, by address, until released, but no longer names the
// function: a POU made later at the freed address would be taken for it
// (the force window's row would choose that POU).
void TestWatchOnline::deletedPouLeavesTheSupervision()
{
    TPOU *function = FController->App()->AddPOU(kinFunction, lagLadder, false);
    function->SetName(QStringLiteral("Doomed"));
    TVariableDeclaration declaration;
    declaration.DataType = IECDataTypes().Find(QStringLiteral("INT"));
    declaration.Name = QStringLiteral("Counter");
    TIECReference *local = function->LocalVariables()->Add(declaration);
    declaration.DataType = IECDataTypes().Find(QStringLiteral("BOOL"));
    declaration.Name = QStringLiteral("Running");
    TIECReference *bit = function->LocalVariables()->Add(declaration);
    const quint16 address = quint16(FController->GlobalDB()->FindVariable(QStringLiteral("%MW8"))->IOAddress());
    Poke(address, QByteArray::fromHex("0000"));
    TTag *tag = FSupervisory->AddTag(FController, address, local);
    QVERIFY(tag);
    TForcedTags &forced = *Session()->ForcedTags();
    // The pointer is kept to check later that the same entry is still there and what it refers to.
    TForcedTag *force =
        forced.Add(QStringLiteral("Running"), bit, quint16(address + 2), QStringLiteral("Doomed"), fosOn, function, -1);

    DeleteWithWriteQueued(tag, [&] { FFixture->Project->DeletePou(FController, function); });
    QVERIFY(!FController->App()->GetPOU(QStringLiteral("Doomed")));
    QVERIFY(!tag->Reference);
    QCOMPARE(Peek(address, 2), QByteArray::fromHex("0000"));
    FSupervisory->DeleteTag(FController, tag);
    {
        QMutexLocker lock(&forced.Semaphore());
        // The entry is found by address alone, which still works after its variable and its POU
        // have been cleared.
        QCOMPARE(forced.Find(quint16(address + 2)), force);
        QVERIFY(!force->Reference);
        QVERIFY(!force->Pou);
        forced.Force(fosNone, force);
    }
    // The polling thread removes the entry after the release, so from here on the pointer may only
    // be looked up in the list, not followed.
    QVERIFY(WaitFor([&] { return !forced.Exits(force); }));
}

// A module deleted while its controller is supervised (or simulated, where
// the I/O simulator holds a tag of each of its points): its I/O variables
// leave the watch and the supervision before they are freed.
void TestWatchOnline::deletedModuleLeavesTheSupervision()
{
    TDevices &devices = *FController->Devices();
    TDevice *module = nullptr;
    // Takes the first device of class 3 that has variables; the loop ends as soon as one is found.
    for (int i = 0; i < devices.Count() && !module; ++i)
        if (TDevice *device = devices.GetItem(i); device->DeviceClass() == 3 && !device->Variables.empty())
            module = device;
    QVERIFY(module);
    // Copied before the deletion, because the name is needed afterwards to show that the variable
    // is gone.
    const QString name = module->Variables.front()->IECName(0);
    TIECReference *input = FController->GlobalDB()->FindVariable(name);
    QVERIFY(input);
    TWatchList &watch = FFixture->Project->WatchList();
    watch.AddTagInformed(FController, input, 1, name, *FFixture->Project);
    const TWatchVariable *node = watch.FindControllerNode(FController)->Find(name);
    QVERIFY(node && node->Reference == input);
    // A second tag on the same variable, besides the one the watch row uses; the deletion has to
    // clear both.
    TTag *tag = FSupervisory->AddTag(FController, input, mdSimulationIO);
    QVERIFY(tag);

    DeleteWithWriteQueued(tag, [&] { FFixture->Project->DeleteDevice(module); });
    QVERIFY(!FController->GlobalDB()->FindVariable(name));
    QVERIFY(!tag->Reference);
    // The row itself stays in the list, without variable or tag, so the pointer to it can still be
    // used.
    QVERIFY(!node->Reference);
    QVERIFY(!node->Tag);
    FSupervisory->DeleteTag(FController, tag);
}

void TestWatchOnline::offlineShowsUnknownAndOnlineRestores()
{
    TWatchList &watch = FFixture->Project->WatchList();
    TWatchController *group = watch.FindControllerNode(FController);
    // The row that editWritesTheControllerMemory left in the list.
    TWatchVariable *node = group->Find(QStringLiteral("%MW5"));
    QVERIFY(node);
    const int rows = group->Count();

    FSupervisory->DeleteController(FController);
    watch.StopController(FController);
    QCOMPARE(node->ValueText, QStringLiteral("????"));
    QVERIFY(!node->Tag);
    QVERIFY(!watch.CanEdit(group, node));
    // With no controller online there is nothing to refresh, and ShowTags reports that by
    // returning false.
    QVERIFY(!watch.ShowTags(nullptr));

    // The simulator keeps running and is reached over the second link. 2a 00 is 42, a value the
    // row has not shown before, so it can only come from a read made after going online again.
    Poke(FController->GlobalDB()->FindVariable(QStringLiteral("%MW5"))->IOAddress(), QByteArray::fromHex("2a00"));
    GoOnline();
    // Going online again gives the existing rows new tags and adds no rows.
    QCOMPARE(group->Count(), rows);
    QVERIFY(node->Tag);
    QVERIFY2(ShowsUntil(node, QStringLiteral("42")), qPrintable(node->ValueText));
}

QTEST_MAIN(TestWatchOnline)
#include "tst_watchonline.moc"
