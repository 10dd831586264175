#include "build/result/BuildResult.h"
#include "build/result/VarsInstanceDesc.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tag.h"
#include "comm/ui/FrmAddWatchVariable.h"
#include "comm/ui/FrmForce.h"
#include "comm/ui/FrmInspector.h"
#include "comm/ui/FrmWatch.h"
#include "comm/ui/WatchModel.h"
#include "comm/watch/WatchList.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/pou/IECVariables.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/ui/OnlineWindows.h"
#include "shell/ui/PageArea.h"
#include "support/BuildFixtures.h"
#include "support/IECTypes.h"
#include "support/OnlinePeer.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

const QString WatchDock = QStringLiteral("{5074BEC1-9012-4EA3-9AC3-CCABA9524308}");

TLadderSimpleBlock *Operand(TRung &rung, const QString &variable)
{
    for (TLadderBlock *block : rung.LadderBlocks)
        if (auto *simple = dynamic_cast<TLadderSimpleBlock *>(block); simple && simple->Variable == variable)
            return simple;
    return nullptr;
}

QPushButton *Button(const QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QAction *MenuAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// The workbench's online windows on the example project: Simulate starts
// k7sim (a real process, on a loopback port the test chose) and goes online
// through it; a second link of the test's own reads and writes k7sim's data
// memory. Every wait is bounded.
class TestOnlineWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void watchRowsFollowTheController();
    void ladderMarksFollowAndOnlyRungsInViewAreSupervised();
    void editorCommandsReachTheWatchAndTheDialogs();
    void forceInspectorShowsForcedInstanceVariables();
    void offlineAndOnlineAgain();
    void forcingOfflineSaysSo();
    void setValueNamesAnOfflineController();
    void aProgramTheControllerLacksIsRefused();
    void viewStyleAndGoInside();

private:
    void Simulate();
    // What the Messages and Build lists say, for a failure's report.
    QString BuildLines();
    quint32 Address(const char *name) const { return FController->GlobalDB()->FindVariable(name)->IOAddress(); }
    void Poke(quint32 address, const char *hex) { QVERIFY(FPeer.Poke(address, QByteArray::fromHex(hex))); }
    QByteArray Peek(quint32 address) { return FPeer.Peek(address, 1).toHex(); }
    // A BOOL in the controller's memory is on while its low bit is clear.
    bool BitOn(const char *name)
    {
        const QByteArray byte = FPeer.Peek(Address(name), 1);
        return !byte.isEmpty() && (byte.at(0) & 1) == 0;
    }
    QString Shown(const char *variable) const;
    TSupervisory *Supervisory() const { return FWorkbench->Form->Commands().Supervision().Supervisory(); }
    // Puts the editor's cursor on the element, as a click would.
    void Select(const TLadderBlock *block);

    std::unique_ptr<TWorkbench> FWorkbench;
    TController *FController = nullptr;
    TPOULadder *FProgram = nullptr;
    TFrmLadder *FPage = nullptr;
    TSimulatorPeer FPeer;
};

void TestOnlineWindows::initTestCase()
{
    FWorkbench = std::make_unique<TWorkbench>();
    Settings().debug.viewForcedVars = true;
    Settings().debug.viewLocalVars = true;
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    FWorkbench->Form->OpenArgument(FWorkbench->File);
    QVERIFY(FWorkbench->Project());
    FController = FWorkbench->Project()->Controllers()[0];
    FWorkbench->SelectController(FController);
    for (int i = 0; i < FController->App()->GetPOUCount() && !FProgram; ++i)
        if (auto *pou = dynamic_cast<TPOULadder *>(FController->App()->GetItem(i)); pou && pou->Kind() == kinProgram)
            FProgram = pou;
    QVERIFY(FProgram);
    // A local BOOL: an instance variable for the inspectors.
    QVERIFY(Declare(*FProgram->LocalVariables(), QStringLiteral("FLAG"), QStringLiteral("BOOL")));
    FProgram->Show();
    FPage = qobject_cast<TFrmLadder *>(FWorkbench->Form->Pages().ActiveForm());
    QVERIFY(FPage);
    Simulate();
}

