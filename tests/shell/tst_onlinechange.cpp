// An online change of a running simulation, made as a user makes it: the
// main window simulates the controller in k7sim, online programming is
// enabled, a rung is edited with the ladder editor's keys, the change goes
// into the running program and is confirmed or cancelled. k7sim's memory
// shows the outputs following the rung and a counter running on.
#include "comm/graphs/Graphs.h"
#include "comm/ui/FrmCommWindow.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/FrmLadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ControllerCommands.h"
#include "support/BuildFixtures.h"
#include "support/LadderBuild.h"
#include "support/ManualClock.h"
#include "support/OnlinePeer.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

using namespace K7Test;

namespace {

// The rung the change edits (%MX40 drives %MX41) and a counter of the
// 100 ms clock whose value lands in %MW30.
void AddChangedRungs(TProject &project)
{
    TPOULadder &program = *LadderPou(project, QStringLiteral("Program0"));
    AddInstance(program, QStringLiteral("CTU"), QStringLiteral("Ticks"), 1,
                {{"CU", "CLOCK_100MS"}, {"R", "%MX50"}, {"PV", "30000"}}, {{"Q", "%MX51"}, {"CV", "%MW30"}});
    TRung *follow = program.Rungs.Add();
    LinkSeries(AddContact(follow->LadderBlocks, QStringLiteral("%MX40")),
               AddCoil(follow->LadderBlocks, QStringLiteral("%MX41")));
}

// The rung as text: each element's kind and operand, sorted.
QString Elements(const TRung &rung)
{
    QStringList elements;
    for (const TLadderBlock *block : rung.LadderBlocks) {
        if (const auto *contact = dynamic_cast<const TLadderContact *>(block))
            elements << (contact->ContactStyle == csClosedContact ? QStringLiteral("/") : QString()) +
                            contact->Variable;
        else if (const auto *coil = dynamic_cast<const TLadderCoil *>(block))
            elements << QStringLiteral("(") + coil->Variable + QStringLiteral(")");
    }
    elements.sort();
    return elements.join(QLatin1Char(' '));
}

TRung &LastRung(TProject &project)
{
    TPOULadder &program = *LadderPou(project, QStringLiteral("Program0"));
    return *program.Rungs.Items(program.Rungs.Count() - 1);
}

// Waits in the download window until the transfer is over; its last
// status line.
void FillDownloadWindow(TScriptedDialogs &dialogs, QString &status)
{
    dialogs.FillModal([&status](QObject &dialog) {
        auto &window = static_cast<TFrmCommWindow &>(dialog);
        WaitFor(
            [&window] {
                return window.Status().contains(QStringLiteral("sucessfull")) ||
                       window.Status().contains(QStringLiteral("fail"));
            },
            30000);
        status = window.Status();
        return int(QDialog::Accepted);
    });
}

} // namespace

class TestOnlineChange : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changeWhileRunning_data();
    void changeWhileRunning();
    void aCancelKeepsTheConfirmedChange_data();
    void aCancelKeepsTheConfirmedChange();
    void closingAsksBeforeTheSimulationStops_data();
    void closingAsksBeforeTheSimulationStops();
    void theProjectKeptHoldsTheConfirmedChange();

