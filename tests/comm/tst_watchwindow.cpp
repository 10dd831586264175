/*
 * Drives the monitoring forms through their public methods and checks both what they show and
 * which bytes reach the controller's memory. One project, one online link and one pair of windows
 * are built in initTestCase and shared, so a test sees what earlier ones left: the add-dialog rows
 * put %MW5 and %I0.0 in the watch list, and watchRowsEditAndMenu looks them up there. The slots
 * therefore depend on their declaration order, which Qt Test follows. Peek and Poke reach memory
 * directly, while the supervision works in its own time, so its effects are awaited with WaitFor.
 * Word values are compared as little-endian hex bytes.
 */
#include "build/result/BuildResult.h"
#include "build/result/VarsInstanceDesc.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/ui/FrmAddWatchVariable.h"
#include "comm/ui/FrmForce.h"
#include "comm/ui/FrmInspector.h"
#include "comm/ui/FrmWatch.h"
#include "comm/ui/WatchModel.h"
#include "comm/watch/WatchList.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "support/IECTypes.h"
#include "support/OnlinePeer.h"
#include "support/SampleProject.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

QStringList MenuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

} // namespace

// The watch window, the add dialog, the force dialog and the editors'
// set-value dialog on the sample project, offscreen, with k7sim as the
// controller on a loopback port it chose and a second link into its memory.
class TestWatchWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void addDialogValidates_data();
    void addDialogValidates();
    void watchRowsEditAndMenu();
    void forceDialog();
    void setValueDialogApplyTwice();
    void inspectorPages();

private:
    QByteArray Peek(quint32 address, int size) { return FPeer.Peek(address, size); }
    // QVERIFY returns from this helper only: a failed write marks the test as failed, but the
    // calling test goes on to its next line. Tests that must stop at once call FPeer.Poke inside
    // their own QVERIFY instead.
    void Poke(quint32 address, const char *hex) { QVERIFY(FPeer.Poke(address, QByteArray::fromHex(hex))); }

    std::unique_ptr<TSampleProjectFixture> FFixture;
    TController *FController = nullptr;
    TOnlineFixture FOnline;
    // Both references bind to members of FOnline, so FOnline has to stay declared above them:
    // members are initialised in declaration order.
    TSimulatorPeer &FPeer = FOnline.Peer;
    TQuietNotifier &FNotifier = FOnline.Notifier;
    TSupervisory *FSupervisory = nullptr;
    std::unique_ptr<TFrmWatch> FWatch;
    std::unique_ptr<TFrmForce> FForce;
};

// The forms hold plain pointers to the project and the supervision, so both exist before the forms
// are wired. The force dialog gets its project and supervision before the watch window is given
// the dialog. The controller is added last, first to the supervision and then to the window, once
// everything that may react to it is connected.
void TestWatchWindow::initTestCase()
{
    FFixture = std::make_unique<TSampleProjectFixture>();
    FController = FFixture->Controllers.Modular;
    QVERIFY2(FOnline.Start(*FController), FPeer.Output().constData());
    FSupervisory = FOnline.Supervisory.get();
    FWatch = std::make_unique<TFrmWatch>();
    FForce = std::make_unique<TFrmForce>();
    FForce->SetProject(FFixture->Project.get());
    FForce->SetSupervisory(FSupervisory);
    FWatch->SetForceDialog(FForce.get());
    FWatch->SetSupervisory(FSupervisory);
    FWatch->SetProject(FFixture->Project.get());
    FWatch->resize(500, 400);
    FWatch->show();
    QVERIFY(FSupervisory->AddController(FController));
    FWatch->AddController(FController);
}

// Runs against the order of construction: the windows go first because they were given raw
// pointers to the supervision and the project, then the link stops, and the project that owns the
// controller's data goes last.
void TestWatchWindow::cleanupTestCase()
{
    FWatch.reset();
    FForce.reset();
    FOnline.Stop();
    FFixture.reset();
}

// A row with an empty message expects success. The two successful rows also prepare later tests,
// since the variables they add stay in the shared watch list; removing %MW5 or %I0.0 here would
// make watchRowsEditAndMenu fail.
void TestWatchWindow::addDialogValidates_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("added");
    QTest::newRow("letters as count") << "%I0.0"
                                      << "abc"
                                      << "Invalid Repeat Count value" << 0;
    QTest::newRow("negative count") << "%I0.0"
                                    << "-2"
                                    << "Invalid Repeat Count value" << 0;
    QTest::newRow("unknown") << "NOPE"
                             << "1"
                             << "Unknown variable NOPE" << 0;
    QTest::newRow("count zero adds one") << "%MW5"
                                         << "0"
                                         << "" << 1;
    QTest::newRow("four in sequence") << "%I0.0"
                                      << "4"
                                      << "" << 4;
}