void TestOnlineWindows::Simulate()
{
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY2(FController->IsSimulating(), qPrintable(BuildLines()));
    QVERIFY(FController->IsOnline());
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
}

QString TestOnlineWindows::BuildLines()
{
    QStringList lines;
    for (const TMessageList list : {TMessageList::Messages, TMessageList::Build}) {
        TMessageLines &shown = FWorkbench->Form->Board().Lines(list);
        for (int row = 0; row < shown.Count(); ++row)
            lines << shown.Text(row);
    }
    return lines.join(QLatin1Char('\n'));
}

void TestOnlineWindows::cleanupTestCase()
{
    if (FController && FController->IsSimulating())
        FWorkbench->Trigger("ActionSimulate");
    FPeer.Stop();
    FWorkbench.reset();
    Settings().debug.viewForcedVars = false;
    Settings().debug.viewLocalVars = false;
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

QString TestOnlineWindows::Shown(const char *variable) const
{
    TWatchController *group = FWorkbench->Project()->WatchList().FindControllerNode(FController);
    TWatchVariable *row = group ? group->Find(QLatin1String(variable)) : nullptr;
    return row ? FWorkbench->Form->Watch().Model()->IndexOf(row, 1).data().toString() : QStringLiteral("<none>");
}

void TestOnlineWindows::Select(const TLadderBlock *block)
{
    QPoint centre;
    for (const TViewRung &drawn : FPage->Editor().View().Rungs)
        if (drawn.Rung->LadderBlocks.IndexOf(block) >= 0)
            centre = drawn.Geometry.DrawRect(block).center();
    FPage->Editing().SelectByPosition(centre.x(), centre.y());
    QCOMPARE(FProgram->Cursor.FLadderBlock, block);
}

void TestOnlineWindows::watchRowsFollowTheController()
{
    TFrmWatch &watch = FWorkbench->Form->Watch();
    // Going online showed the panel and gave the controller its node.
    QVERIFY(!FWorkbench->Form->Dock(WatchDock)->isHidden());
    QVERIFY(FWorkbench->Project()->WatchList().FindControllerNode(FController));

    // "Add Variable" with a repeat count of 4 through the add dialog.
    QString refusal;
    FWorkbench->Dialogs.FillModal([&refusal](QObject &dialog) {
        auto &add = static_cast<TFrmAddWatchVariable &>(dialog);
        add.VariableEdit()->setText(QStringLiteral("%I0.0"));
        add.CountEdit()->setText(QStringLiteral("abc"));
        refusal = add.Add();
        add.VariableEdit()->setText(QStringLiteral("%I0.0"));
        add.CountEdit()->setText(QStringLiteral("4"));
        add.Add();
        return int(QDialog::Accepted);
    });
    watch.Tree()->setCurrentIndex(QModelIndex());
    std::unique_ptr<QMenu> menu(watch.BuildPopup());
    MenuAction(menu.get(), QStringLiteral("Add Variable"))->trigger();
    QCOMPARE(refusal, QStringLiteral("Invalid Repeat Count value"));
    const char *inputs[] = {"%I0.0", "%I0.1", "%I0.2", "%I0.3"};
    for (int i = 0; i < 4; ++i) {
        Poke(Address(inputs[i]), i % 2 ? "ff" : "fe");
        const QString expected = i % 2 ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        QVERIFY2(WaitFor([&] { return Shown(inputs[i]) == expected; }), qPrintable(Shown(inputs[i])));
    }
    Poke(Address("%I0.0"), "ff");
    QVERIFY(WaitFor([&] { return Shown("%I0.0") == QLatin1String("FALSE"); }));
}

void TestOnlineWindows::ladderMarksFollowAndOnlyRungsInViewAreSupervised()
{
    // The inspector pages came in front when going online; the ladder page
    // in front again has its rungs supervised.
    FWorkbench->Form->Pages().ShowTabForm(FPage);
    QCOMPARE(Supervisory()->VisiblePOU(), static_cast<TPOU *>(FProgram));
    TRung &latch = *FProgram->Rungs.Items(0);
    TLadderSimpleBlock *start = Operand(latch, QStringLiteral("%MX1"));
    QVERIFY(start && start->FTag);

    // The contact's drawing follows the controller: the supervision's
    // notice repaints the operands.
    auto picture = [&] { return FPage->Editor().Picture().copy(FPage->Editor().Geometry(&latch).DrawRect(start)); };
    Poke(Address("%MX1"), "ff");
    QVERIFY(WaitFor([&] { return start->FTag->ToString() == QLatin1String("FALSE"); }));
    QTest::qWait(300);
    const QImage off = picture();
    Poke(Address("%MX1"), "fe");
    QVERIFY(WaitFor([&] { return picture() != off; }));
    Poke(Address("%MX1"), "ff");
    QVERIFY(WaitFor([&] { return picture() == off; }));

    // A code area as tall as the first rung supervises its operands alone;
    // scrolling down moves the supervision to the rungs that come in view.
    const size_t all = FProgram->VisibleVariables().size();
    const int rows = latch.Height + 1;
    const QList<int> sizes = FPage->Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    FPage->Splitter1->setSizes({total - rows * FProgram->Stepy, rows * FProgram->Stepy});
    QVERIFY(WaitFor([&] { return FProgram->VisibleVariables().size() < all; }));
    QVERIFY2(start->FTag, "the first rung stays in view");
    TLadderSimpleBlock *later = Operand(*FProgram->Rungs.Items(2), QStringLiteral("Running"));
    QVERIFY(later && !later->FTag);
    FPage->SbVertical->setValue(FPage->SbVertical->value() + latch.Height + 2);
    QVERIFY(WaitFor([&] { return !start->FTag; }));
    QVERIFY(!FProgram->VisibleVariables().empty());
    FPage->SbVertical->setValue(0);
    FPage->Splitter1->setSizes(sizes);
    QVERIFY(WaitFor([&] { return FProgram->VisibleVariables().size() == all; }));
}

void TestOnlineWindows::editorCommandsReachTheWatchAndTheDialogs()
{
    FWorkbench->Form->Pages().ShowTabForm(FPage);
    TRung &latch = *FProgram->Rungs.Items(0);
    TLadderSimpleBlock *start = Operand(latch, QStringLiteral("%MX1"));
    TLadderSimpleBlock *stop = Operand(latch, QStringLiteral("%MX2"));
    QVERIFY(start && stop);

    // "Add To Watch" on the contact: a row that follows the controller.
    Select(start);
    FPage->PreparePopup();
    QVERIFY(FPage->MenuItem(QStringLiteral("AddToWatch1"))->isVisible());
    FPage->MenuItem(QStringLiteral("AddToWatch1"))->trigger();
    // The start turns the latch on, which starts the timer behind it.
    QVERIFY(!BitOn("%MX4"));
    QElapsedTimer started;
    started.start();
    Poke(Address("%MX1"), "fe");
    QVERIFY2(WaitFor([&] { return Shown("%MX1") == QLatin1String("TRUE"); }), qPrintable(Shown("%MX1")));

    // "Force...": the force dialog opens on the global variable; Force TRUE
    // reaches the controller's memory and the watch row.
    Poke(Address("%MX1"), "ff");
    QString variable;
    bool global = false;
    FWorkbench->Dialogs.FillModal([&](QObject &dialog) {
        auto &force = static_cast<TFrmForce &>(dialog);
        variable = force.Chooser()->VariableEdit()->text();
        global = force.Chooser()->GetController() == FController && !force.Chooser()->GetPou();
        force.ForceVariable(fosOn);
        return int(QDialog::Accepted);
    });
    FPage->MenuItem(QStringLiteral("Force1"))->trigger();
    QCOMPARE(variable, QStringLiteral("%MX1"));
    QVERIFY(global);
    QVERIFY(WaitFor([&] { return Peek(Address("%MX1")) == "be"; }));
    QVERIFY2(WaitFor([&] { return Shown("%MX1") == QLatin1String("TRUE(f)"); }), qPrintable(Shown("%MX1")));
    // The simulator runs the program: the forced start turns the latch's
    // coil "Running" on in the ladder.
    TLadderSimpleBlock *running = Operand(latch, QStringLiteral("Running"));
    QVERIFY(running && running->FTag);
    // A scan and a supervision pass both have to come round: on a loaded
    // machine that can take longer than the usual bound.
    QVERIFY2(WaitFor([&] { return running->FTag->ToString() == QLatin1String("TRUE"); }, 20000),
             qPrintable(running->FTag->ToString()));
    // The timer behind the latch: its Q (%MX4) follows once its PT of 5 s
    // has run on the simulator's clock, never sooner.
    QVERIFY(WaitFor([&] { return BitOn("%MX4"); }, 30000));
    QVERIFY2(started.elapsed() >= 4900, qPrintable(QString::number(started.elapsed())));
    // Released from the dialog shown: "Reseting..." until the supervision's
    // notice says the force is gone.
    TFrmForce &force = FWorkbench->Form->ForceDialog();
    force.show();
    {
        // Held, the supervision cannot drop the released entry before the
        // row is read (it may be that quick on a busy machine).
        QMutexLocker hold(&Supervisory()->Session(FController)->ForcedTags()->Semaphore());
        QCOMPARE(force.ForceVariable(fosNone), QString());
        QCOMPARE(force.ForcedList()->topLevelItemCount(), 1);
        QCOMPARE(force.ForcedList()->topLevelItem(0)->text(1), QStringLiteral("Reseting..."));
    }
    QVERIFY(WaitFor([&] { return force.ForcedList()->topLevelItemCount() == 0; }));
    force.hide();

    // "Set Value..." on the other contact: Apply twice leaves the second value.
    Select(stop);
    FWorkbench->Dialogs.FillModal([&](QObject &dialog) {
        auto &set = static_cast<TFrmSetSupervisionValue &>(dialog);
        variable = set.Chooser()->VariableEdit()->text();
        set.ValueEdit()->setText(QStringLiteral("TRUE"));
        set.Apply();
        set.ValueEdit()->setText(QStringLiteral("FALSE"));
        set.Apply();
        return int(QDialog::Accepted);
    });
    FPage->MenuItem(QStringLiteral("SetValue1"))->trigger();
    QCOMPARE(variable, QStringLiteral("%MX2"));
    QVERIFY(WaitFor([&] { return Peek(Address("%MX2")) == "ff"; }));

    // Alt+F2 forces the contact's variable TRUE at once, Alt+F3 FALSE, and
    // Alt+F4 releases every force.
    Select(start);
    FPage->CodeArea()->setFocus();
    auto forces = [this] {
        TForcedTags *forced = Supervisory()->Session(FController)->ForcedTags();
        QMutexLocker lock(&forced->Semaphore());
        return forced->Count();
    };
    QVERIFY(FPage->FormKeyDown(Qt::Key_F2, Qt::AltModifier));
    QVERIFY(WaitFor([&] { return Peek(Address("%MX1")) == "be"; }));
    QVERIFY(FPage->FormKeyDown(Qt::Key_F3, Qt::AltModifier));
    QVERIFY(WaitFor([&] { return Peek(Address("%MX1")) == "bf"; }));
    QCOMPARE(forces(), 1);
    QVERIFY(FPage->FormKeyDown(Qt::Key_F4, Qt::AltModifier));
    QVERIFY(WaitFor([&] { return forces() == 0; }));
    QCOMPARE(Peek(Address("%MX1")), QByteArray("ff"));

    // Window managers keep Alt+F4 to close the window: Ctrl+Shift+F4, typed
    // as a keyboard types it, and the online menu's entry release too.
    QApplication::setActiveWindow(FWorkbench->Form.get());
    QVERIFY(QTest::qWaitForWindowActive(FWorkbench->Form.get()));
    FPage->CodeArea()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), FPage->CodeArea());
    QVERIFY(FPage->FormKeyDown(Qt::Key_F2, Qt::AltModifier));
    QVERIFY(WaitFor([&] { return forces() == 1; }));
    QTest::keyClick(FWorkbench->Form->windowHandle(), Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(WaitFor([&] { return forces() == 0; }));
    QVERIFY(FPage->FormKeyDown(Qt::Key_F2, Qt::AltModifier));
    QVERIFY(WaitFor([&] { return forces() == 1; }));
    QAction *release = FPage->MenuItem(QStringLiteral("ReleaseForces1"));
    QVERIFY(FPage->PreparePopup()->actions().contains(release) && release->isVisible());
    release->trigger();
    QVERIFY(WaitFor([&] { return forces() == 0; }));
}