private:
    // The project with the changed rungs opened from its file and
    // simulated, the test's peer attached to the simulator; its controller.
    TController *OpenAndSimulate(const QString &file);
    // Enables online programming, gives the last rung's contact that
    // operand with the editor's keys and downloads the change.
    void ChangeContact(TFrmLadder &editor, const QString &operand);
    quint32 Address(const char *name) const
    {
        return FWorkbench->Project()->Controllers()[0]->GlobalDB()->FindVariable(QLatin1String(name))->IOAddress();
    }
    QByteArray Bit(const char *name) { return FPeer.Peek(Address(name), 1).toHex(); }
    bool Set(const char *name, bool value)
    {
        return FPeer.Poke(Address(name), QByteArray(1, char(value ? 0xFE : 0xFF)));
    }
    int Counter()
    {
        const QByteArray bytes = FPeer.Peek(Address("%MW30"), 2);
        return bytes.size() == 2 ? quint8(bytes[0]) | quint8(bytes[1]) << 8 : -1;
    }
    // The inputs given, the output reaches the value at a next scan.
    bool Follows(std::initializer_list<std::pair<const char *, bool>> inputs, const char *output, bool value)
    {
        for (const auto &[name, state] : inputs)
            if (!Set(name, state))
                return false;
        return WaitFor([&] { return Bit(output) == (value ? "fe" : "ff"); }, 20000);
    }
    TFrmLadder *ShowProgram();
    void Type(TFrmLadder &editor, int key, const QString &operand);
    QString MessageLines()
    {
        QStringList lines;
        TMessageLines &shown = FWorkbench->Form->Board().Lines(TMessageList::Messages);
        for (int row = 0; row < shown.Count(); ++row)
            lines << shown.Text(row);
        return lines.join(QLatin1Char('|'));
    }
    // The operand typed into the open operand editor, then Return.
    void Enter(TFrmLadder &editor, const QString &operand);
    // A double click on the element's operand, as the window system
    // delivers it (a click, then the double click); the modal dialog it
    // opened (their classes), if any.
    QString DoubleClick(TFrmLadder &editor, const TRung &rung, const TLadderBlock *block);

    TManualClock FClock;
    std::unique_ptr<TWorkbench> FWorkbench;
    TSimulatorPeer FPeer;
};

void TestOnlineChange::init()
{
    FWorkbench = std::make_unique<TWorkbench>();
    // After the workbench, whose start reads the settings anew.
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
}

void TestOnlineChange::cleanup()
{
    if (FWorkbench && FWorkbench->Project())
        for (int i = 0; i < FWorkbench->Project()->Controllers().Count(); ++i)
            if (FWorkbench->Project()->Controllers()[i]->IsSimulating())
                FWorkbench->Trigger("ActionSimulate");
    FPeer.Stop();
    FWorkbench.reset();
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

TFrmLadder *TestOnlineChange::ShowProgram()
{
    TPOU *program = FWorkbench->Project()->Controllers()[0]->App()->Find(QStringLiteral("Program0"));
    program->Show();
    auto *editor = FWorkbench->Form->ActiveLadderForm();
    if (!editor)
        return nullptr;
    QApplication::setActiveWindow(FWorkbench->Form.get());
    editor->CodeArea()->setFocus();
    return QTest::qWaitFor([&] { return editor->CodeArea()->hasFocus(); }) ? editor : nullptr;
}

// A key of the editor that opens the operand editor, then the operand typed
// there and Return, into whatever widget has the focus.
void TestOnlineChange::Type(TFrmLadder &editor, int key, const QString &operand)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    FClock.Pass(200); // past the editor's opening guard
    Enter(editor, operand);
}

void TestOnlineChange::Enter(TFrmLadder &editor, const QString &operand)
{
    QVERIFY2(QTest::qWaitFor([&] { return editor.EditParam->isVisible(); }),
             qPrintable(QStringLiteral("no operand editor for %1; %2").arg(operand, MessageLines())));
    QLineEdit *edit = editor.EditParam->Edit();
    edit->selectAll();
    QTest::keyClicks(edit, operand);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!editor.EditParam->isVisible());
}