void TestWatchWindow::addDialogValidates()
{
    QFETCH(QString, variable);
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(int, added);
    TWatchList &list = FFixture->Project->WatchList();
    // The list keeps what earlier rows added, so the test measures growth and not an absolute
    // count. For "four in sequence" it must grow by exactly 4, for a refused entry by 0.
    const int before = list.FindControllerNode(FController)->Count();
    TFrmAddWatchVariable dialog(*FFixture->Project, FController);
    // The dialog only reports what to add; this callback does the adding. Without it an accepted
    // entry would leave the list unchanged and the count check would fail.
    dialog.OnAddNewTag = [&](TController *plc, const TIECReference *reference, int n, const QString &text) {
        list.AddTagInformed(plc, reference, n, text, *FFixture->Project);
    };
    QCOMPARE(dialog.DataBlockList()->currentText(), QStringLiteral("Global"));
    // The name is typed in lower case on purpose. The "unknown" row types nope but expects NOPE in
    // the message, and %mw5 must still find %MW5, so the dialog has to deal with case itself.
    QTest::keyClicks(dialog.VariableEdit(), variable.toLower());
    dialog.CountEdit()->setText(count);
    QCOMPARE(dialog.Add(), message);
    QCOMPARE(list.FindControllerNode(FController)->Count() - before, added);
    // After a success the dialog is ready for the next entry, with an empty name and a count of 1.
    // What the fields hold after a refusal is not checked.
    if (added > 0) {
        QVERIFY(dialog.VariableEdit()->text().isEmpty());
        QCOMPARE(dialog.CountEdit()->text(), QStringLiteral("1"));
    }
}

void TestWatchWindow::watchRowsEditAndMenu()
{
    // The add dialog's callback filled the list without going through the window, so the model is
    // reset before any index is taken from it.
    FWatch->Model()->Reset();
    TWatchController *group = FFixture->Project->WatchList().FindControllerNode(FController);
    TWatchVariable *word = group->Find(QStringLiteral("%MW5"));
    QVERIFY(word && word->Tag);
    const QModelIndex value = FWatch->Model()->IndexOf(word, 1);
    // The bytes 09 00 are the word 9, low byte first. The write back is the same in reverse: 321
    // is 0x0141, so memory must hold 41 01.
    Poke(word->Reference->IOAddress(), "0900");
    QVERIFY(WaitFor([&] { return value.data().toString() == QLatin1String("9"); }));
    QVERIFY(FWatch->Model()->flags(value) & Qt::ItemIsEditable);
    QVERIFY(!(FWatch->Model()->flags(FWatch->Model()->IndexOf(word, 0)) & Qt::ItemIsEditable));
    QVERIFY(FWatch->Model()->setData(value, QStringLiteral("321")));
    QVERIFY(WaitFor([&] { return Peek(word->Reference->IOAddress(), 2) == QByteArray::fromHex("4101"); }));

    FWatch->Tree()->setCurrentIndex(FWatch->Model()->IndexOf(word, 0));
    // The popup depends on the current row, so the row is selected before each build. For the word
    // the exact list is compared, which also proves that it offers no "Force"; the BOOL input must
    // offer it. The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(FWatch->BuildPopup());
    QCOMPARE(MenuTexts(menu.get()),
             (QStringList{"Add Variable", "Delete Variable", "Set Value", "Delete All Variables", "View Style"}));
    TWatchVariable *input = group->Find(QStringLiteral("%I0.0"));
    FWatch->Tree()->setCurrentIndex(FWatch->Model()->IndexOf(input, 0));
    menu.reset(FWatch->BuildPopup());
    QVERIFY(MenuTexts(menu.get()).contains(QStringLiteral("Force")));
}

void TestWatchWindow::forceDialog()
{
    TIECReference *running = FController->GlobalDB()->FindVariable(QStringLiteral("RUNNING"));
    QVERIFY(running);
    Poke(running->IOAddress(), "ff");
    FForce->Initialize();
    FForce->SelectController(FController);
    FForce->SelectPou(nullptr);
    FForce->SetVariableText(QStringLiteral("Running"));
    FForce->show();
    // ForceVariable returns an empty string on success and the message for the user otherwise. The
    // list shows the force at once, while the byte in memory changes from ff to be only when the
    // supervision has passed it on.
    QCOMPARE(FForce->ForceVariable(fosOn), QString());
    QCOMPARE(FForce->ForcedList()->topLevelItem(0)->text(1), QStringLiteral("True"));
    QCOMPARE(FForce->ForcedList()->topLevelItem(0)->text(0), QStringLiteral("GlobalDataBlock.Running"));
    // The column shows the whole text, the variable's name at its end.
    const QFontMetrics metrics(FForce->ForcedList()->font());
    QVERIFY(FForce->ForcedList()->columnWidth(0) >=
            metrics.horizontalAdvance(QStringLiteral("GlobalDataBlock.Running")));
    QVERIFY(WaitFor([&] { return Peek(running->IOAddress(), 1) == QByteArray::fromHex("be"); }));

    {
        // Held, the supervision cannot drop the released entry before the
        // row is read (it may be that quick on a busy machine).
        QMutexLocker hold(&FSupervisory->Session(FController)->ForcedTags()->Semaphore());
        QCOMPARE(FForce->ForceVariable(fosNone), QString());
        QCOMPARE(FForce->ForcedList()->topLevelItemCount(), 1);
        QCOMPARE(FForce->ForcedList()->topLevelItem(0)->text(1), QStringLiteral("Reseting..."));
    }
    QVERIFY(WaitFor([&] {
        FForce->ForcesChanged(); // as the queued call of the supervision's notice
        return FForce->ForcedList()->topLevelItemCount() == 0;
    }));

    // A variable that is not BOOL, and an empty name.
    FForce->SetVariableText(QStringLiteral("%MW5"));
    QCOMPARE(FForce->ForceVariable(fosOn), QStringLiteral("Only BOOL variables can be forced"));
    FForce->SetVariableText(QString());
    QCOMPARE(FForce->ForceVariable(fosOn), QStringLiteral("Inform variable to force"));
    FForce->hide();
}