void TestOnlineWindows::forceInspectorShowsForcedInstanceVariables()
{
    const QList<TFrmInspector *> pages = FWorkbench->Form->Online().Inspectors();
    QCOMPARE(pages.size(), 2);
    TFrmInspector *forced = pages[0]->objectName() == QLatin1String("FrmInspectForce") ? pages[0] : pages[1];
    QVERIFY(FController->LastBuild());
    TVarsInstanceDesc *descriptors = &FController->LastBuild()->UsedBooleans();
    TVarInstanceDesc *flag = nullptr;
    for (int i = 0; i < descriptors->Count() && !flag; ++i)
        if (const TIECReference *reference = descriptors->GetItem(i)->Reference;
            reference && reference->VarType() == ivtSingle && reference->ElementaryDataType() == edtBool)
            flag = descriptors->GetItem(i);
    QVERIFY(flag && flag->Tag);
    auto row = [&]() -> QTreeWidgetItem * {
        for (int i = 0; i < forced->List()->topLevelItemCount(); ++i)
            if (forced->List()->topLevelItem(i)->text(1) == flag->Name)
                return forced->List()->topLevelItem(i);
        return nullptr;
    };
    Poke(flag->Address, "be");
    QVERIFY(WaitFor([&] { return row(); }, 10000));
    QCOMPARE(row()->text(4) + QLatin1Char(' ') + row()->text(5), QStringLiteral("BE TRUE"));
    Poke(flag->Address, "fe");
    QVERIFY(WaitFor([&] { return !row(); }));
}