QString TestOnlineChange::DoubleClick(TFrmLadder &editor, const TRung &rung, const TLadderBlock *block)
{
    FWorkbench->Dialogs.Shown.clear();
    FClock.Pass(1000); // past the guard of an earlier edit
    const QPoint at = editor.Editor().Geometry(&rung).OperandRect(block).center();
    QTest::mouseClick(editor.CodeArea(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(editor.CodeArea(), Qt::LeftButton, {}, at);
    FClock.Pass(200); // past the operand editor's opening guard
    QStringList modals;
    for (const TScriptedDialogs::TShown &shown : FWorkbench->Dialogs.Shown)
        if (shown.kind == QLatin1String("modal"))
            modals << shown.text;
    return modals.join(QLatin1Char('|'));
}

void TestOnlineChange::changeWhileRunning_data()
{
    QTest::addColumn<bool>("confirm");
    // The operand changed by a double click, the coil added on a new
    // branch; else by Enter, the coil after the first.
    QTest::addColumn<bool>("mouse");
    QTest::newRow("confirmed") << true << false;
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("confirmed, by mouse, coil on a new branch") << true << true;
}

void TestOnlineChange::changeWhileRunning()
{
    QFETCH(bool, confirm);
    QFETCH(bool, mouse);
    TWorkbench &w = *FWorkbench;
    const QString file = w.Documents.FilePath(QStringLiteral("line/line.qrj"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteGoodProject(file, AddChangedRungs);
    w.Form->OpenArgument(file);
    TController *c = w.Project()->Controllers()[0];
    w.SelectController(c);

    w.Trigger("ActionSimulate");
    QVERIFY2(c->IsSimulating() && c->IsOnline(), qPrintable(w.Dialogs.Texts().join(QLatin1Char('|'))));
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    QVERIFY(Follows({{"%MX40", true}}, "%MX41", true));
    QVERIFY2(WaitFor([&] { return Counter() > 0; }, 20000), qPrintable(QString::number(Counter())));

    TFrmLadder *editor = ShowProgram();
    QVERIFY(editor);
    TRung &rung = LastRung(*w.Project());
    TPOULadder &program = *LadderPou(*w.Project(), QStringLiteral("Program0"));
    const auto find = [&rung](TLadderBlockStyle style) {
        for (TLadderBlock *block : rung.LadderBlocks)
            if (block->Style() == style)
                return block;
        return static_cast<TLadderBlock *>(nullptr);
    };
    if (mouse) {
        // Watching, a double click sets the operand's value.
        QCOMPARE(DoubleClick(*editor, rung, find(lbsContact)), QStringLiteral("TFrmSetSupervisionValue"));
        QVERIFY(!editor->EditParam->isVisible());
    }

    w.Dialogs.Shown.clear();
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts(), QStringList{});
    QVERIFY(c->IsProgrammingOnline());
    QVERIFY(c->IsSimulating());

    // The rung's contact gets another operand, a closed contact goes in
    // after it and a second coil after the first, or on a new branch
    // under it.
    QVERIFY(ShowProgram() == editor);
    program.Position(&rung, find(lbsContact));
    if (mouse) {
        // Programming online, a double click edits the operand.
        QCOMPARE(DoubleClick(*editor, rung, find(lbsContact)), QString());
        Enter(*editor, QStringLiteral("%MX44"));
    } else
        Type(*editor, Qt::Key_Return, QStringLiteral("%MX44"));
    Type(*editor, Qt::Key_F, QStringLiteral("%MX45"));
    TLadderBlock *first = find(lbsCoil);
    program.Position(&rung, first);
    if (mouse)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_BracketLeft);
    Type(*editor, Qt::Key_K, QStringLiteral("%MX46"));
    if (mouse) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_BracketRight);
        // The new coil hangs under the first and joins at its right end.
        const TLadderBlock *added = first->FLeftToBlock;
        QVERIFY(added && added->Style() == lbsCoil);
        QCOMPARE(first->FRightFromBlock, added);
        QVERIFY(!rung.HasOpenParallel());
    }
    const QString changed = QStringLiteral("%MX44 (%MX41) (%MX46) /%MX45");
    QCOMPARE(Elements(rung), changed);
    // The edited and added elements are watched as the others: their
    // values show.
    for (const char *operand : {"%MX44", "%MX45", "%MX46"})
        QVERIFY2(WaitFor(
                     [&] {
                         for (const TLadderBlock *block : rung.LadderBlocks)
                             if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(block);
                                 simple && simple->Variable == QLatin1String(operand))
                                 return simple->FTag != nullptr;
                         return false;
                     },
                     10000),
                 operand);

    QString status;
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownloadOnline");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    QVERIFY(c->IsSimulating());
    QVERIFY(c->DownloadedOnline());
    // The new rung runs: %MX40 no longer matters, %MX44 and not %MX45 do,
    // and the new coil follows; the counter runs on.
    const int before = Counter();
    QVERIFY(Follows({{"%MX44", false}, {"%MX45", false}}, "%MX41", false));
    QVERIFY(Follows({{"%MX44", true}}, "%MX46", true));
    QCOMPARE(Bit("%MX41"), QByteArray("fe"));
    QVERIFY(Follows({{"%MX45", true}}, "%MX41", false));
    QVERIFY2(WaitFor([&] { return Counter() > before + 2; }, 20000),
             qPrintable(QStringLiteral("%1 then %2").arg(before).arg(Counter())));

    w.Dialogs.Shown.clear();
    if (confirm) {
        w.Trigger("ActionConfirmOnline");
        QCOMPARE(w.Dialogs.Texts(), QStringList{QStringLiteral("Saving OK")});
        QVERIFY(!c->IsProgrammingOnline());
        QVERIFY(c->IsSimulating());
        QVERIFY(Follows({{"%MX45", false}}, "%MX41", true));
        w.Trigger("ActionSaveAll");
        // Opened again from its file, the project holds the change.
        QVERIFY(w.Form->Session().CloseProject(false));
        w.Form->OpenArgument(file);
        QVERIFY(w.Project());
        QCOMPARE(Elements(LastRung(*w.Project())), changed);
        return;
    }
    w.Trigger("ActionCancelOnline");
    QCOMPARE(w.Dialogs.Texts(), QStringList{QStringLiteral("Cancel OK")});
    // Read back as last saved, the old rung runs in the simulator again.
    QVERIFY(w.Project());
    c = w.Project()->Controllers()[0];
    QVERIFY(!c->IsProgrammingOnline());
    QCOMPARE(Elements(LastRung(*w.Project())), QStringLiteral("%MX40 (%MX41)"));
    QVERIFY2(c->IsSimulating(), qPrintable(w.Dialogs.Texts().join(QLatin1Char('|'))));
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    QVERIFY(Follows({{"%MX40", false}}, "%MX41", false));
    QVERIFY(Follows({{"%MX40", true}}, "%MX41", true));
}