// One dialog is applied twice without being reopened, so the first Apply must leave it usable.
// Memory has to end with the second value: 71 is 0x47, stored as 47 00. Text that is no number
// must give a message, whose wording is left open.
void TestWatchWindow::setValueDialogApplyTwice()
{
    TFrmSetSupervisionValue dialog(FFixture->Project.get(), FSupervisory);
    dialog.Chooser()->SelectController(FController);
    dialog.Chooser()->SelectPou(nullptr);
    dialog.Chooser()->VariableEdit()->setText(QStringLiteral("%MW5"));
    TIECReference *word = FController->GlobalDB()->FindVariable(QStringLiteral("%MW5"));
    dialog.ValueEdit()->setText(QStringLiteral("70"));
    QCOMPARE(dialog.Apply(), QString());
    dialog.ValueEdit()->setText(QStringLiteral("71"));
    QCOMPARE(dialog.Apply(), QString());
    QVERIFY(WaitFor([&] { return Peek(word->IOAddress(), 2) == QByteArray::fromHex("4700"); }));
    dialog.ValueEdit()->setText(QStringLiteral("x"));
    QVERIFY(!dialog.Apply().isEmpty());
}

void TestWatchWindow::inspectorPages()
{
    // As a build with the debug switches on fills them.
    Settings().debug.viewLocalVars = Settings().debug.viewForcedVars = true;
    TIECReferences locals;
    TIECReference *done = Declare(locals, QStringLiteral("DONE"), QStringLiteral("BOOL"));
    // This address must agree with the literal 0x0700 in the Poke calls below, which stand in for
    // the controller changing the variable's byte.
    done->SetIOAddress(0x0700);
    auto build = std::make_shared<TBuildResult>();
    FController->SetLastBuild(build);
    for (TVarsInstanceDesc *list : {&build->UsedBooleans(), &build->Locals()}) {
        list->Clear();
        list->Add(done)->Scope = QStringLiteral("MAIN.FB1");
    }
    QVERIFY(FPeer.Poke(0x0700, QByteArray::fromHex("fe")));
    // Each round starts and ends with the byte at fe, which lists nothing, so the second page
    // meets the same conditions as the first. TimerTick is called by hand, so the test does not
    // wait for the 3000 ms interval. Once a row appears the interval must drop to 100 ms.
    for (int round = 0; round < 2; ++round) { // closed and opened again
        auto *page = new TFrmInspector(TInstanceInspector::ForcedVariables, *FSupervisory);
        QCOMPARE(page->windowTitle(), QStringLiteral("Force Inspector"));
        page->InspectAll(FController);
        QCOMPARE(page->Timer().interval(), 3000);
        QVERIFY(FPeer.Poke(0x0700, QByteArray::fromHex("be")));
        QVERIFY(WaitFor([&] {
            page->TimerTick();
            return page->List()->topLevelItemCount() == 1;
        }));
        QCOMPARE(page->Timer().interval(), 100);
        const QTreeWidgetItem *row = page->List()->topLevelItem(0);
        QCOMPARE(row->text(4) + QLatin1Char(' ') + row->text(5), QStringLiteral("BE TRUE"));
        QVERIFY(FPeer.Poke(0x0700, QByteArray::fromHex("fe")));
        QVERIFY(WaitFor([&] {
            page->TimerTick();
            return page->List()->topLevelItemCount() == 0;
        }));
        // Deleting the page must also clear the Tag and Data it left in the build's entry. The
        // build outlives the page, and the next round inspects the same entry again.
        delete page;
        QVERIFY(!build->UsedBooleans().GetItem(0)->Tag);
        QVERIFY(!build->UsedBooleans().GetItem(0)->Data);
    }
    Settings().debug.viewLocalVars = Settings().debug.viewForcedVars = false;
}

QTEST_MAIN(TestWatchWindow)
#include "tst_watchwindow.moc"