void TestOnlineWindows::offlineAndOnlineAgain()
{
    // Stopping the simulation takes the controller offline: "????" in the
    // watch, the inspector pages closed, the ladder operands without tags.
    FWorkbench->Form->Pages().ShowTabForm(FPage);
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsOnline());
    QCOMPARE(Shown("%I0.1"), QStringLiteral("????"));
    // The controller's line says why.
    const auto controllerLine = [&] {
        const TWatchModel &model = *FWorkbench->Form->Watch().Model();
        return model.IndexOf(FWorkbench->Project()->WatchList().FindControllerNode(FController))
            .siblingAtColumn(1)
            .data()
            .toString();
    };
    QCOMPARE(controllerLine(), QStringLiteral("Offline"));
    QVERIFY(FWorkbench->Form->Online().Inspectors().isEmpty());
    QVERIFY(FProgram->VisibleVariables().empty());
    QVERIFY(!Operand(*FProgram->Rungs.Items(0), QStringLiteral("%MX1"))->FTag);

    // Online again: the watched variables show values without re-adding;
    // the inspector pages open anew without stale rows.
    Simulate();
    Poke(Address("%I0.1"), "fe");
    QVERIFY2(WaitFor([&] { return Shown("%I0.1") == QLatin1String("TRUE"); }), qPrintable(Shown("%I0.1")));
    QCOMPARE(controllerLine(), QString());
    QCOMPARE(FWorkbench->Form->Online().Inspectors().size(), 2);
    for (TFrmInspector *page : FWorkbench->Form->Online().Inspectors())
        if (page->objectName() == QLatin1String("FrmInspectForce"))
            QCOMPARE(page->List()->topLevelItemCount(), 0);
}