TController *TestOnlineChange::OpenAndSimulate(const QString &file)
{
    TWorkbench &w = *FWorkbench;
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteGoodProject(file, AddChangedRungs);
    w.Form->OpenArgument(file);
    TController *c = w.Project()->Controllers()[0];
    w.SelectController(c);
    w.Trigger("ActionSimulate");
    if (!c->IsSimulating() || !FPeer.Attach(Settings().simulator.tcpPort) || !Follows({{"%MX40", true}}, "%MX41", true))
        return nullptr;
    return c;
}

void TestOnlineChange::ChangeContact(TFrmLadder &editor, const QString &operand)
{
    TWorkbench &w = *FWorkbench;
    w.Dialogs.Shown.clear();
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts(), QStringList{});
    QVERIFY(w.Project()->Controllers()[0]->IsProgrammingOnline());
    QVERIFY(ShowProgram() == &editor);
    TRung &rung = LastRung(*w.Project());
    for (TLadderBlock *block : rung.LadderBlocks)
        if (block->Style() == lbsContact)
            LadderPou(*w.Project(), QStringLiteral("Program0"))->Position(&rung, block);
    Type(editor, Qt::Key_Return, operand);
    QCOMPARE(Elements(rung), operand + QStringLiteral(" (%MX41)"));
    QString status;
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownloadOnline");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
}

void TestOnlineChange::aCancelKeepsTheConfirmedChange_data()
{
    // The answer to the question whether the graph made after the
    // confirmed change may go with the cancelled one.
    QTest::addColumn<bool>("giveUpTheGraph");
    QTest::newRow("the graph given up") << true;
    QTest::newRow("the graph kept") << false;
}

// Confirm makes a change part of the project: the controller and the file
// agree, and a later Cancel reads the file back with the change in it.
// Work not saved when the cancelled change began is not lost unasked.
void TestOnlineChange::aCancelKeepsTheConfirmedChange()
{
    QFETCH(bool, giveUpTheGraph);
    TWorkbench &w = *FWorkbench;
    TController *c = OpenAndSimulate(w.Documents.FilePath(QStringLiteral("line/line.qrj")));
    QVERIFY2(c, qPrintable(w.Said()));
    TFrmLadder *editor = ShowProgram();
    QVERIFY(editor);

    ChangeContact(*editor, QStringLiteral("%MX44"));
    if (QTest::currentTestFailed())
        return;
    w.Dialogs.Shown.clear();
    w.Trigger("ActionConfirmOnline");
    QCOMPARE(w.Dialogs.Texts(), QStringList{QStringLiteral("Saving OK")});
    QVERIFY(w.Project()->Saved());
    QVERIFY(Follows({{"%MX40", false}, {"%MX44", true}}, "%MX41", true));

    // A graph, not saved, then a second change.
    w.Select(w.Form->TreeModel().Folders(c)->Graphs);
    w.Popup("PmGraphs", "New Graph");
    QCOMPARE(c->Graphs()->Count(), 1);
    QVERIFY(!w.Project()->Saved());
    ChangeContact(*editor, QStringLiteral("%MX47"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Follows({{"%MX47", false}}, "%MX41", false));

    const QString question = QStringLiteral("The project is read back as last saved: changes not saved before online "
                                            "programming began are lost too. Proceed?");
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(giveUpTheGraph ? TModalResult::mrYes : TModalResult::mrNo);
    w.Trigger("ActionCancelOnline");
    if (!giveUpTheGraph) {
        // Nothing changed: the change runs on, to be confirmed or
        // cancelled, and the graph is there.
        QCOMPARE(w.Dialogs.Texts(), QStringList{question});
        QVERIFY(c->IsProgrammingOnline());
        QCOMPARE(Elements(LastRung(*w.Project())), QStringLiteral("%MX47 (%MX41)"));
        QCOMPARE(c->Graphs()->Count(), 1);
        QVERIFY(Follows({{"%MX47", true}}, "%MX41", true));
        // Confirmed, the change and the graph are saved together.
        w.Dialogs.Shown.clear();
        w.Trigger("ActionConfirmOnline");
        QCOMPARE(w.Dialogs.Texts(), QStringList{QStringLiteral("Saving OK")});
        QVERIFY(w.Project()->Saved());
        return;
    }
    QCOMPARE(w.Dialogs.Texts(), (QStringList{question, QStringLiteral("Cancel OK")}));
    // Read back from the file: the confirmed change is in the editor and
    // runs in the simulator again.
    c = w.Project()->Controllers()[0];
    QVERIFY(!c->IsProgrammingOnline());
    QCOMPARE(Elements(LastRung(*w.Project())), QStringLiteral("%MX44 (%MX41)"));
    QCOMPARE(c->Graphs()->Count(), 0);
    QVERIFY2(c->IsSimulating(), qPrintable(w.Said()));
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    QVERIFY(Follows({{"%MX44", false}, {"%MX47", true}}, "%MX41", false));
    QVERIFY(Follows({{"%MX44", true}}, "%MX41", true));
}

void TestOnlineChange::closingAsksBeforeTheSimulationStops_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("new project") << QStringLiteral("ActionNew");
    QTest::newRow("open another") << QStringLiteral("ActionOpen");
}