// The watch offers "Force" on a BOOL row while its controller is offline:
// the dialog's buttons say that forcing needs the controller online, and
// queue nothing. They dropped the force without a word, the list stayed
// empty and the variable was not forced once the controller was online.
void TestOnlineWindows::forcingOfflineSaysSo()
{
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsOnline());
    TFrmWatch &watch = FWorkbench->Form->Watch();
    TWatchVariable *row = FWorkbench->Project()->WatchList().FindControllerNode(FController)->Find("%MX1");
    QVERIFY(row);
    watch.Tree()->setCurrentIndex(watch.Model()->IndexOf(row, 0));
    const QStringList pressed = {QStringLiteral("Force TRUE"), QStringLiteral("Force FALSE"),
                                 QStringLiteral("Reset Force")};
    int rows = -1;
    FWorkbench->Dialogs.Shown.clear();
    FWorkbench->Dialogs.FillModal([&](QObject &dialog) {
        auto &force = static_cast<TFrmForce &>(dialog);
        for (const QString &text : pressed)
            if (QPushButton *button = Button(force, text))
                button->click();
        rows = force.ForcedList()->topLevelItemCount();
        return int(QDialog::Accepted);
    });
    std::unique_ptr<QMenu> menu(watch.BuildPopup());
    QAction *force = MenuAction(menu.get(), QStringLiteral("Force"));
    QVERIFY(force);
    force->trigger();
    const QStringList shown = FWorkbench->Dialogs.Texts();
    // Online again before anything is compared: the tests after this one
    // start online.
    Simulate();
    const QString offline = FController->Name() + QStringLiteral(" is offline: go online or simulate it to force its "
                                                                 "variables.");
    QCOMPARE(shown, QStringList{QStringLiteral("TFrmForce")} + QStringList(pressed.size(), offline));
    QCOMPARE(rows, 0);
}