// The project must close for another: the save question comes first, and
// its Cancel leaves the simulation running.
void TestOnlineChange::closingAsksBeforeTheSimulationStops()
{
    QFETCH(QString, action);
    TWorkbench &w = *FWorkbench;
    const QString file = w.Documents.FilePath(QStringLiteral("line/line.qrj"));
    TController *c = OpenAndSimulate(file);
    QVERIFY2(c, qPrintable(w.Said()));
    w.Change();
    w.Dialogs.Shown.clear();
    w.Dialogs.AnswerFile(w.File);
    w.Dialogs.Answer(TModalResult::mrCancel);
    w.Trigger(qPrintable(action));
    QCOMPARE(w.Dialogs.Texts().filter(QStringLiteral("not saved")),
             QStringList{QStringLiteral("Current project is not saved. Save it now ?")});
    QCOMPARE(w.Project()->FileName, QFileInfo(file).absoluteFilePath());
    QVERIFY(c->IsSimulating());
    QVERIFY(c->IsOnline());
    QVERIFY(Follows({{"%MX40", false}}, "%MX41", false));
}

// The controller keeps its project (downloaded with source into the
// simulation), and a confirmed change that grows its image is stored there
// too: "Upload From PLC" gives back the project with the change, where
// the image that grew could have overwritten the start of the old one.
void TestOnlineChange::theProjectKeptHoldsTheConfirmedChange()
{
    TWorkbench &w = *FWorkbench;
    const QString file = w.Documents.FilePath(QStringLiteral("line/line.qrj"));
    TController *c = OpenAndSimulate(file);
    QVERIFY2(c, qPrintable(w.Said()));
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Popup("PmController", "Download With Source");
    QVERIFY2(c->IsSimulating() && c->KeepPrjInDevice(), qPrintable(w.Said()));
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    QVERIFY(Follows({{"%MX40", true}}, "%MX41", true));
    const qint64 downloaded = QFileInfo(TControllerCommands::ImagePath(*c)).size();

    // A contact and a coil more: the image grows.
    TFrmLadder *editor = ShowProgram();
    QVERIFY(editor);
    w.Dialogs.Shown.clear();
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts(), QStringList{});
    QVERIFY(c->IsProgrammingOnline());
    QVERIFY(ShowProgram() == editor);
    TRung &rung = LastRung(*w.Project());
    TPOULadder &program = *LadderPou(*w.Project(), QStringLiteral("Program0"));
    for (TLadderBlock *block : rung.LadderBlocks)
        if (block->Style() == lbsContact)
            program.Position(&rung, block);
    Type(*editor, Qt::Key_Return, QStringLiteral("%MX44"));
    Type(*editor, Qt::Key_F, QStringLiteral("%MX45"));
    for (TLadderBlock *block : rung.LadderBlocks)
        if (block->Style() == lbsCoil)
            program.Position(&rung, block);
    Type(*editor, Qt::Key_K, QStringLiteral("%MX46"));
    const QString changed = QStringLiteral("%MX44 (%MX41) (%MX46) /%MX45");
    QCOMPARE(Elements(rung), changed);
    QString status;
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownloadOnline");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    QVERIFY(QFileInfo(TControllerCommands::ImagePath(*c)).size() > downloaded);
    w.Dialogs.Shown.clear();
    w.Trigger("ActionConfirmOnline");
    QCOMPARE(w.Dialogs.Texts(), QStringList{QStringLiteral("Saving OK")});
    QVERIFY(Follows({{"%MX44", true}, {"%MX45", false}}, "%MX46", true));

    const QString target = w.Documents.FilePath(QStringLiteral("uploaded/kept.qrj"));
    w.UploadFromPlc(target);
    QCOMPARE(w.Dialogs.Texts(), (QStringList{QStringLiteral("TFrmUpload"), QStringLiteral("Upload completed OK.")}));
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());
    QVERIFY(w.Form->Session().CloseProject(false));
    w.Form->OpenArgument(target);
    QVERIFY2(w.Project(), qPrintable(w.Said()));
    QCOMPARE(Elements(LastRung(*w.Project())), changed);
}

QTEST_MAIN(TestOnlineChange)
#include "tst_onlinechange.moc"