// The editors' Set Value writes to the controller chosen in its list: one
// that is offline is named, and the dialog stays open. OK closed it and the
// value was dropped without a word.
void TestOnlineWindows::setValueNamesAnOfflineController()
{
    TController *other = FWorkbench->Project()->Controllers()[1];
    QVERIFY(!other->IsOnline());
    FWorkbench->Form->Pages().ShowTabForm(FPage);
    Select(Operand(*FProgram->Rungs.Items(0), QStringLiteral("%MX1")));
    FPage->PreparePopup();
    bool accepted = true;
    FWorkbench->Dialogs.Shown.clear();
    FWorkbench->Dialogs.FillModal([&](QObject &dialog) {
        auto &set = static_cast<TFrmSetSupervisionValue &>(dialog);
        set.Chooser()->SelectController(other);
        set.Chooser()->SelectPou(nullptr);
        set.Chooser()->VariableEdit()->setText(QStringLiteral("%MX1"));
        set.ValueEdit()->setText(QStringLiteral("TRUE"));
        Button(set, QStringLiteral("OK"))->click();
        accepted = set.result() == QDialog::Accepted;
        return set.result();
    });
    FPage->MenuItem(QStringLiteral("SetValue1"))->trigger();
    QCOMPARE(
        FWorkbench->Dialogs.Texts(),
        (QStringList{QStringLiteral("TFrmSetSupervisionValue"),
                     other->Name() + QStringLiteral(" is offline: go online or simulate it to set its variables.")}));
    QVERIFY(!accepted);
}

// A program added while the controller runs has no place in its memory
// until it is downloaded: forcing or setting one of its variables is
// refused as for a block without an instance. The dialogs forced and wrote
// whatever byte the unplaced variable's address named.
void TestOnlineWindows::aProgramTheControllerLacksIsRefused()
{
    QVERIFY(FController->IsOnline());
    TPOU *added = FController->App()->AddPOU(kinProgram, lagLadder, false);
    QVERIFY(added);
    QVERIFY(Declare(*added->LocalVariables(), QStringLiteral("FRESH"), QStringLiteral("BOOL")));
    TFrmForce &force = FWorkbench->Form->ForceDialog();
    force.Initialize();
    force.SelectController(FController);
    force.SelectPou(added);
    force.SetVariableText(QStringLiteral("FRESH"));
    const QString forcing = force.ForceVariable(fosOn);
    int forces = -1;
    {
        TForcedTags *forced = Supervisory()->Session(FController)->ForcedTags();
        QMutexLocker lock(&forced->Semaphore());
        forces = forced->Count();
    }
    QString setting;
    {
        TFrmSetSupervisionValue set(FWorkbench->Project(), Supervisory());
        set.Chooser()->SelectController(FController);
        set.Chooser()->SelectPou(added);
        set.Chooser()->VariableEdit()->setText(QStringLiteral("FRESH"));
        set.ValueEdit()->setText(QStringLiteral("TRUE"));
        setting = set.Apply();
    }
    // Gone before anything is compared: the tests after this one build the
    // application without it.
    FWorkbench->Project()->DeletePou(FController, added);
    QCOMPARE(forcing, QStringLiteral("Pou instance not found."));
    QCOMPARE(forces, 0);
    QCOMPARE(setting, QStringLiteral("Pou instance not found."));
}

// Online again after editing offline: an ADD box on INT locals shows its
// pin in hexadecimal; "Go Inside" on the user block's box opens its editor
// on that instance's data, and refuses a system block.
void TestOnlineWindows::viewStyleAndGoInside()
{
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsOnline());
    // The function block reads a local of its own, which only the instance
    // holds.
    auto *block = dynamic_cast<TPOULadder *>(FController->App()->Find(QStringLiteral("FunctionBlock1")));
    QVERIFY(block);
    QVERIFY(Declare(*block->LocalVariables(), QStringLiteral("INNER"), QStringLiteral("BOOL")));
    TLadderSimpleBlock *inner = Operand(*block->Rungs.Items(0), QStringLiteral("%MX1"));
    QVERIFY(inner);
    inner->Variable = QStringLiteral("INNER");
    // A last rung of the program adds 1 to COUNT into TOTAL.
    QVERIFY(Declare(*FProgram->LocalVariables(), QStringLiteral("COUNT"), QStringLiteral("INT")));
    QVERIFY(Declare(*FProgram->LocalVariables(), QStringLiteral("TOTAL"), QStringLiteral("INT")));
    TLadderFunction *add =
        AddFunction(*FProgram, QStringLiteral("ADD"), {{"EN", "Running"}, {"IN1", "COUNT"}, {"IN2", "1"}},
                    {{"ENO", "%MX36"}, {"OUT", "TOTAL"}});
    QVERIFY(add);
    FProgram->SetModified(true);
    FPage->Repaint();
    Simulate();
    // The new rung in view, where the supervision reads its operands.
    FWorkbench->Form->Pages().ShowTabForm(FPage);
    FPage->SbVertical->setValue(FPage->SbVertical->maximum());

    // "Hexadecimal" on the IN1 pin: COUNT as 16#.
    TLadderConnector *count = add->Connectors.Find(QStringLiteral("IN1"));
    FProgram->SetCurrentRung(FProgram->Rungs.Items(FProgram->Rungs.Count() - 1));
    FProgram->Cursor.FLadderBlock = add;
    FPage->Editing().FCurrentConnector = count;
    QVERIFY(WaitFor([&] { return count->FTag != nullptr; }, 10000));
    const TInspectedDataBlocks &inspected = Supervisory()->Session(FController)->InspectedDataBlocks();
    const quint32 address = inspected.Of(*FProgram).AddressOf(*FProgram->FindLocalVariable(QStringLiteral("COUNT")));
    Poke(address, "ff00");
    FPage->PreparePopup();
    QVERIFY(FPage->MenuItem(QStringLiteral("ViewStyle1"))->isVisible());
    FPage->MenuItem(QStringLiteral("Hexadecimal1"))->trigger();
    QVERIFY2(WaitFor([&] { return count->FTag && count->FTag->ToString() == QLatin1String("16#00FF"); }),
             qPrintable(count->FTag ? count->FTag->ToString() : QStringLiteral("<no tag>")));
    FPage->Editing().FCurrentConnector = nullptr;

    // "Go Inside" on Motor: FunctionBlock1's editor on Motor's data.
    TLadderComplexBlock *motor = nullptr;
    TLadderComplexBlock *delay = nullptr;
    TRung *motorRung = nullptr;
    TRung *delayRung = nullptr;
    for (int r = 0; r < FProgram->Rungs.Count(); ++r)
        for (TLadderBlock *element : FProgram->Rungs.Items(r)->LadderBlocks)
            if (auto *box = dynamic_cast<TLadderComplexBlock *>(element); box && box->Name == block->Name()) {
                motor = box;
                motorRung = FProgram->Rungs.Items(r);
            } else if (box && box->Name == QLatin1String("TON")) {
                delay = box;
                delayRung = FProgram->Rungs.Items(r);
            }
    QVERIFY(motor && delay);
    FProgram->SetCurrentRung(motorRung);
    FProgram->Cursor.FLadderBlock = motor;
    FPage->PreparePopup();
    QVERIFY(FPage->MenuItem(QStringLiteral("GoInside1"))->isVisible());
    FWorkbench->Dialogs.Shown.clear();
    FPage->MenuItem(QStringLiteral("GoInside1"))->trigger();
    QCOMPARE(FWorkbench->Dialogs.Texts(), QStringList());
    auto *inside = qobject_cast<TFrmLadder *>(FWorkbench->Form->Pages().ActiveForm());
    QVERIFY(inside);
    QCOMPARE(&inside->Pou(), static_cast<TPOU *>(block));
    const TDataBlockLayout motorBlock = inspected.Of(*block);
    QVERIFY(motorBlock.DataBlockAddress() != 0);
    const quint32 innerAddress = motorBlock.AddressOf(*block->FindLocalVariable(QStringLiteral("INNER")));
    QVERIFY(innerAddress >= motorBlock.DataBlockAddress());
    Poke(innerAddress, "fe");
    QVERIFY2(WaitFor([&] { return inner->FTag && inner->FTag->ToString() == QLatin1String("TRUE"); }, 10000),
             qPrintable(inner->FTag ? inner->FTag->ToString() : QStringLiteral("<no tag>")));
    Poke(innerAddress, "ff");
    QVERIFY(WaitFor([&] { return inner->FTag && inner->FTag->ToString() == QLatin1String("FALSE"); }, 10000));

    // On Delay, a timer of the system library, the item is hidden; run
    // anyway it refuses and leaves the page shown.
    FWorkbench->Form->Pages().ShowTabForm(FPage);
    FProgram->SetCurrentRung(delayRung);
    FProgram->Cursor.FLadderBlock = delay;
    FPage->PreparePopup();
    QVERIFY(!FPage->MenuItem(QStringLiteral("GoInside1"))->isVisible());
    FPage->MenuItem(QStringLiteral("GoInside1"))->trigger();
    QCOMPARE(FWorkbench->Dialogs.Texts(), QStringList{QStringLiteral("System blocks can't be inspected.")});
    QCOMPARE(FWorkbench->Form->Pages().ActiveForm(), static_cast<QWidget *>(FPage));
}

QTEST_MAIN(TestOnlineWindows)
#include "tst_onlinewindows.moc"
