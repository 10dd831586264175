/*
 * Drives the real main window inside the test process. A test builds a TWorkbench, which holds a
 * window, a copy of the sample project and scripted dialogs, then triggers actions and checks the
 * project, the message lists, the dialogs shown and the files on disk. Answers and FillModal
 * handlers must be queued before the action that needs them, because the action returns only after
 * its dialogs are over. Settings(), Folders(), ControllerServices() and the clipboard belong to
 * the process and not to one window, so several tests put back what they changed. The simulation
 * and online tests talk over local ports to k7sim processes, and cleanup() checks that none of
 * those is left.
 */
#include "build/image/ImageFiles.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/Download.h"
#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmHardwareDiff.h"
#include "comm/ui/FrmPlcTools.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/editing/LadderCommands.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmAvailable.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/FrmPasteTarget.h"
#include "model/app/App.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/Archive.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/FileWork.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/TerminationSignals.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ActionEnabling.h"
#include "shell/commands/ActionTable.h"
#include "shell/commands/ControllerServices.h"
#include "shell/project/FileWorkThread.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmCrossReference.h"
#include "shell/ui/FrmReplace.h"
#include "shell/ui/FrmSearch.h"
#include "shell/ui/FormAbout.h"
#include "shell/ui/FrmStatistics.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/SearchWindows.h"
#include "shell/ui/WidgetDialogs.h"
#include "support/BuildFixtures.h"
#include "support/Simulator.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <cstdio>

using namespace K7Test;

namespace {

// Shows Program0 of the sample in its ladder editor.
TFrmLadder *ShowProgram0(TWorkbench &w)
{
    // Null comes back both when the project does not open and when it has no Program0, so a
    // caller's single QVERIFY on the result covers both.
    w.Form->OpenArgument(w.File);
    if (!w.Project())
        return nullptr;
    TPOU *program = w.Project()->Controllers()[0]->App()->Find(QStringLiteral("Program0"));
    if (!program)
        return nullptr;
    // Show() has to come before the page area is asked: it makes the program's editor the active
    // page, and the cast gives null if a page of another kind is on top.
    program->Show();
    return qobject_cast<TFrmLadder *>(w.Form->Pages().ActiveForm());
}

// Whether a picture has a pixel that is not transparent.
bool Drawn(const QImage &picture)
{
    // Stops at the first pixel whose alpha is not zero. A picture without pixels runs no loop and
    // counts as not drawn, so an icon that failed to load is caught as well as a blank one.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return true;
    return false;
}

// What a ladder command left at the cursor of its editor.
QString Effect(TFrmLadder &form, int rungsBefore)
{
    // The cast is unchecked, which holds because a TFrmLadder edits a ladder program.
    auto &pou = static_cast<TPOULadder &>(form.Pou());
    QStringList effect;
    // The difference is signed: one rung more than before gives "rung 1", one rung fewer would
    // give "rung -1", and an unchanged count adds nothing.
    if (pou.Rungs.Count() != rungsBefore)
        effect << QStringLiteral("rung %1").arg(pou.Rungs.Count() - rungsBefore);
    // The cursor's block is read only while there is a current rung. Without one the block is
    // null, every cast below gives null, and the effect names no element.
    const TLadderBlock *block = pou.CurrentRung() ? pou.Cursor.FLadderBlock : nullptr;
    if (const auto *contact = dynamic_cast<const TLadderContact *>(block))
        effect << QStringLiteral("contact %1").arg(int(contact->ContactStyle));
    else if (const auto *coil = dynamic_cast<const TLadderCoil *>(block))
        effect << QStringLiteral("coil %1").arg(int(coil->CoilStyle));
    else if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block))
        effect << box->Name;
    else if (block)
        effect << QStringLiteral("style %1").arg(int(block->Style()));
    // Text editing is reported on its own, because a comment or a label being edited places no
    // element: on an empty rung the whole effect is then just "comment" or "label".
    if (form.Editing().RungText().IsEditingComment())
        effect << QStringLiteral("comment");
    if (form.Editing().RungText().IsEditingLabel())
        effect << QStringLiteral("label");
    // The parts keep the order in which they were tested, rung, element, comment, label. A command
    // that changed nothing on an empty rung gives an empty string, which is what the
    // ActionClearComment row expects.
    return effect.join(QLatin1String(", "));
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows of the slot it is named after, and cleanup() runs after every test, once for each row. A
// new test needs its declaration here to run at all.
class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void ninePanelsWithTheirKeys();
    void hiddenPanelsAreBuiltWhenFirstShown_data();
    void hiddenPanelsAreBuiltWhenFirstShown();
    void openFromTheCommandLineShowsCaptionAndTree();
    void aMissingCatalogIsNamedAndTheWindowGoesOn();
    void closeWithUnsavedChangesAsksOnce_data();
    void closeWithUnsavedChangesAsksOnce();
    void aFailingSaveKeepsTheProjectOpen();
    void aSaveWithoutItsBackupSaysNothingWasSaved();
    void aCancelledOpenKeepsTheAutosaveCopy();
    void aFileThatCannotOpenLeavesTheProjectOpen_data();
    void aFileThatCannotOpenLeavesTheProjectOpen();
    void aProtectedFileIsUnlockedBeforeTheProjectCloses_data();
    void aProtectedFileIsUnlockedBeforeTheProjectCloses();
    void closingAGoodProjectDeletesTheAutosaveCopy();
    void saveAsKeepsTheReplacedFileUntilSaved();
    void aFileMadeAnewHoldsTheWholeProject_data();
    void aFileMadeAnewHoldsTheWholeProject();
    void autosaveTickWritesTheCopy();
    void buildWritesTheImage();
    void plcToolsSetTheCurrentControllersInterface();
    void simulateRunsTheFamilySimulator();
    void simulateWithoutSimulatorSaysWhere();
    void aTerminationSignalStopsTheSimulator_data();
    void aTerminationSignalStopsTheSimulator();
    void aKilledWorkbenchTakesItsSimulatorAlong();
    // It is a slot so that a second process of this program can be started with its name as the
    // argument. In an ordinary run it skips itself.
    void workbenchToBeKilled();
    void onlineAndOfflineOverTcp();
    void downloadOverTcp();
    void cancelStopsTheDownload();
    void downloadComparesTheRack();
    void pageAreaOperations();
    void popupEntriesRunTheirCommands();
    void everyActionShowsItsPictureAndHint();
    void everyToolButtonFitsAt1280Pixels_data();
    void everyToolButtonFitsAt1280Pixels();
    void aMissingToolHidesItsCommand_data();
    void aMissingToolHidesItsCommand();
    void aWindows1252ConfigIsReadAndKept();
    void aSystemInfoThatCannotStartIsSaid_data();
    void aSystemInfoThatCannotStartIsSaid();
    void ladderBarFollowsTheLadderEditor();
    void ladderActionsInsertTheirElement_data();
    void ladderActionsInsertTheirElement();
    void editActionsActOnTheLadderShown();
    void clipboardDataFromBeforeTheWindowEnablesPaste();
    void clipboardKeysBelongToTheCodeAreaOnly();
    void inPlaceRenameToATakenNameRestoresTheCaption();
    void droppingAProgramOnATaskMovesIt();
    void deletingFromTheTreeReachesEveryWindow();
    void searchDialogPutsTheCursorOnTheFind();
    void ctrlOSearchesTheOutputsOfTheOperand();
    void replaceLogsEveryPouAndRung();
    void crossReferenceOfOneElementAndItsJumps();
    void cleanup();
    void fileWorkLeavesTheWindowTurningAndShowsTheEntries();
    void fileWorkPassesQuestionsAndLinesToTheWindow();
    void fileWorkFailureAndRefusedCommands();
    void protectedProjectAsksItsPasswordDuringTheRead();
};

void TestMainForm::ninePanelsWithTheirKeys()
{
    TWorkbench w;
    QCOMPARE(int(TMainForm::DockPanels().size()), 9);
    QCOMPARE(w.Form->findChildren<QDockWidget *>().size(), 9);
    // The key doubles as the dock's object name, which is how findChild gets at it. The check uses
    // isHidden(), which tells whether the dock itself was hidden, and not isVisible(), which would
    // also depend on the windows around it.
    for (const TMainForm::TDockInfo &info : TMainForm::DockPanels()) {
        QDockWidget *dock = w.Form->findChild<QDockWidget *>(QLatin1String(info.Key));
        QVERIFY2(dock, info.Key);
        QCOMPARE(!dock->isHidden(), info.Shown);
    }
    QCOMPARE(w.Form->windowTitle(), QStringLiteral("Brun K7 Soft"));
    // Without a project only commands that need none are on: Open is enabled, while Build, Save
    // All and Undo are not.
    QVERIFY(!w.Enabled("ActionBuild"));
    QVERIFY(!w.Enabled("ActionSaveAll"));
    QVERIFY(w.Enabled("ActionOpen"));
    QVERIFY(!w.Enabled("ActionUndo"));
    // The View actions follow their panels both ways.
    w.Trigger("ActionViewWatch");
    QVERIFY(!w.Form->Dock(QStringLiteral("{5074BEC1-9012-4EA3-9AC3-CCABA9524308}"))->isHidden());
    // Closing the dock directly, without its action, shows the other direction: the View action
    // must lose its check mark although nobody triggered it.
    w.Form->Dock(QStringLiteral("{1351E8C2-3D29-4B70-9D76-69F103453477}"))->close();
    QVERIFY(!w.Form->Action(QStringLiteral("ActionViewMessages"))->isChecked());
}

void TestMainForm::hiddenPanelsAreBuiltWhenFirstShown_data()
{
    // An index into TMainForm::DockPanels(), so these rows depend on the order of that table. A
    // panel inserted in its middle shifts the numbers here.
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("action"); // none: shown as a command shows it
    QTest::addColumn<QString>("window");
    QTest::newRow("I/O Simulator") << 3 << QString() << QStringLiteral("FrmIOSim");
    QTest::newRow("Watch") << 4 << QStringLiteral("ActionViewWatch") << QStringLiteral("FrmWatch");
    QTest::newRow("Hardware Catalog") << 5 << QString() << QStringLiteral("FrmHardwareCatalog");
    QTest::newRow("Library") << 7 << QStringLiteral("ActionViewLibrary") << QStringLiteral("FrmLibrary");
    QTest::newRow("Cross Reference") << 8 << QStringLiteral("ActionViewCrossReference")
                                     << QStringLiteral("FrmCrossReference");
}

// The panels hidden after start-up get their windows when they first show,
// from the View menu as from a layout, with the panel's caption.
void TestMainForm::hiddenPanelsAreBuiltWhenFirstShown()
{
    QFETCH(int, panel);
    QFETCH(QString, action);
    QFETCH(QString, window);
    const TMainForm::TDockInfo &info = TMainForm::DockPanels()[size_t(panel)];
    const QString key = QLatin1String(info.Key);
    // Declared outside the block because it carries the arrangement from the first window to the
    // second. The block ends the first workbench before the second one is built.
    QByteArray layout;
    {
        TWorkbench w;
        w.Form->OpenArgument(w.File);
        QDockWidget *dock = w.Form->Dock(key);
        QVERIFY(dock->isHidden());
        // The dock exists from the start but is empty; its window is made only on the first show.
        // This must be checked before anything shows the dock, or the test would prove nothing
        // about late building.
        QVERIFY(!dock->widget());
        if (action.isEmpty())
            dock->show();
        else
            w.Trigger(action.toLatin1().constData());
        QVERIFY(!dock->isHidden());
        QVERIFY(dock->widget());
        QCOMPARE(dock->widget()->objectName(), window);
        // Retried while events are processed, since the window inside the dock may become visible
        // only after the dock's own show has been handled.
        QTRY_VERIFY(dock->widget()->isVisible());
        QCOMPARE(dock->windowTitle(), QLatin1String(info.Caption));
        layout = w.Form->saveState();
    }
    TWorkbench w;
    QDockWidget *dock = w.Form->Dock(key);
    QVERIFY(!dock->widget());
    // Restoring a layout shows the dock without any View action. The window must be built on this
    // way too, otherwise a panel left open in the last session would come back as an empty frame.
    QVERIFY(w.Form->restoreState(layout));
    QVERIFY(!dock->isHidden());
    QVERIFY(dock->widget());
    QCOMPARE(dock->widget()->objectName(), window);
    QTRY_VERIFY(dock->widget()->isVisible());
    // Only the rows with an action can check this: the restored panel must also tick its View
    // entry, which was not triggered in this second window.
    if (!action.isEmpty())
        QVERIFY(w.Form->Action(action)->isChecked());
}

void TestMainForm::openFromTheCommandLineShowsCaptionAndTree()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    QCOMPARE(w.Form->windowTitle(), QStringLiteral("Brun K7 Soft - ") + QDir::toNativeSeparators(w.File));
    QVERIFY(w.Enabled("ActionBuild"));
    QVERIFY(w.Enabled("ActionSaveAll"));
    const QString dump = w.Form->TreeModel().Dump();
    qInfo().noquote() << "\n" << dump;
    const QStringList lines = dump.split(QLatin1Char('\n'));
    // The dump has one node a line, indented by depth, so the first line is the root.
    QCOMPARE(lines.value(0), QStringLiteral("Configuration [3]"));
    for (int i = 0; i < w.Project()->Controllers().Count(); ++i) {
        TController *c = w.Project()->Controllers()[i];
        const TProjectTreeModel::TFolders *f = w.Form->TreeModel().Folders(c);
        QVERIFY(f);
        // Only the subtree of this controller is dumped, so that the lines below cannot be found
        // under the other controller by mistake. The line break added to each expected line makes
        // the match run to the end of the line.
        const QString subtree = w.Form->TreeModel().Dump(f->Controller);
        for (const char *line :
             {"  Application [4]", "    Data Types [26]", "    Programs [5]", "      Subroutine [31]",
              "  Global Variables [28]", "    Remote I/O [64]", "  Access Path [12]", "  Hardware [13]", "  Tasks [16]",
              "  Recipes [47]", "  Graphs [52]"})
            QVERIFY2(subtree.contains(QLatin1String(line) + QLatin1Char('\n')), line);
        QVERIFY(!f->Hardware->Children.empty());
        QVERIFY(!f->Tasks->Children.empty());
    }
    // The tree makes the controller above the selected node current.
    TManagerForm *manager = w.Form->Manager();
    TController *second = w.Project()->Controllers()[1];
    const QModelIndex node = w.Form->TreeModel().IndexOf(w.Form->TreeModel().Folders(second)->Tasks);
    // The view shows the project model through a proxy, and it knows only the proxy's indexes.
    // Every index from TreeModel() must go through mapFromSource() before it is given to the view.
    // The cast is unchecked and relies on the view's model being that proxy.
    const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
    // Selecting a folder below the second controller, and not the controller itself, shows that
    // the search goes up the tree until it reaches a controller.
    manager->Tree()->setCurrentIndex(proxy->mapFromSource(node));
    QCOMPARE(CurrentController(), second);
    QVERIFY(manager->Tree()->isExpanded(
        proxy->mapFromSource(w.Form->TreeModel().IndexOf(w.Form->TreeModel().Folders(second)->Programs))));
    // An argument that is neither file nor folder opens nothing.
    w.Form->OpenArgument(w.Documents.FilePath(QStringLiteral("nothing.qrj")));
    // The file name is still that of the first project, so the argument neither replaced nor
    // closed it.
    QCOMPARE(w.Project()->FileName, w.File);
}

void TestMainForm::aMissingCatalogIsNamedAndTheWindowGoesOn()
{
    QTemporaryDir programFolder;
    // Set before the workbench is built, because the window looks for its program folder while it
    // starts. Being declared earlier it is also destroyed later, so the variable holds for the
    // whole life of the window.
    const TEnvironmentScope programDir("K7SOFT_PROGRAM_DIR", programFolder.path().toUtf8());
    TWorkbench w;
    const QString catalog = QDir::toNativeSeparators(programFolder.filePath(QStringLiteral("catalog/brun.abs")));
    QStringList told;
    // Only messages that hold the catalog's path are counted, so other start-up messages do not
    // disturb the check. The path must be told once, not once for each part that needs the
    // catalog.
    for (const TScriptedDialogs::TShown &shown : w.Dialogs.Shown)
        if (shown.kind == QLatin1String("message") && shown.text.contains(catalog))
            told << shown.text;
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith(QStringLiteral("The hardware catalog ")), qPrintable(told[0]));
    // The window goes on with an empty catalog: a project opens without
    // its controllers, whose file stays as it is.
    const QByteArray before = ReadFile(w.File);
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->Controllers().Count(), 0);
    // What could not be read is recorded in the project. The file comparison at the end shows the
    // other half: opening and closing such a project writes nothing, so the controllers are still
    // in the file.
    QVERIFY(!w.Project()->UnreadParts.isEmpty());
    QVERIFY(!w.Form->TreeModel().Dump().isEmpty());
    w.Form->Session().CloseProject(true);
    QCOMPARE(ReadFile(w.File), before);
}

void TestMainForm::closeWithUnsavedChangesAsksOnce_data()
{
    // The answer travels as a plain number and is cast back to TModalResult when it is queued. The
    // second column says whether the window may close with that answer.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Cancel keeps it") << int(TModalResult::mrCancel) << false;
    QTest::newRow("No closes") << int(TModalResult::mrNo) << true;
    QTest::newRow("Yes saves and closes") << int(TModalResult::mrYes) << true;
}

void TestMainForm::closeWithUnsavedChangesAsksOnce()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    w.Change();
    // Clears what opening the project may have shown, so that the count of one below covers the
    // close alone.
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult(answer));
    QCOMPARE(w.Form->close(), closed);
    QCOMPARE(int(w.Dialogs.Shown.size()), 1);
    QVERIFY(w.Dialogs.Shown[0].text.contains(QStringLiteral("Current project is not saved")));
    // The project must be gone exactly when the window closed: Cancel keeps both, No and Yes lose
    // both. For Yes this means the save went through without a second question.
    QCOMPARE(w.Project() == nullptr, closed);
}

void TestMainForm::aFailingSaveKeepsTheProjectOpen()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    w.Change();
    // The project's folder became a file: the save cannot write.
    const QString folder = QFileInfo(w.File).absolutePath();
    // Removing the folder alone would not be enough, since a save can make the folder again. The
    // plain file put under the folder's name blocks that, so the write is bound to fail.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(WriteFile(folder, "in the way"));
    w.Dialogs.Answer(TModalResult::mrYes);
    // The user agreed to save, but the save failed, so closing now would lose the changes. The
    // window must refuse to close and the project must stay loaded.
    QVERIFY(!w.Form->close());
    QVERIFY(w.Project());
    QVERIFY(w.Dialogs.Shown.size() >= 2);
}

void TestMainForm::aSaveWithoutItsBackupSaysNothingWasSaved()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    w.Change();
    const QByteArray before = ReadFile(w.File);
    // Something the backup copy cannot replace lies where it goes.
    const QString backup = QFileInfo(w.File).absolutePath() + QStringLiteral("/copy.~bk");
    // The backup's name is taken by a folder that has another folder inside. A file copy cannot
    // overwrite it and a plain delete cannot remove it, so the backup step fails while the project
    // file itself could still be written.
    QVERIFY(QDir().mkpath(backup + QStringLiteral("/in the way")));
    w.Dialogs.Shown.clear();
    w.Trigger("ActionSaveAll");
    QCOMPARE(w.Dialogs.Shown.size(), size_t(1));
    const QString said = w.Dialogs.Shown[0].text;
    QVERIFY2(said.startsWith(QStringLiteral("The project was not saved")), qPrintable(said));
    // The message must also offer a way out, saving under another name, because repeating the save
    // here would fail in the same way.
    QVERIFY2(said.contains(QStringLiteral("another name")), qPrintable(said));
    // Comparing the bytes shows that the failed backup stopped the save before the project file
    // was touched.
    QCOMPARE(ReadFile(w.File), before);
}

void TestMainForm::aCancelledOpenKeepsTheAutosaveCopy()
{
    TWorkbench w;
    const QString copy = w.File + QStringLiteral(".tmp");
    // A file with the project's name and ".tmp" added is what an autosave leaves behind. Finding
    // it beside the project makes the open ask whether to recover it.
    QVERIFY(QFile::copy(w.File, copy));
    w.Dialogs.Answer(TModalResult::mrCancel); // the recovery question
    w.Form->OpenArgument(w.File);
    // Cancel gives up the open as a whole: there is no project, and the copy is still there for
    // the next attempt.
    QVERIFY(!w.Project());
    QVERIFY(QFile::exists(copy));
    QCOMPARE(w.Form->windowTitle(), QStringLiteral("Brun K7 Soft"));
    QVERIFY(!w.Enabled("ActionSaveAll"));
    // A damaged file neither.
    QVERIFY(QFile::remove(copy));
    const QString damaged = w.Documents.FilePath(QStringLiteral("damaged.qrj"));
    QVERIFY(WriteFile(damaged, "not a project"));
    QVERIFY(WriteFile(damaged + QStringLiteral(".tmp"), "not a project either"));
    // The recovery is declined, so the damaged file itself is read, and that fails. The copy must
    // survive this as well: it is deleted only after a project was open and closed properly.
    w.Dialogs.Answer(TModalResult::mrNo);
    w.Form->OpenArgument(damaged);
    QVERIFY(!w.Project());
    QVERIFY(QFile::exists(damaged + QStringLiteral(".tmp")));
}

void TestMainForm::aFileThatCannotOpenLeavesTheProjectOpen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    // The rows need the sample's real bytes, since half of a real file is a different case from
    // text that was never an archive. A zip archive keeps its directory at its end, so the first
    // half has none.
    const QByteArray sample = ReadFile(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"));
    QTest::newRow("no archive") << QByteArray("not a project") << QStringLiteral("corrupted");
    QTest::newRow("cut short") << sample.left(sample.size() / 2) << QStringLiteral("corrupted");
    // Empty bytes are a marker and not the file's content: the test then makes a sound archive
    // that has no project entry.
    QTest::newRow("no project in it") << QByteArray() << QStringLiteral("has no entry");
}

// A file that is no project at all is refused before the project open now
// is closed: the user keeps it, unsaved changes and all, and is not asked
// to save it first.
void TestMainForm::aFileThatCannotOpenLeavesTheProjectOpen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    TWorkbench w;
    const QString chosen = w.Documents.FilePath(QStringLiteral("chosen.qrj"));
    // The archive made here opens without error and holds only other.xml. It therefore gets past
    // the archive check and must be refused for what it lacks, with a message of its own.
    if (bytes.isEmpty()) {
        TArchive archive;
        archive.SetFileName(chosen);
        archive.CreateArchive();
        archive.SaveXml("<other/>", QStringLiteral("other.xml"));
        archive.CloseArchive();
    } else {
        QVERIFY(WriteFile(chosen, bytes));
    }
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    // Leaves the open project with unsaved changes. Had it been saved, closing it would raise no
    // question, and the count of dialogs below could not tell an early close from none.
    w.Change();
    w.Dialogs.Shown.clear();
    w.Form->OpenArgument(chosen);
    QVERIFY2(w.Project() && w.Project()->FileName == w.File, qPrintable(w.Said()));
    QVERIFY(!w.Project()->Saved());
    QVERIFY(w.Form->windowTitle().endsWith(QStringLiteral("copy.qrj")));
    // One dialog is the refusal itself. A second one would be the question whether to save, which
    // would mean that the open project was already being closed.
    QCOMPARE(w.Dialogs.Shown.size(), size_t(1));
    QVERIFY2(w.Dialogs.Shown[0].text.contains(said), qPrintable(w.Dialogs.Shown[0].text));
    QVERIFY(w.Enabled("ActionSaveAll"));
}

void TestMainForm::aProtectedFileIsUnlockedBeforeTheProjectCloses_data()
{
    // The passwords typed, in order. A row that does not open ends with a cancelled prompt after
    // them, so an empty list is a cancel at the first prompt.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cancelled") << QStringList{} << false;
    QTest::newRow("wrong, then cancelled") << QStringList{"wrong"} << false;
    QTest::newRow("wrong, then right") << QStringList{"wrong", "s3cret"} << true;
}

// The password of a protected file is asked before the project open now is
// closed: without it the user keeps that project, unsaved changes and all,
// and is not asked to save it; with it the file opens, asked once.
void TestMainForm::aProtectedFileIsUnlockedBeforeTheProjectCloses()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, opens);
    TWorkbench w;
    const QString chosen = w.Documents.FilePath(QStringLiteral("chosen.qrj"));
    QVERIFY(QFile::copy(w.File, chosen));
    w.Form->OpenArgument(chosen);
    QVERIFY(w.Project());
    // The protected file is made by the program itself: a copy of the sample is opened, given a
    // password, marked as changed and saved. The fields are set directly, so Change() is what
    // makes the project count as unsaved.
    w.Project()->Password = QStringLiteral("s3cret");
    w.Project()->SecurityEnabled = true;
    w.Change();
    QVERIFY(w.Form->Session().Save(true));
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project() && w.Project()->FileName == w.File);
    // The project to be kept is changed only after the protected file is written and closed, so
    // the question about saving can concern this project alone.
    w.Change();
    w.Dialogs.Shown.clear();
    for (const QString &password : typed)
        w.Dialogs.AnswerPassword(password);
    // With the right password the open goes on to close the current project, which asks about its
    // changes; No lets it go. Without the password it never gets that far, so only a cancel is
    // queued.
    if (opens)
        w.Dialogs.Answer(TModalResult::mrNo);
    else
        w.Dialogs.CancelPassword();
    w.Form->OpenArgument(chosen);
    QVERIFY2(w.Project(), qPrintable(w.Said()));
    QCOMPARE(w.Project()->FileName, opens ? chosen : w.File);
    // The newly opened file has no changes, while the project that was kept still has its own, so
    // Saved() and opens agree in every row.
    QCOMPARE(w.Project()->Saved(), opens);
    QStringList asked;
    for (const auto &shown : w.Dialogs.Shown)
        asked << shown.kind;
    // The prompts expected: none typed gives 0 + 1 = 1, one wrong gives 1 + 1 = 2, wrong and then
    // right gives 2 + 0 = 2. They must come first in the list. The save question follows only in
    // the last row, making three dialogs there.
    const QStringList passwords(typed.size() + (opens ? 0 : 1), QStringLiteral("password"));
    QCOMPARE(asked.mid(0, passwords.size()), passwords);
    QCOMPARE(asked.size(), passwords.size() + (opens ? 1 : 0));
}

void TestMainForm::closingAGoodProjectDeletesTheAutosaveCopy()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    // Written after the project is open: had it been there before, the open would have asked about
    // recovery. Its content does not matter, only that the close removes it.
    QVERIFY(WriteFile(w.File + QStringLiteral(".tmp"), "copy"));
    QVERIFY(w.Form->Session().CloseProject(true));
    QVERIFY(!QFile::exists(w.File + QStringLiteral(".tmp")));
}

void TestMainForm::saveAsKeepsTheReplacedFileUntilSaved()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    const QString other = w.Documents.FilePath(QStringLiteral("other.qrj"));
    QVERIFY(WriteFile(other, "someone else's file"));
    // Refused: the other file stays as it was.
    w.Dialogs.AnswerFile(other);
    w.Dialogs.Answer(TModalResult::mrNo);
    w.Trigger("ActionSaveAs");
    QCOMPARE(ReadFile(other), QByteArray("someone else's file"));
    QCOMPARE(w.Project()->FileName, w.File);
    // A save that fails puts it back.
    QVERIFY(WriteFile(w.Documents.FilePath(QStringLiteral("gone")), "a file, not a folder"));
    const QString missing = w.Documents.FilePath(QStringLiteral("gone/other"));
    w.Dialogs.AnswerFile(missing);
    w.Trigger("ActionSaveAs");
    QCOMPARE(w.Project()->FileName, w.File);
    // Accepted: replaced by the project, the name gains its extension.
    w.Dialogs.AnswerFile(w.Documents.FilePath(QStringLiteral("other")));
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Trigger("ActionSaveAs");
    QCOMPARE(w.Project()->FileName, other);
    // "PK" are the first two bytes of a zip archive, so the foreign text has really been replaced
    // by a project file.
    QVERIFY(ReadFile(other).startsWith("PK"));
    QVERIFY(w.Form->windowTitle().endsWith(QStringLiteral("other.qrj")));
    // While the save runs, the replaced file has to be kept somewhere to be put back on a failure.
    // After a good save nothing named other.qrj with a further suffix may remain beside it.
    const QStringList left = QDir(w.Documents.Path()).entryList({QStringLiteral("other.qrj.*")});
    QCOMPARE(left, QStringList());
}

void TestMainForm::aFileMadeAnewHoldsTheWholeProject_data()
{
    QTest::addColumn<bool>("autosave");
    QTest::newRow("save") << false;
    QTest::newRow("autosave copy") << true;
}

// Another program moved the project's folder away while it was open: the
// save makes the file anew, and the autosave its copy, which an open after
// a crash takes for the file. Either holds the whole project, not only what
// changed since it was opened.
void TestMainForm::aFileMadeAnewHoldsTheWholeProject()
{
    QFETCH(bool, autosave);
    // Lists the entry names of a project archive. They are sorted because a file written anew may
    // hold its entries in another order than the first one.
    const auto entries = [](const QString &file) {
        TArchive archive;
        archive.SetFileName(file);
        archive.OpenArchive();
        QStringList names = archive.EntryNames();
        archive.CloseArchive();
        names.sort();
        return names;
    };
    TWorkbench w;
    const QStringList before = entries(w.File);
    w.Form->OpenArgument(w.File);
    w.Change();
    // The whole folder goes and not only the file, so the save has to make the folder again too.
    // Entries that were not loaded or not changed can no longer be copied from the old archive.
    QVERIFY(QDir(QFileInfo(w.File).absolutePath()).removeRecursively());
    const QString written = autosave ? w.File + QStringLiteral(".tmp") : w.File;
    if (autosave) {
        // The tick is called directly instead of waiting for the timer. The setting is switched
        // off again right afterwards, since Settings() outlives this workbench.
        Settings().backup.enableAutoSave = true;
        ArmAutoSaveTimer();
        AutoSaveTimer()->Tick();
        Settings().backup.enableAutoSave = false;
    } else {
        w.Trigger("ActionSaveAll");
        QVERIFY(w.Project()->Saved());
    }
    QVERIFY2(QFile::exists(written), qPrintable(w.Said()));
    // The names are compared and not the bytes, as the changed entries may differ. An entry
    // written only because it was changed would give a shorter list than the one taken before
    // opening.
    QCOMPARE(entries(written), before);
}

void TestMainForm::autosaveTickWritesTheCopy()
{
    TWorkbench w;
    Settings().backup.enableAutoSave = true;
    ArmAutoSaveTimer();
    AutoSaveTimer()->Tick(); // no project: nothing, the timer runs on
    QVERIFY(AutoSaveTimer()->IsActive());
    w.Form->OpenArgument(w.File);
    // The second tick has a changed project to save, unlike the one above, so it must leave the
    // copy beside the file.
    w.Change();
    AutoSaveTimer()->Tick();
    QVERIFY(QFile::exists(w.File + QStringLiteral(".tmp")));
    // The timer must still run after writing, or only the first copy of a session would ever be
    // made.
    QVERIFY(AutoSaveTimer()->IsActive());
    Settings().backup.enableAutoSave = false;
}

// "PLC" opens the controller tools; closing them keeps their connection
// in config.ini and gives it to the current controller, whose downloads
// now go elsewhere: the user is told, and only then.
void TestMainForm::plcToolsSetTheCurrentControllersInterface()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = CurrentController();
    QVERIFY(c);
    // Starts from a serial interface, so that choosing TCP/IP in the first round is a real change.
    c->SetCommInterface(citSerial);
    QVERIFY(w.Enabled("ActionPLC"));
    // Two rounds with the same entries: the first changes the interface from serial to TCP/IP and
    // must be told, the second changes nothing and must stay silent.
    for (int round = 0; round < 2; ++round) {
        bool opened = false;
        w.Dialogs.Shown.clear();
        // The handler runs inside Trigger(), while the dialog is up, so opened can be captured by
        // reference. If another dialog comes, the handler returns at once and opened stays false,
        // which the check after the trigger reports.
        w.Dialogs.FillModal([&opened](QObject &dialog) {
            auto *tools = qobject_cast<TFrmPlcTools *>(&dialog);
            opened = tools != nullptr;
            if (!tools)
                return 0;
            tools->Control<QComboBox>(QStringLiteral("Type"))->setCurrentIndex(1);
            tools->Control<QLineEdit>(QStringLiteral("Ip"))->setText(QStringLiteral("127.0.0.1"));
            tools->accept();
            return int(QDialog::Accepted);
        });
        w.Trigger("ActionPLC");
        QVERIFY(opened);
        // The first text belongs to the tools dialog itself, so only what was told after it is
        // compared.
        const QStringList told = w.Dialogs.Texts().mid(1);
        if (round == 0)
            QCOMPARE(told, QStringList{QStringLiteral("The communication interface of controller %1 is now TCP/IP "
                                                      "127.0.0.1:9001: its downloads and its online sessions go there.")
                                           .arg(c->Name())});
        else
            QCOMPARE(told, QStringList{}); // nothing changed
    }
    QCOMPARE(c->CommInterface()->GetType(), citTcp);
    // The unchecked cast rests on the line above, which has just established that the interface is
    // TCP/IP.
    QCOMPARE(static_cast<TCommTcp *>(c->CommInterface())->CommPort().HostIP, QStringLiteral("127.0.0.1"));
    // Read from the file on disk and not from Settings(), so this proves that the connection was
    // written and not merely remembered.
    const TIniFile config(Folders().ConfigFile);
    QCOMPARE(config.ReadString(QStringLiteral("comminterface"), QStringLiteral("ip"), QString()),
             QStringLiteral("127.0.0.1"));
}

void TestMainForm::buildWritesTheImage()
{
    TWorkbench w;
    const QString good = w.Documents.FilePath(QStringLiteral("good/good.qrj"));
    QDir().mkpath(QFileInfo(good).absolutePath());
    WriteGoodProject(good);
    w.Form->OpenArgument(good);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    w.Trigger("ActionBuild");
    QCOMPARE(CurrentController(), c);
    // A reference to the live list, so it also shows lines added later. The summary must be the
    // last line, with everything the build reports coming before it.
    const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Build);
    QVERIFY(lines.Count() > 1);
    QCOMPARE(lines.Text(lines.Count() - 1),
             QStringLiteral("[%1]  0 errors, 0 warnings    %1 compiled OK").arg(c->Name()));
    // The image goes to a bin folder beside the project, named after the controller and not after
    // the project: a controller C in good/good.qrj gives good/bin/C.bin.
    QCOMPARE(TControllerCommands::ImagePath(*c),
             QFileInfo(good).absolutePath() + QStringLiteral("/bin/") + c->Name() + QStringLiteral(".bin"));
    QVERIFY(QFile::exists(TControllerCommands::ImagePath(*c)));
    // Without a build the command says so and writes nothing new.
    QVERIFY(QFile::remove(TControllerCommands::ImagePath(*c)));
    // A null Build stands for a workbench without a build. The services are reset straight after
    // the trigger and before the checks, because a failing check returns from the test and would
    // leave later tests without a build.
    ControllerServices().Build = nullptr;
    w.Trigger("ActionBuild");
    ResetControllerServices();
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    QVERIFY(messages.Text(messages.Count() - 1).contains(QStringLiteral("not available")));
    QVERIFY(!QFile::exists(TControllerCommands::ImagePath(*c)));
}

void TestMainForm::popupEntriesRunTheirCommands()
{
    TWorkbench w;
    const QString good = w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    // Build Test leaves a copy of the image beside the project; a failed
    // build takes it away.
    Settings().debug.showBuildTest = true;
    // A failing QVERIFY or QCOMPARE returns from the function at once. The guard still runs then,
    // so neither the setting nor the replaced services reach the next test.
    const auto restore = qScopeGuard([] {
        Settings().debug.showBuildTest = false;
        ResetControllerServices();
    });
    w.Popup("PmController", "Build Test");
    // Unlike the image in the bin folder, this copy lies in the project's folder and takes the
    // project's name: good.qrj gives good.bin.
    const QString copy = QFileInfo(good).absolutePath() + QStringLiteral("/good.bin");
    QCOMPARE(TControllerCommands::BuildTestPath(), copy);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(ReadFile(copy), ReadFile(TControllerCommands::ImagePath(*c)));
    // A build that only reports failure. The copy still there from the first build would then no
    // longer match the project, which is why it has to go. This build also stays in force for the
    // statistics further down.
    ControllerServices().Build = [](TController &, bool) { return false; };
    w.Popup("PmController", "Build Test");
    QVERIFY(!QFile::exists(copy));

    // Compile of a program compiles that program alone.
    const TTreeNode *program = FirstOfKind(w.Form->TreeModel().Folders(c)->Programs, pntProgram);
    QVERIFY(program);
    w.Select(program);
    const TPOU *compiled = nullptr;
    // Replaces the compiler by one that notes which program it was given. Comparing that address
    // with the data of the selected node shows that the menu passed on the selection and not the
    // first program or all of them.
    ControllerServices().Compile = [&compiled](TController &, TPOU &pou) {
        compiled = &pou;
        return true;
    };
    w.Popup("PmPOU", "Compile");
    QCOMPARE(compiled, static_cast<const TPOU *>(program->Data));
    // The statistics come filled: with the build failing, "???" in flash.
    w.SelectController(c);
    QStringList flash;
    // The rows are read while the dialog is up, since its widgets belong to it. With any other
    // dialog the list stays empty and the comparison below fails.
    w.Dialogs.FillModal([&flash](QObject &dialog) {
        if (auto *statistics = qobject_cast<TFrmStatistics *>(&dialog))
            for (int i = 0; i < statistics->Grid(2)->topLevelItemCount(); ++i)
                flash << statistics->Grid(2)->topLevelItem(i)->text(2);
        return 1;
    });
    w.Popup("PmController", "Resources Usage Statistics");
    QCOMPARE(flash, QStringList({"???", "???"}));
}

void TestMainForm::inPlaceRenameToATakenNameRestoresTheCaption()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *c = w.Project()->Controllers()[0];
    TManagerForm *manager = w.Form->Manager();
    const TTreeNode *node = FirstOfKind(w.Form->TreeModel().Folders(c)->Programs, pntProgram);
    QVERIFY(node);
    w.Select(node);
    // Types into the line edit that the tree opens over a caption. QVERIFY and QTRY_VERIFY return
    // from the lambda only: a failure in here is recorded, but the test goes on after the call.
    const auto typeName = [manager](const QString &name) {
        auto *editor = manager->Tree()->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the text from the event loop.
        QTRY_VERIFY(!manager->Tree()->findChild<QLineEdit *>() ||
                    !manager->Tree()->findChild<QLineEdit *>()->isVisible());
    };
    manager->RenameSelectedNode();
    // The project already has a FunctionBlock1. The lower-case spelling shows that names are
    // compared without regard to case, so this one counts as taken.
    typeName(QStringLiteral("functionblock1"));
    QCOMPARE(node->Caption, QStringLiteral("Program0"));
    // Asked through the view's model as well, because the node could be right while the tree still
    // showed the rejected text.
    QCOMPARE(manager->Tree()->currentIndex().data().toString(), QStringLiteral("Program0"));
    QCOMPARE(w.Dialogs.Texts(), QStringList{QStringLiteral("Name already exists")});
    QVERIFY(c->App()->GetPOU(QStringLiteral("Program0")));
    // "Rename" of the popup menu edits the caption; a free name renames the
    // program, its node under the task too.
    w.Popup("PmPOU", "Rename");
    typeName(QStringLiteral("Main"));
    QVERIFY(c->App()->GetPOU(QStringLiteral("Main")));
    QCOMPARE(FirstOfKind(w.Form->TreeModel().Folders(c)->Tasks, pntProgram)->Caption, QStringLiteral("Main"));
    // Still the one message of the rejected name: the accepted rename asked and told nothing.
    QCOMPARE(int(w.Dialogs.Shown.size()), 1);
}

void TestMainForm::droppingAProgramOnATaskMovesIt()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *c = w.Project()->Controllers()[0];
    TTask *first = c->Tasks()->GetItem(0);
    TTask *second = c->Tasks()->Add();
    second->SetName(QStringLiteral("Second"));
    second->TaskType = ttNonPreemptive;
    TProjectTreeModel &model = w.Form->TreeModel();
    // The task was added behind the tree's back, directly in the controller, so its node exists
    // only after this refresh. Without it FindNode(second) would have nothing to drop on.
    model.RefreshTasksNode(*c);
    // Saved first, so that the Modified() and Saved() checks after the drop can only be due to the
    // drop.
    QVERIFY(TProjectFile(*w.Project()).SaveProject(false));
    QVERIFY(w.Project()->Saved() && !c->Tasks()->Modified());

    TPOU *program = first->Programs().front();
    QTreeView *tree = w.Form->Manager()->Tree();
    QAbstractItemModel *shown = tree->model();
    const auto *proxy = static_cast<const QIdentityProxyModel *>(shown);
    // The program is taken from its place under the tasks and not from the Programs folder, since
    // its assignment to a task is what gets dragged.
    const QModelIndex from = proxy->mapFromSource(model.IndexOf(FirstOfKind(model.Folders(c)->Tasks, pntProgram)));
    const QModelIndex onto = proxy->mapFromSource(model.IndexOf(model.FindNode(second)));
    QVERIFY(shown->flags(from).testFlag(Qt::ItemIsDragEnabled));
    // mimeData() returns a new object that the caller owns; without the smart pointer it would
    // leak.
    std::unique_ptr<QMimeData> data(shown->mimeData({from}));
    QVERIFY(data);
    // Dropped on the task's row, as the view drops on an item.
    QVERIFY(shown->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    QVERIFY(shown->dropMimeData(data.get(), Qt::CopyAction, -1, -1, onto));
    // The move has two halves. The program must be in the second task and no longer in the first,
    // otherwise it would be run by both.
    QCOMPARE(second->Programs(), std::vector<TPOU *>{program});
    QVERIFY(first->Programs().empty());
    QVERIFY(c->Tasks()->Modified());
    QVERIFY(!w.Project()->Saved());
    // The task that took the program shows it, expanded.
    const TTreeNode *taken = model.FindNode(second);
    QCOMPARE(taken->Children.size(), size_t(1));
    QVERIFY(tree->isExpanded(proxy->mapFromSource(model.IndexOf(taken))));
    // The move is saved.
    QVERIFY(TProjectFile(*w.Project()).SaveProject(false));
    w.Form->OpenArgument(w.File);
    // Looked up again from the project now open. The task and controller pointers used above came
    // from the project that was open before the reload and must not be used here.
    TController *reopened = w.Project()->Controllers()[0];
    QCOMPARE(reopened->Tasks()->GetTask(QStringLiteral("Second"))->Programs().size(), size_t(1));
}

void TestMainForm::deletingFromTheTreeReachesEveryWindow()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *c = w.Project()->Controllers()[0];
    TProjectTreeModel &model = w.Form->TreeModel();
    auto *program = static_cast<TPOULadder *>(c->App()->GetPOU(QStringLiteral("Program0")));
    // Taken before the editor opens. The count must go up by one with Show() and come back to this
    // number when the program is deleted, which proves that its page went too.
    const int pages = w.Form->Pages().count();
    program->Show();
    QVERIFY(program->Editor());
    QCOMPARE(w.Form->Pages().count(), pages + 1);
    // The popup command works on the selected node, so the selection has to come first.
    w.Select(FirstOfKind(model.Folders(c)->Programs, pntProgram));
    // The only program of its task: asked whether the task goes too.
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Popup("PmPOU", "Delete");
    QVERIFY(!c->App()->GetPOU(QStringLiteral("Program0")));
    QCOMPARE(c->Tasks()->Count(), 0);
    // The program had two nodes, one in the Programs folder and one under its task. The search
    // starts at the controller, so a node left in either place would be found.
    QVERIFY(!FirstOfKind(model.Folders(c)->Controller, pntProgram));
    QVERIFY(!FirstOfKind(model.Folders(c)->Controller, pntTask));
    QCOMPARE(w.Form->Pages().count(), pages);
    // A controller goes with its node; the other becomes current.
    TController *second = w.Project()->Controllers()[1];
    w.SelectController(second);
    w.Popup("PmController", "Delete");
    QCOMPARE(w.Project()->Controllers().Count(), 1);
    // The address serves as a lookup key only. The controller has been deleted from the project,
    // so second must not be dereferenced any more.
    QVERIFY(!model.Folders(second));
    QCOMPARE(CurrentController(), c);
}

void TestMainForm::everyActionShowsItsPictureAndHint()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    // The same kind of state that the window uses to decide its hints. It is needed to know which
    // actions show a hint about the present situation.
    const TWorkbenchState state = TWorkbenchState::Current(false, false, false);
    for (const TActionInfo &info : MainActions()) {
        QAction *action = w.Form->Action(QLatin1String(info.Name));
        const QImage picture = action->icon().pixmap(16, 16).toImage();
        QVERIFY2(picture.size() == QSize(16, 16) && Drawn(picture), info.Name);
        // An action with a hint for the current state shows that in place of its usual tool tip.
        // Only actions whose state hint is empty can therefore be compared with the fixed text.
        if (!*ActionStateHint(QLatin1String(info.Name), state))
            QCOMPARE(action->toolTip(), ActionToolTip(info));
    }
    for (const TLadderActionInfo &info : LadderActionTable()) {
        QAction *action = w.Form->Action(QLatin1String(info.Name));
        QVERIFY2(Drawn(action->icon().pixmap(16, 16).toImage()), info.Name);
        QCOMPARE(action->toolTip(), LadderActionHint(info));
    }
    // Examples of the finished text: a key is added in brackets, as for Open Contact, and an
    // action without a key, like Set Reset Coil, shows its name alone.
    QCOMPARE(w.Form->Action(QStringLiteral("ActionOpenBranch"))->toolTip(), QStringLiteral("Open Branch ( [ )"));
    QCOMPARE(w.Form->Action(QStringLiteral("ActionContactOpen"))->toolTip(), QStringLiteral("Open Contact (A)"));
    QCOMPARE(w.Form->Action(QStringLiteral("ActionCoilSetReset"))->toolTip(), QStringLiteral("Set Reset Coil"));
    QCOMPARE(w.Form->Action(QStringLiteral("ActionHome"))->toolTip(), QStringLiteral("Show Welcome Page"));
    // No tool button shows text.
    int buttons = 0;
    for (QToolBar *bar : w.Form->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
                // widgetForAction() also returns separators and other widgets, which the cast
                // above sorts out. Each real button must show only its icon, and must have one, or
                // it would be blank.
                QVERIFY2(button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull(),
                         qPrintable(action->objectName()));
                ++buttons;
            }
    // Guards against a loop that passes because it found no buttons to check.
    QVERIFY(buttons >= 30);
    // The tree shows its pictures too.
    const QAbstractItemModel *tree = w.Form->Manager()->Tree()->model();
    QVERIFY(!tree->data(tree->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
}

void TestMainForm::everyToolButtonFitsAt1280Pixels_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en_US";
    QTest::newRow("Portuguese") << "pt_BR";
    QTest::newRow("French") << "fr_FR";
}

// At 1280 pixels, the default arrangement shows every tool button: no bar
// folds its last buttons behind an extension arrow.
void TestMainForm::everyToolButtonFitsAt1280Pixels()
{
    QFETCH(QString, language);
    TWorkbench w;
    w.Form->SetLanguage(language);
    // The ladder editor is shown first, so that the window is measured in the state in which its
    // ladder bar is in use.
    QVERIFY(ShowProgram0(w));
    w.Form->resize(1280, 800);
    // A top-level window may get its new size only after events have been handled. Events are
    // processed once more after this, so that the bars are laid out for that width.
    QTRY_COMPARE(w.Form->width(), 1280);
    QApplication::processEvents();
    int bars = 0;
    // Only direct children are the window's own bars. Bars inside a panel or a page have their own
    // width and are left out.
    for (QToolBar *bar : w.Form->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden())
            continue;
        ++bars;
        // Qt gives the extension arrow of a tool bar this object name. Having no such child is as
        // good as a hidden one: in both cases nothing was folded away.
        const auto *extension = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!extension || extension->isHidden(), qPrintable(bar->objectName()));
        for (QAction *action : bar->actions())
            if (action->isVisible())
                QVERIFY2(bar->widgetForAction(action) && bar->widgetForAction(action)->isVisible(),
                         qPrintable(bar->objectName() + QLatin1Char(' ') + action->objectName()));
    }
    // Fixes the number of bars seen, so that a bar which is hidden altogether cannot pass as one
    // that fits.
    QCOMPARE(bars, 7);
    // Other tests compare English texts, so the language is put back.
    w.Form->SetLanguage(QStringLiteral("en_US"));
}

void TestMainForm::aMissingToolHidesItsCommand_data()
{
    QTest::addColumn<QString>("travemo"); // "missing", "present" or "" (not configured)
    QTest::newRow("configured, missing") << "missing";
    QTest::newRow("configured, present") << "present";
    QTest::newRow("not configured") << "";
}

// The calculator and the PID tool show their commands only while their
// programs are there, whatever the window's updates do afterwards.
void TestMainForm::aMissingToolHidesItsCommand()
{
    QFETCH(QString, travemo);
    // No TWorkbench here: the configuration and the PATH have to be in place before the window is
    // made, so the documents folder, the dialogs and the form are set up one by one.
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    QTemporaryDir bin; // the only folder on the PATH: no desktop calculator
    const QString tool = bin.filePath(QStringLiteral("travemo"));
    QVERIFY(WriteFile(tool, "#!/bin/sh\n"));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The calculator is configured too, but to a file that does not exist. Neither this entry nor
    // the PATH leads to one, so its command must be hidden in every row.
    QByteArray config = "[tools]\ncalculator=" + bin.filePath(QStringLiteral("calc")).toUtf8() + "\n";
    // The three rows give: "present" the path of the script written above, "missing" a path with
    // nothing at it, and the empty row no travemo line at all.
    if (!travemo.isEmpty())
        config += "travemo=" + (travemo == "present" ? tool : bin.filePath("absent")).toUtf8() + "\n";
    const QString configFile = documents.FilePath(QStringLiteral("Brun K7 Soft/Settings/ide/config.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(configFile).absolutePath()));
    QVERIFY(WriteFile(configFile, config));
    const TEnvironmentScope binOnly("PATH", QFile::encodeName(bin.path()));
    {
        TMainForm form;
        form.show();
        const QString file = documents.FilePath(QStringLiteral("copy.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        QVERIFY(form.Session().Project());
        // The regular update enables and disables actions. Calling it here shows that it does not
        // bring back a command hidden for want of its program.
        form.UpdateActions();
        QVERIFY(!form.Action(QStringLiteral("ActionCalculator"))->isVisible());
        QCOMPARE(form.Action(QStringLiteral("ActionTravemo"))->isVisible(), travemo == "present");
    }
    // Called after the block, so that the window is gone before the globals it uses are taken
    // down.
    FinalizeGlobals();
}

// A config.ini written in Windows-1252, as Windows' own profile functions
// and the editors of its code page write it: the PID tool in a folder with
// an accent is found, and the language choice writes the file back with
// that line as it was.
void TestMainForm::aWindows1252ConfigIsReadAndKept()
{
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    QTemporaryDir bin;
    // In Windows-1252 the last letter is the single byte E9. Followed by the "/" of the path it is
    // not valid UTF-8, so a reader that assumed UTF-8 would lose the letter and not find the tool.
    const QString folder = bin.filePath(QStringLiteral("Ferramentas de Jos\u00E9"));
    QVERIFY(QDir().mkpath(folder));
    const QString tool = folder + QStringLiteral("/travemo");
    QVERIFY(WriteFile(tool, "#!/bin/sh\n"));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The line is kept with its CR LF ending, because the comparison at the end covers the line
    // break as well as the path.
    const QByteArray line = "travemo=" + ToCp1252(tool) + "\r\n";
    const QString configFile = documents.FilePath(QStringLiteral("Brun K7 Soft/Settings/ide/config.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(configFile).absolutePath()));
    QVERIFY(WriteFile(configFile, "[tools]\r\n" + line));
    {
        TMainForm form;
        form.show();
        form.UpdateActions();
        QVERIFY2(form.Action(QStringLiteral("ActionTravemo"))->isVisible(), qPrintable(tool));
        // Changed twice so that English is a real change and is written. Each change rewrites the
        // file, so the travemo line has to survive two rewrites.
        form.SetLanguage(QStringLiteral("pt_BR"));
        form.SetLanguage(QStringLiteral("en_US"));
    }
    FinalizeGlobals();
    const QByteArray saved = ReadFile(configFile);
    // The leading line break anchors the match at the start of a line, and the line brings its own
    // ending. It must therefore be a whole line, byte for byte as it was written.
    QVERIFY2(saved.contains("\n" + line) && saved.contains("language=en_US"), saved.constData());
}

void TestMainForm::aSystemInfoThatCannotStartIsSaid_data()
{
    QTest::addColumn<QByteArray>("script"); // the program's text; empty: removed once found
    QTest::newRow("removed since the start") << QByteArray();
    QTest::newRow("its interpreter missing") << QByteArray("#!/nonexistent/interpreter\n");
}

// The About box's System Info button starts the configured program: one
// that is not there any more, or cannot be run, is named to the user.
void TestMainForm::aSystemInfoThatCannotStartIsSaid()
{
    QFETCH(QByteArray, script);
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    QTemporaryDir bin;
    const QString tool = bin.filePath(QStringLiteral("system info"));
    // The removed program begins as a runnable script, so that the window finds it at its start.
    // The other row's script stays in place and is executable, but the system cannot run it
    // because its interpreter does not exist.
    QVERIFY(WriteFile(tool, script.isEmpty() ? QByteArray("#!/bin/sh\n") : script));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString configFile = documents.FilePath(QStringLiteral("Brun K7 Soft/Settings/ide/config.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(configFile).absolutePath()));
    QVERIFY(WriteFile(configFile, "[tools]\nsystemInfo=" + tool.toUtf8() + "\n"));
    {
        TMainForm form;
        form.show();
        // Removed only after the window is built. Earlier, the program would count as not
        // configured properly and the button would not be offered.
        if (script.isEmpty())
            QVERIFY(QFile::remove(tool));
        bool pressed = false;
        dialogs.FillModal([&pressed](QObject &object) {
            auto *about = qobject_cast<TFormAbout *>(&object);
            if (!about)
                return 0;
            // Noted before the click: the button has to be visible, otherwise the user could never
            // reach the message checked below.
            pressed = !about->SystemInfo()->isHidden();
            about->SystemInfo()->click();
            return about->result();
        });
        form.Action(QStringLiteral("ActionAbout"))->trigger();
        QVERIFY(pressed);
        // The About box adds its own entry to the texts, so they are joined and searched instead
        // of taken by position.
        const QString said = dialogs.Texts().join(QLatin1Char('|'));
        QVERIFY2(said.contains(QStringLiteral("Cannot start ") + tool), qPrintable(said));
    }
    FinalizeGlobals();
}

void TestMainForm::ladderBarFollowsTheLadderEditor()
{
    TWorkbench w;
    QToolBar *bar = w.Form->ToolBar(QStringLiteral("ToolBarLadder"));
    QVERIFY(bar);
    // Without a ladder on top both the bar and its actions must be off. Both are checked, since an
    // action can be reached from a menu while the bar is off.
    QVERIFY(!bar->isEnabled());
    QVERIFY(!w.Enabled("ActionContactOpen"));
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    QVERIFY(bar->isEnabled());
    QVERIFY(w.Enabled("ActionContactOpen"));
    // The drop-down menus list the rest of their kind.
    for (const auto &[button, count] :
         {std::pair{"ActionNewRung", 2}, {"ActionContactOpen", 4}, {"ActionCoilNormal", 10}}) {
        // The numbers are the entries of each drop-down menu. The new-rung, contact and coil
        // buttons each stand for a group, and the group's other commands are found only there.
        auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(w.Form->Action(QLatin1String(button))));
        QVERIFY2(tool && tool->menu() && tool->menu()->actions().size() == count, button);
    }
    // The editor's Insert submenu holds the same actions.
    QMenu *insert = ladder->MenuItem(QStringLiteral("Insert1"))->menu();
    // The very same action object and not a copy, so that enabling it in one place enables it in
    // the other.
    QVERIFY(insert->actions().contains(w.Form->Action(QStringLiteral("ActionLadderFunction"))));
    // Off while a rung comment is edited.
    w.Trigger("ActionRungComment");
    QVERIFY(ladder->Editing().RungText().IsEditingComment());
    QVERIFY(!bar->isEnabled());
    // Goes through RunLadderCommand() and not straight to the editing object, so that the window
    // gets to update its actions after the command.
    ladder->RunLadderCommand([](TLadderEditing &e) { e.RungText().CancelComment(); });
    QVERIFY(bar->isEnabled());
    // Off again on the welcome page.
    w.Trigger("ActionHome");
    QVERIFY(!bar->isEnabled());
}

void TestMainForm::ladderActionsInsertTheirElement_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("contactFirst"); // the rung holds an open contact before
    QTest::addColumn<QString>("effect");
    // Uses the action's name both as the row's name and as its data. Most actions work on an empty
    // rung, so contactFirst is false unless a row says otherwise.
    const auto row = [](const char *action, const QString &effect, bool contactFirst = false) {
        QTest::newRow(action) << QString::fromLatin1(action) << contactFirst << effect;
    };
    row("ActionNewRung", QStringLiteral("rung 1"));
    row("ActionNewRungBelow", QStringLiteral("rung 1"));
    row("ActionNewRungAbove", QStringLiteral("rung 1"));
    const char *contacts[] = {"ActionContactOpen", "ActionContactClosed", "ActionContactPositive",
                              "ActionContactNegative"};
    // The position in the array is the number expected as contact style, so the order above must
    // follow the values of that enumeration: ActionContactPositive, the third, expects "contact
    // 2".
    for (int style = 0; style < 4; ++style)
        row(contacts[style], QStringLiteral("contact %1").arg(style));
    // Coils are paired with their style by name, because the order of the commands is not that of
    // the values.
    const std::pair<const char *, TIECCoilStyle> coils[] = {
        {"ActionCoilNormal", csCoil},
        {"ActionCoilNegated", csNegatedCoil},
        {"ActionCoilLatch", csSetCoil},
        {"ActionCoilUnlatch", csResetCoil},
        {"ActionCoilRetentive", csRetentiveCoil},
        {"ActionCoilSetRetentive", csSetRetentiveCoil},
        {"ActionCoilResetRetentive", csResetRetentiveCoil},
        {"ActionCoilPositiveTransition", csPositiveTransitionCoil},
        {"ActionCoilNegativeTransition", csNegativeTransitionCoil},
        {"ActionCoilSetReset", csSetResetCoil},
    };
    for (const auto &[action, style] : coils)
        row(action, QStringLiteral("coil %1").arg(int(style)));
    row("ActionLadderFunction", QStringLiteral("TON"));
    row("ActionJump", QStringLiteral("style %1").arg(int(lbsJump)));
    row("ActionCall", QStringLiteral("style %1").arg(int(lbsCall)));
    row("ActionRungComment", QStringLiteral("comment"));
    row("ActionLabel", QStringLiteral("label"));
    // A branch starts at an existing element, hence the contact first. Opening it leaves the
    // cursor on a node, while closing leaves it on the contact, which is style 0.
    row("ActionOpenBranch", QStringLiteral("style %1").arg(int(lbsNode)), true);
    row("ActionCloseBranch", QStringLiteral("contact 0"), true);
    row("ActionClearComment", QString());
}

void TestMainForm::ladderActionsInsertTheirElement()
{
    QFETCH(QString, action);
    QFETCH(bool, contactFirst);
    QFETCH(QString, effect);
    TWorkbench w;
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    // An empty rung at the end, the cursor on it.
    auto &pou = static_cast<TPOULadder &>(ladder->Pou());
    // A fresh rung at the end makes the result independent of what the sample's own rungs hold.
    ladder->RunLadderCommand([](TLadderEditing &e) { e.NewRung(arpAppend); });
    if (contactFirst)
        w.Trigger("ActionContactOpen");
    // Counted after the preparation, so that the appended rung does not show up in the effect and
    // "rung 1" means a rung made by the action itself.
    const int rungs = pou.Rungs.Count();
    // Queued for every row, but used only when the action opens the block chooser. The cast to a
    // reference throws if some other dialog comes up, so a wrong dialog cannot pass unnoticed.
    w.Dialogs.FillModal([](QObject &object) {
        auto &chooser = dynamic_cast<TFrmAvailable &>(object);
        chooser.show();
        QTest::keyClicks(chooser.SearchEdit(), "ton");
        QTest::keyClick(chooser.SearchEdit(), Qt::Key_Return);
        return chooser.result();
    });
    w.Form->Action(action)->trigger();
    QCOMPARE(Effect(*ladder, rungs), effect);
}

void TestMainForm::editActionsActOnTheLadderShown()
{
    TWorkbench w;
    for (const char *action : {"ActionCut", "ActionCopy", "ActionPaste", "ActionDelete"})
        QVERIFY2(!w.Enabled(action), action);
    // Foreign text is put on the clipboard first, so that Paste is off because of the content and
    // not by chance of what was there.
    QGuiApplication::clipboard()->setText(QStringLiteral("not ours"));
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    auto &pou = static_cast<TPOULadder &>(ladder->Pou());
    const int rungs = pou.Rungs.Count();
    QVERIFY(rungs > 1);
    ladder->RunLadderCommand([&pou](TLadderEditing &e) { e.PutCursorAtRungBeggining(pou.Rungs.Items(0)); });
    // With no current rung there is nothing to act on. The member is set directly, without a
    // command, so UpdateActions() has to be called by hand.
    pou.SetCurrentRung(nullptr);
    w.Form->UpdateActions();
    for (const char *action : {"ActionCut", "ActionCopy", "ActionDelete", "ActionPaste"})
        QVERIFY2(!w.Enabled(action), action);
    // A selected rung: copy, and the clipboard's data makes Paste possible.
    ladder->RunLadderCommand([&pou](TLadderEditing &e) {
        pou.SetCurrentRung(pou.Rungs.Items(0));
        e.PutCursorAtRungBeggining(pou.Rungs.Items(0));
        e.SelectAndMoveDown();
    });
    for (const char *action : {"ActionCut", "ActionCopy", "ActionDelete"})
        QVERIFY2(w.Enabled(action), action);
    w.Trigger("ActionCopy");
    // The change of the clipboard is reported through the event loop, so Paste may turn on a
    // little after the copy. The wait is limited to two seconds.
    QVERIFY(QTest::qWaitFor([&] { return w.Enabled("ActionPaste"); }, 2000));
    // Pasting rungs asks where they should go; the handler presses the button for below. It
    // returns the dialog's own result, which the click has set.
    w.Dialogs.FillModal([](QObject &object) {
        auto &target = dynamic_cast<TFrmPasteTarget &>(object);
        target.show();
        QTest::mouseClick(target.BelowButton(), Qt::LeftButton);
        return target.result();
    });
    w.Trigger("ActionPaste");
    QVERIFY(pou.Rungs.Count() > rungs);
    const int pasted = pou.Rungs.Count();
    // The paste moved the cursor, so the first rung is selected again before it is cut.
    ladder->RunLadderCommand([&pou](TLadderEditing &e) {
        e.PutCursorAtRungBeggining(pou.Rungs.Items(0));
        e.SelectAndMoveDown();
    });
    w.Trigger("ActionCut");
    QVERIFY(pou.Rungs.Count() < pasted);
    const int cut = pou.Rungs.Count();
    ladder->RunLadderCommand([&pou](TLadderEditing &e) {
        e.PutCursorAtRungBeggining(pou.Rungs.Items(0));
        e.SelectAndMoveDown();
    });
    // Deleting asks for confirmation, and its answer is queued before the trigger.
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Trigger("ActionDelete");
    QVERIFY(pou.Rungs.Count() < cut);
    // Text of another program leaves Paste off.
    QGuiApplication::clipboard()->setText(QStringLiteral("not ours"));
    QVERIFY(QTest::qWaitFor([&] { return !w.Enabled("ActionPaste"); }, 2000));
}

// The clipboard is read when a ladder first asks, not when the window is
// made: project data copied before the workbench started (no change comes
// after) still enables Paste once a ladder shows, and text of another
// program copied then does not.
void TestMainForm::clipboardDataFromBeforeTheWindowEnablesPaste()
{
    // The root element marks the text as the workbench's own. No rung is needed in it, since only
    // the state of Paste is checked and nothing is pasted.
    const QString ours = QStringLiteral("<brun_clipboard_data><version>1</version></brun_clipboard_data>");
    for (const QString &text : {ours, QStringLiteral("not ours")}) {
        QGuiApplication::clipboard()->setText(text);
        // Lets the clipboard's change be delivered before the window exists. Otherwise the window
        // might hear of it later and the test would not cover data from before its start.
        QCoreApplication::processEvents();
        TWorkbench w;
        // Off in both rounds, even with the workbench's own data, because no ladder is shown that
        // could take it.
        QVERIFY(!w.Enabled("ActionPaste"));
        QVERIFY(ShowProgram0(w));
        w.Form->UpdateActions();
        QCOMPARE(w.Enabled("ActionPaste"), text == ours);
    }
}

// Ctrl+C, Ctrl+V and Ctrl+X are the edit actions' keys only while the code
// area has the keyboard: elsewhere a text field keeps its own copy and paste.
void TestMainForm::clipboardKeysBelongToTheCodeAreaOnly()
{
    TWorkbench w;
    QAction *copy = w.Form->Action(QStringLiteral("ActionCopy"));
    QVERIFY(copy->shortcut().isEmpty());
    w.Form->show();
    // Keyboard focus is given only inside an active window, so the window is activated and waited
    // for before any focus is set.
    QApplication::setActiveWindow(w.Form.get());
    QVERIFY(QTest::qWaitForWindowActive(w.Form.get()));
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    ladder->CodeArea()->setFocus();
    QTRY_COMPARE(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(w.Form->Action(QStringLiteral("ActionCut"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(w.Form->Action(QStringLiteral("ActionPaste"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    // A text field outside the code area, as a child of the window, which also deletes it. While
    // it has the focus the actions must hold no keys, or Ctrl+C would copy rungs instead of the
    // field's text.
    auto *field = new QLineEdit(w.Form.get());
    field->show();
    field->setFocus();
    QTRY_VERIFY(copy->shortcut().isEmpty());
    QVERIFY(w.Form->Action(QStringLiteral("ActionPaste"))->shortcut().isEmpty());
    ladder->CodeArea()->setFocus();
    QTRY_VERIFY(!copy->shortcut().isEmpty());
    // Closing the page takes the keys away with it.
    ladder->close();
    // The close takes the focus from the code area. A key left on the action would act although no
    // ladder is shown.
    QTRY_VERIFY(copy->shortcut().isEmpty());
}

void TestMainForm::pageAreaOperations()
{
    TWorkbench w;
    TPageArea &pages = w.Form->Pages();
    auto *welcome = new QLabel;
    welcome->setWindowTitle(QStringLiteral("Welcome"));
    auto *editor = new QLabel;
    editor->setWindowTitle(QStringLiteral("Main"));
    auto *globals = new QTreeView;
    globals->setWindowTitle(QStringLiteral("Global Variables"));
    // Marks the form as one that outlives its page: closing the page takes it out of the area
    // without deleting it.
    TPageArea::SetKeepOnClose(globals, true);
    pages.CreateTab(globals);
    pages.CreateTab(welcome);
    pages.CreateTab(editor);
    // A new page becomes the active one, so the last of the three created is on top.
    QCOMPARE(pages.ActiveForm(), editor);
    pages.ShowTabForm(globals);
    QCOMPARE(pages.ActiveForm(), globals);
    pages.RenameTabForm(editor, QStringLiteral("Main*"));
    QCOMPARE(pages.tabText(pages.indexOf(editor)), QStringLiteral("Main*"));
    QCOMPARE(pages.FormOfTypeExists(QTreeView::staticMetaObject), globals);
    // The function tells which forms may stay. Only the welcome page does, so the editor and the
    // globals lose their pages, leaving a count of one.
    pages.CloseProjectTabs([welcome](QWidget *form) { return form == welcome; });
    QCOMPARE(pages.count(), 1);
    QVERIFY(pages.FormExists(welcome));
    QVERIFY(!pages.FormExists(globals));
    // The global-variables window survives its page.
    pages.ShowTabForm(globals);
    QCOMPARE(pages.count(), 2);
    QCOMPARE(pages.tabText(1), QStringLiteral("Global Variables"));
}

namespace {

// The family's simulator in a program folder of the test's own: records its
// arguments, then becomes the real k7sim of that family with them.
QString WriteRecordingSimulator(const QString &path, const QString &argumentsFile, const QString &family)
{
    // Writes a shell script that puts each argument on a line of its own and then replaces itself
    // by the simulator. Because of exec the process id stays the same, so the process that the
    // workbench started is the simulator itself. "$@" in quotes keeps arguments with blanks whole;
    // the two paths stand in single quotes and must not contain any.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argumentsFile.toUtf8() +
                        "'\nexec '" + SimulatorPath(family).toUtf8() + "' \"$@\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Another program called "simulator" that the workbench did not start.
QString WriteForeignSimulator(const QString &path)
{
    // The exec makes the sleeping program take over the shell's process, so that killing the
    // process leaves no child behind.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFile(path, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A build that writes an image and its summary, for a controller that the
// build cannot build.
bool FakeBuild(TController &controller, bool)
{
    // Writes the summary into the build log and then a file that is no real image. That is enough
    // wherever the simulator is never started with it. The result tells whether the file could be
    // written.
    LogManager()->SetLogMode(lmBuild);
    LogManager()->ShowQuantities(controller.Name());
    QDir().mkpath(QFileInfo(TControllerCommands::ImagePath(controller)).absolutePath());
    return WriteFile(TControllerCommands::ImagePath(controller), "image");
}

// Looks for a piece of text in any line, case counting. Lines carry a tag in front, so comparing
// whole lines would need it each time.
bool Contains(const TMessageLines &lines, const QString &text)
{
    for (int i = 0; i < lines.Count(); ++i)
        if (lines.Text(i).contains(text))
            return true;
    return false;
}

} // namespace

void TestMainForm::simulateRunsTheFamilySimulator()
{
    TWorkbench w;
    const QString good = w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    QTemporaryDir program;
    // A changed copy of the folders is set, so that the simulator is looked for in the temporary
    // folder. It must lie in simulator/, then the family's name in lower case, then simulator.
    TFolders folders = Folders();
    folders.ProgramFolder = program.path();
    SetFolders(folders);
    Settings().simulator.tcpPort = FreePort();
    const QString arguments = program.filePath(QStringLiteral("arguments.txt"));
    WriteRecordingSimulator(
        program.filePath(QStringLiteral("simulator/") + c->FamilyName().toLower() + QStringLiteral("/simulator")),
        arguments, c->FamilyName());
    QProcess foreign;
    foreign.start(WriteForeignSimulator(program.filePath(QStringLiteral("other/simulator"))), {});
    QVERIFY(foreign.waitForStarted());

    // One script to stage, which prints and fails, one whose name is no
    // identifier.
    c->App()->SimulatorScripts().Add(QStringLiteral("Pump"));
    // Must not be staged: used as a file name it would lead out of the scripts folder.
    c->App()->SimulatorScripts().Add(QStringLiteral("../Pump"));
    {
        TProjectFile file(*w.Project());
        // Scripts are stored in the project archive under the controller's name, then the script's
        // name and ".py". The archive is closed again before the simulation starts and reads it.
        file.CreateArchive().SaveString(c->Name() + QStringLiteral(".Pump.py"),
                                        QStringLiteral("print('pumping')\n1 / 0\n"));
        file.CloseArchive();
    }
    // The user lets the project's scripts run.
    w.Dialogs.AnswerChoice(0);
    w.Trigger("ActionSimulate");
    QVERIFY(c->IsSimulating());
    QVERIFY(c->IsOnline());
    const QString folder = QFileInfo(good).absolutePath();
    const QString memory = TControllerCommands::MemoryPath(*c);
    // The whole command line in its order. The entry at index 9, counted from zero, is the memory
    // file and is compared again below. The last pair passes this process's id, by which the
    // simulator can notice that its workbench has died.
    const QStringList expected = {QStringLiteral("-d"),
                                  QStringLiteral("M"),
                                  QStringLiteral("-p"),
                                  QString::number(Settings().simulator.tcpPort),
                                  QStringLiteral("-f"),
                                  folder + QStringLiteral("/bin/") + c->Name() + QStringLiteral(".bin"),
                                  QStringLiteral("-P"),
                                  QStringLiteral("8080"),
                                  QStringLiteral("-c"),
                                  folder + QLatin1Char('/') + c->Name() + QLatin1Char('.') + c->FamilyName() +
                                      QStringLiteral(".simulator.sram"),
                                  QStringLiteral("-s"),
                                  TControllerCommands::ScriptsFolder(),
                                  QStringLiteral("--source"),
                                  w.Project()->FileName,
                                  QStringLiteral("--parent"),
                                  QString::number(QCoreApplication::applicationPid())};
    // The recording script wrote one argument on each line, so splitting at line breaks gives back
    // the list.
    QCOMPARE(QString::fromUtf8(ReadFile(arguments)).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QCOMPARE(memory, expected[9]);
    const QStringList staged = QDir(TControllerCommands::ScriptsFolder()).entryList(QDir::Files);
    QCOMPARE(staged, QStringList{QStringLiteral("Pump.py")});
    // While the simulation runs nothing may replace the image or open another connection. Simulate
    // itself stays on, because the same command stops it.
    QVERIFY(!w.Enabled("ActionBuild"));
    QVERIFY(!w.Enabled("ActionDownload"));
    QVERIFY(!w.Enabled("ActionOnline"));
    QVERIFY(w.Enabled("ActionSimulate"));
    // The simulator's output lines reach the Messages list as they come.
    QVERIFY(Contains(w.Form->Board().Lines(TMessageList::Messages),
                     QStringLiteral("Listening on port %1").arg(Settings().simulator.tcpPort)));
    // So do the scripts' output and the traceback of a script that raised,
    // which the script's thread writes after the simulator listens.
    const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Messages);
    for (const QString &said : {QStringLiteral("pumping"), QStringLiteral("Script Pump.py stopped:"),
                                QStringLiteral("ZeroDivisionError: division by zero")})
        QTRY_VERIFY2_WITH_TIMEOUT(Contains(lines, said), qPrintable(said), 30000);

    // Stop: supervision ends with the shutdown command, after which the
    // simulator writes its memory file and ends by itself.
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());
    QVERIFY(!c->IsOnline());
    const QProcess &process = w.Form->Commands().SimulatorProcess();
    // Checked without waiting, so the command must return only after the simulator has ended. The
    // normal exit with code 0 shows that it ended by itself and was not killed.
    QCOMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The other program of the same name still runs: only the process that the workbench started
    // was stopped.
    QCOMPARE(foreign.state(), QProcess::Running);
    QVERIFY(w.Enabled("ActionBuild"));
    QVERIFY(w.Enabled("ActionOnline"));
    QVERIFY(QFile::exists(memory));
    {
        TProjectFile file(*w.Project());
        // The memory is also taken into the project archive, under its bare file name, so that it
        // travels with the project.
        QVERIFY(file.CreateArchive().FileExists(QFileInfo(memory).fileName()));
        file.CloseArchive();
    }
    foreign.kill();
    foreign.waitForFinished();
    // Puts the port back for the tests that follow.
    Settings().simulator.tcpPort = 9002;
}

void TestMainForm::onlineAndOfflineOverTcp()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    TSimulatorProcess controller;
    // A k7sim started by the test itself plays the controller on the network. It is no child of
    // the workbench, so going offline must leave it running for the later steps.
    QVERIFY(controller.Start({}));
    ConnectToLocalPort(*c, controller.Port());
    QCOMPARE(w.Form->Action(QStringLiteral("ActionOnline"))->toolTip(), QStringLiteral("Go Online"));
    w.Trigger("ActionOnline");
    QVERIFY(c->IsOnline());
    QVERIFY(w.Form->Commands().Supervision().Supervisory());
    QCOMPARE(w.Form->Action(QStringLiteral("ActionOnline"))->toolTip(), QStringLiteral("Go Offline"));
    // Built on the way (no earlier build), the image is there.
    QVERIFY(c->ProjectCRC() != 0);
    w.Trigger("ActionOnline");
    QVERIFY(!c->IsOnline());
    QVERIFY(!w.Form->Commands().Supervision().Supervisory());
    // Nothing listens: a clear message, still offline.
    ConnectToLocalPort(*c, FreePort());
    w.Dialogs.Shown.clear();
    w.Trigger("ActionOnline");
    QVERIFY(!c->IsOnline());
    // value(0) gives an empty text when nothing was shown, so a missing message appears as a plain
    // mismatch.
    QCOMPARE(w.Dialogs.Texts().value(0), QStringLiteral("Could not enter in supervision mode."));
    // Closing the project takes an online controller offline first.
    ConnectToLocalPort(*c, controller.Port());
    w.Trigger("ActionOnline");
    QVERIFY(c->IsOnline());
    QVERIFY(w.Form->Session().CloseProject(true));
    QVERIFY(!w.Form->Commands().Supervision().Supervisory());
}

void TestMainForm::downloadOverTcp()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    // Nobody answers: the running-state query says so and nothing is built
    // into the controller.
    ConnectToLocalPort(*c, FreePort());
    w.Trigger("ActionDownload");
    QCOMPARE(w.Dialogs.Texts().value(0), QStringLiteral("Connection to controller is not available"));

    TSimulatorProcess controller;
    QVERIFY(controller.Start({})); // no image: it waits in program mode
    ConnectToLocalPort(*c, controller.Port());
    w.Dialogs.Shown.clear();
    // The download window shows the status lines and the progress until
    // the transfer is over.
    QString status;
    int progress = -1;
    w.Dialogs.FillModal([&status, &progress](QObject &dialog) {
        auto &window = static_cast<TFrmCommWindow &>(dialog);
        // qWait() keeps the event loop turning, so the download goes on while the handler watches
        // its status. The deadline keeps a download that hangs from blocking the test; the status
        // is then checked outside.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && window.Status() != QStringLiteral("Download sucessfull"))
            QTest::qWait(20);
        status = window.Status();
        progress = window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value();
        return int(QDialog::Accepted);
    });
    w.Trigger("ActionDownload");
    QCOMPARE(w.Dialogs.Shown.size(), size_t(1)); // not running: nothing to ask
    QCOMPARE(w.Dialogs.Shown[0].kind, QStringLiteral("modal"));
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    QCOMPARE(progress, 1000);
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    const QString tag = QLatin1Char('[') + c->Name() + QStringLiteral("]  ");
    QVERIFY(Contains(messages, tag + QStringLiteral("Controller connected...")));
    QVERIFY(Contains(messages, tag + QStringLiteral("Transfering project to controller flash memory")));
    QVERIFY(Contains(messages, tag + QStringLiteral("Booting controller...")));
    // The last line has to be the success, so nothing may be reported after it. The text is
    // compared as the program spells it.
    QCOMPARE(messages.Text(messages.Count() - 1), tag + QStringLiteral("Download sucessfull"));
    QVERIFY(!c->KeepPrjInDevice());

    // The controller's flash holds the image file as the build wrote it.
    const QByteArray image = ReadFile(ImageFileName(*c, TImageFile::ImageWithHeader));
    QVERIFY(image.size() > 8);
    // Settings for a connection of the test's own, apart from the workbench's, by which the
    // controller's memory is read back.
    TCommTcp peekSettings;
    peekSettings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    peekSettings.CommPort().SetHostPort(controller.Port());
    peekSettings.Protocol().IsSimulating = true;
    {
        TCommLink peek(peekSettings);
        QVERIFY(peek.Protocol().Load());
        // The buffer has the size of the image file, and reading starts at address 0, so the
        // comparison covers the header as well as the code.
        QByteArray flash(image.size(), 0);
        QVERIFY(peek.Protocol().ReadMem(mdUserFlash, reinterpret_cast<quint8 *>(flash.data()), 0, flash.size()));
        peek.Protocol().Unload();
        QCOMPARE(flash, image);
    }

    // Booted, it runs: a second download asks first; No leaves it alone.
    const int before = messages.Count();
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult::mrNo);
    w.Trigger("ActionDownload");
    QVERIFY(w.Dialogs.Texts().value(0).startsWith(QStringLiteral("PLC is running.")));
    for (int i = before; i < messages.Count(); ++i)
        QVERIFY2(!messages.Text(i).contains(QStringLiteral("Controller connected")), qPrintable(messages.Text(i)));

    // With source: declining the save does nothing; accepting saves the
    // project and downloads with the source kept in the controller.
    w.Change();
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult::mrNo);
    w.Form->Commands().MakeDownloadWithSource(*c);
    QVERIFY(!w.Project()->Saved());
    QVERIFY(!c->KeepPrjInDevice());
    // Answers are used in the order in which they are queued: the question about saving comes
    // first, then the one about the running controller.
    w.Dialogs.Answer(TModalResult::mrYes); // save first
    w.Dialogs.Answer(TModalResult::mrYes); // it runs: download anyway
    w.Form->Commands().MakeDownloadWithSource(*c);
    QVERIFY(w.Project()->Saved());
    QVERIFY(c->KeepPrjInDevice());
    QCOMPARE(messages.Text(messages.Count() - 1), tag + QStringLiteral("Download sucessfull"));
    QVERIFY(Contains(messages,
                     tag + QStringLiteral("Transfering file ") + QDir::toNativeSeparators(w.Project()->FileName)));

    // The controller lists the project source in its file table and holds
    // it byte for byte at the place listed.
    const QByteArray source = ReadFile(w.Project()->FileName);
    QVERIFY(source.size() > 0);
    TCommLink peek(peekSettings);
    QVERIFY(peek.Protocol().Load());
    const std::vector<TRemoteFileDescriptor> table = peek.Protocol().ReadFileSystem();
    // The table must hold the project source and nothing else. Size and address are taken from its
    // entry, so a wrong address shows up as different bytes below.
    QCOMPARE(table.size(), size_t(1));
    QCOMPARE(table[0].status, 0u);
    QCOMPARE(qsizetype(table[0].dataSize), source.size());
    QByteArray kept(source.size(), 0);
    QVERIFY(peek.Protocol().ReadMem(mdUserFlash, reinterpret_cast<quint8 *>(kept.data()), table[0].dataAddress,
                                    kept.size()));
    peek.Protocol().Unload();
    QCOMPARE(kept, source);
}

void TestMainForm::downloadComparesTheRack()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    // A family that recognises its modules: the controller (a k7sim that
    // booted nothing, so its racks are empty) lacks the project's rack with
    // its CPU, which stops the download before anything is written.
    c->SetFamily(GlobalHardware()->Families.Find(QStringLiteral("K7R")));
    QVERIFY(QDir().mkpath(QFileInfo(ImageFileName(*c, TImageFile::ImageWithHeader)).absolutePath()));
    // Bytes written by hand take the place of a build. Their content does not matter, since the
    // download has to stop before the image is sent.
    QVERIFY(WriteFile(ImageFileName(*c, TImageFile::ImageWithHeader), QByteArray(64, 0)));
    TSimulatorProcess controller;
    QVERIFY(controller.Start({}, QStringLiteral("K7R")));
    ConnectToLocalPort(*c, controller.Port());
    QString text;
    // These start with values that the checks below reject, so the test also fails if the
    // differences window never opens.
    bool canContinue = true;
    int configuredRows = -1, realRows = -1;
    // The download window, then the differences window over it.
    w.Dialogs.FillModal([](QObject &dialog) {
        auto &window = static_cast<TFrmCommWindow &>(dialog);
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && window.Status() != QStringLiteral("Download canceled by user"))
            QTest::qWait(20);
        window.reject();
        return int(QDialog::Rejected);
    });
    w.Dialogs.FillModal([&](QObject &dialog) {
        auto *differences = qobject_cast<TFrmHardwareDiff *>(&dialog);
        if (!differences)
            return int(QDialog::Rejected);
        text = differences->Text();
        canContinue = differences->ContinueButton()->isEnabled();
        // The first index picks the side: 0 is the project's rack and 1 the controller's. For the
        // latter only visibility counts, giving 0 when the list is not shown.
        configuredRows = differences->List(0, 0)->topLevelItemCount();
        realRows = differences->List(1, 0)->isVisibleTo(differences) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    TFrmCommWindow window;
    // Called directly instead of through the action, which gives access to its result: false,
    // because the user could not go on.
    QVERIFY(!DownloadController(*c, window));
    QCOMPARE(text, QStringLiteral("Hardware differences don't allow to continue download"));
    QVERIFY(!canContinue);
    QVERIFY(configuredRows > 0);
    QCOMPARE(realRows, 0);
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    const QString tag = QLatin1Char('[') + c->Name() + QStringLiteral("]  ");
    QCOMPARE(messages.Text(messages.Count() - 1), tag + QStringLiteral("Download canceled by user"));
    QVERIFY(!Contains(messages, tag + QStringLiteral("Transfering project to controller flash memory")));
}

void TestMainForm::cancelStopsTheDownload()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    TSimulatorProcess controller;
    QVERIFY(controller.Start({}));
    ConnectToLocalPort(*c, controller.Port());
    // "Cancel" as soon as the image goes out: the window closes at once and
    // the transfer stops without booting the controller.
    bool wasOpen = false;
    w.Dialogs.FillModal([&wasOpen](QObject &dialog) {
        auto &window = static_cast<TFrmCommWindow &>(dialog);
        const QDeadlineTimer deadline(20000);
        // Polled every 5 ms, more often than in the other tests, since the window must be
        // cancelled while the transfer is still going on.
        while (!deadline.hasExpired() && !window.Status().startsWith(QStringLiteral("Transfering project")))
            QTest::qWait(5);
        // Asked again after the loop, because the loop also ends at its deadline. Without the flag
        // a cancel that came too late or too early would look like a good one.
        wasOpen = window.Status().startsWith(QStringLiteral("Transfering project"));
        window.reject();
        return int(QDialog::Rejected);
    });
    w.Trigger("ActionDownload");
    QVERIFY(wasOpen);
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    const QString tag = QLatin1Char('[') + c->Name() + QStringLiteral("]  ");
    QCOMPARE(messages.Text(messages.Count() - 1), tag + QStringLiteral("Download canceled by user"));
    QVERIFY(!Contains(messages, tag + QStringLiteral("Booting controller...")));
    QVERIFY(!Contains(messages, tag + QStringLiteral("Download sucessfull")));
    // The controller must still be in program mode: a cancelled transfer leaves an incomplete
    // image, which must not be started.
    QCOMPARE(TDownload(*c).GetPlcRunningStatus(), prsProg);
}

void TestMainForm::simulateWithoutSimulatorSaysWhere()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    // The second controller is chosen in the tree, as the command works on the current controller.
    // It cannot be built here, so FakeBuild supplies its image and the simulation gets as far as
    // looking for the simulator.
    TController *c = w.Project()->Controllers()[1];
    w.SelectController(c);
    QTemporaryDir program;
    TFolders folders = Folders();
    folders.ProgramFolder = program.path();
    SetFolders(folders);
    ControllerServices().Build = FakeBuild;
    w.Trigger("ActionSimulate");
    ResetControllerServices();
    QVERIFY(!c->IsSimulating());
    QCOMPARE(w.Dialogs.Texts().value(0), QStringLiteral("Simulator not found at path ") +
                                             QDir::toNativeSeparators(TControllerCommands::SimulatorPath(*c)));
    // The path named to the user must lie in the program folder set above, so the search did not
    // fall back on another installation.
    QVERIFY(TControllerCommands::SimulatorPath(*c).startsWith(program.path()));
}

void TestMainForm::aTerminationSignalStopsTheSimulator_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestMainForm::aTerminationSignalStopsTheSimulator()
{
    QFETCH(int, signal);
    TWorkbench w;
    w.OpenGoodProject();
    Settings().simulator.tcpPort = FreePort();
    TController *c = w.Project()->Controllers()[0];
    w.Trigger("ActionSimulate");
    QVERIFY(c->IsSimulating());
    // Noted now, because the process object goes away with the window.
    const qint64 pid = w.Form->Commands().SimulatorProcess().processId();
    QVERIFY(pid > 0);
    bool ended = false;
    OnTerminationSignals([&ended] { ended = true; });
    ::raise(signal);
    // The handler is awaited with the event loop turning. Until it has run, the window must still
    // be there.
    QVERIFY(QTest::qWaitFor([&] { return ended; }, 5000));
    // The program then takes its window down, which ends the simulation.
    w.Form.reset();
    QVERIFY(ProcessGone(pid));
    // The handler holds a reference to a local variable, so it is taken off before the function
    // returns.
    OnTerminationSignals({});
}

namespace {

// Set in the copy of this test that plays the workbench to be killed.
const char *const KilledWorkbench = "K7_TEST_KILLED_WORKBENCH";

// Gone, or ended and only waiting to be reaped by whoever took it over.
bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return ProcessGone(pid);
    // The line reads like "123 (k7sim) Z 1". The name in brackets may itself contain a bracket, so
    // the last one is searched. Here it is at 10, and the state letter stands two further on, at
    // 12. "Z" is a process that has ended but was not yet reaped. A text without a bracket counts
    // as ended, as when the process went away between opening and reading.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

} // namespace

// A workbench killed (or crashed) while it simulates sends no shutdown: the
// simulator it started ends all the same, and keeps its memory. The
// workbench is a copy of this test, started on workbenchToBeKilled.
void TestMainForm::aKilledWorkbenchTakesItsSimulatorAlong()
{
    QProcess workbench;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child only. The variable is what makes workbenchToBeKilled do its work there,
    // while it skips in this process.
    environment.insert(QLatin1String(KilledWorkbench), QStringLiteral("1"));
    workbench.setProcessEnvironment(environment);
    workbench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    workbench.start(QCoreApplication::applicationFilePath(), {QStringLiteral("workbenchToBeKilled")});
    QVERIFY(workbench.waitForStarted(10000));
    // Matches the line that the copy prints: the simulator's process id, its memory file and the
    // documents folder, separated by tabs. With the multiline option it is found among the test
    // program's other output.
    const QRegularExpression said(QStringLiteral("^simulator (\\d+)\t(.+)\t(.+)$"),
                                  QRegularExpression::MultilineOption);
    QByteArray output;
    QRegularExpressionMatch match;
    const QDeadlineTimer deadline(120000);
    while (!match.hasMatch() && workbench.state() == QProcess::Running && !deadline.hasExpired()) {
        workbench.waitForReadyRead(200);
        // Output is collected over the rounds, since the line may arrive in pieces or after other
        // lines. The loop also ends if the copy stops early or the two minutes are over.
        output += workbench.readAllStandardOutput();
        match = said.match(QString::fromLocal8Bit(output));
    }
    QVERIFY2(match.hasMatch(), output.constData());
    const qint64 simulator = match.captured(1).toLongLong();
    const QString memory = match.captured(2);
    const QString documents = match.captured(3).trimmed();
    // Whatever happens below, no simulator stays behind, nor the killed
    // workbench's documents folder.
    const auto leftOver = qScopeGuard([simulator, documents] {
        if (!Ended(simulator))
            ::kill(pid_t(simulator), SIGKILL);
        QDir(documents).removeRecursively();
    });
    QVERIFY(!Ended(simulator));
    // The memory file must not be there yet. Only then does finding it at the end show that the
    // simulator wrote it after its workbench had died.
    QVERIFY(!QFile::exists(memory));

    ::kill(pid_t(workbench.processId()), SIGKILL);
    QVERIFY(workbench.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(Ended(simulator), 30000);
    QVERIFY(QFile::exists(memory));
}

// The workbench of aKilledWorkbenchTakesItsSimulatorAlong: simulates, says
// which simulator runs, then waits to be killed.
void TestMainForm::workbenchToBeKilled()
{
    if (!qEnvironmentVariableIsSet(KilledWorkbench))
        QSKIP("run by aKilledWorkbenchTakesItsSimulatorAlong");
    TWorkbench w;
    w.OpenGoodProject();
    Settings().simulator.tcpPort = FreePort();
    TController *c = w.Project()->Controllers()[0];
    w.Trigger("ActionSimulate");
    QVERIFY2(c->IsSimulating(), qPrintable(w.Said()));
    std::printf("simulator %lld\t%s\t%s\n", w.Form->Commands().SimulatorProcess().processId(),
                qPrintable(TControllerCommands::MemoryPath(*c)), qPrintable(w.Documents.Path()));
    // Standard output is a pipe here and therefore buffered in blocks. Without the flush the line
    // would still be in the buffer when the process is killed, and the waiting test would never
    // see it.
    std::fflush(stdout);
    // Ten minutes, well beyond the two that the other process waits for the line, so the end of
    // the wait is a failure.
    QTest::qWait(600000);
    QFAIL("not killed");
}

namespace {

// The element of Program0 at rung and element index.
TLadderBlock *ElementAt(TPOULadder &pou, int rung, int element)
{
    // Both numbers count from zero: (pou, 0, 2) is the third element of the first rung. Neither is
    // checked, so the caller has to know that the element exists.
    return pou.Rungs.Items(rung)->LadderBlocks.Items(element);
}

// The first place of the cross reference list whose component and third
// position are those.
QModelIndex PlaceIndex(const QAbstractItemModel &model, const QString &component, const QString &position3)
{
    // The list is a tree of two levels, variables with their places below them. A null position
    // matches any place of the component, which differs from asking for an empty one. If nothing
    // fits, the index returned is invalid.
    for (int v = 0; v < model.rowCount(); ++v) {
        const QModelIndex variable = model.index(v, 0);
        for (int p = 0; p < model.rowCount(variable); ++p) {
            const QModelIndex place = model.index(p, 0, variable);
            if (place.siblingAtColumn(TFrmCrossReference::colComponent).data().toString() == component &&
                (position3.isNull() ||
                 place.siblingAtColumn(TFrmCrossReference::colPosition3).data().toString() == position3))
                return place;
        }
    }
    return {};
}

} // namespace

void TestMainForm::searchDialogPutsTheCursorOnTheFind()
{
    TWorkbench w;
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    auto &pou = static_cast<TPOULadder &>(ladder->Pou());
    // Search Next appears only while there is a find to go on from.
    QVERIFY(!w.Form->Action(QStringLiteral("ActionFindNext"))->isVisible());
    w.Dialogs.FillModal([](QObject &object) {
        auto &dialog = dynamic_cast<TFrmSearch &>(object);
        // Written in lower case while the operand is "Running", so this also shows that the search
        // ignores case.
        dialog.TextEdit()->setText(QStringLiteral("running"));
        dialog.SetAllControllers(true);
        dialog.OkClick();
        return dialog.result();
    });
    w.Trigger("ActionFind");
    QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(0));
    QCOMPARE(pou.Cursor.FLadderBlock, ElementAt(pou, 0, 2));
    QVERIFY(w.Form->Action(QStringLiteral("ActionFindNext"))->isVisible());
    w.Trigger("ActionFindNext");
    // The next find is in the following rung, so the search goes on from the cursor and does not
    // start over.
    QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(1));
    QCOMPARE(pou.Cursor.FLadderBlock, ElementAt(pou, 1, 0));
    // A search that finds nothing says so and keeps the dialog open.
    w.Dialogs.FillModal([](QObject &object) {
        auto &dialog = dynamic_cast<TFrmSearch &>(object);
        dialog.TextEdit()->setText(QStringLiteral("Nowhere"));
        dialog.OkClick();
        return dialog.result();
    });
    w.Trigger("ActionFind");
    QCOMPARE(w.Dialogs.Texts().back(), QStringLiteral("Search text Nowhere not found."));
    // The found element goes: Search Next hides.
    w.Dialogs.Answer(TModalResult::mrYes);
    // The element is found again with the program's own search, which also selects it, and is then
    // deleted. The confirmation was queued above.
    ladder->RunLadderCommand([&](TLadderEditing &e) {
        QVERIFY(pou.Search(QStringLiteral("running"), wafVariable, true));
        e.DeleteSelection();
    });
    QVERIFY(pou.Rungs.Items(0)->LadderBlocks.Count() < 3);
    // The action must go by itself after the deletion, as there is no longer an element from which
    // it could continue.
    QVERIFY(!w.Form->Action(QStringLiteral("ActionFindNext"))->isVisible());
}

void TestMainForm::ctrlOSearchesTheOutputsOfTheOperand()
{
    TWorkbench w;
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    auto &pou = static_cast<TPOULadder &>(ladder->Pou());
    // Puts the cursor on the coil, whose operand the dialog is expected to offer.
    pou.Position(pou.Rungs.Items(0), ElementAt(pou, 0, 2));
    QString text;
    int what = -1;
    w.Dialogs.FillModal([&](QObject &object) {
        auto &dialog = dynamic_cast<TFrmSearch &>(object);
        text = dialog.TextEdit()->text();
        what = dialog.WhatToFind();
        // Leaves without searching: only what the dialog was opened with is of interest.
        return 0;
    });
    // The key is handed to the form directly, so no focus is needed. The result tells that the
    // form used the key.
    QVERIFY(ladder->FormKeyDown(Qt::Key_O, Qt::ControlModifier));
    QCOMPARE(text, QStringLiteral("Running"));
    QCOMPARE(what, int(wafOutput));
}

void TestMainForm::replaceLogsEveryPouAndRung()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *c = w.Project()->Controllers()[0];
    SetCurrentController(c);
    auto *program = static_cast<TPOULadder *>(c->App()->Find(QStringLiteral("Program0")));
    // The sample has uses of this operand already. The contact added to the third rung gives
    // Program0 a second one, so that two lines must be logged below one program.
    auto *contact = static_cast<TLadderContact *>(program->Rungs.Items(2)->LadderBlocks.Add(lbsContact));
    contact->Variable = QStringLiteral("%MX1");
    QStringList tree;
    w.Dialogs.FillModal([&](QObject &object) {
        auto &dialog = dynamic_cast<TFrmReplace &>(object);
        dialog.ActualEdit()->setText(QStringLiteral("%MX1"));
        dialog.NewEdit()->setText(QStringLiteral("Running"));
        dialog.ReplaceClick();
        const QTreeWidget *log = dialog.OccurrencesTree();
        // Flattens the log into a list, with the rungs indented below their program, so that order
        // and nesting can be compared at once.
        for (int i = 0; i < log->topLevelItemCount(); ++i) {
            tree << log->topLevelItem(i)->text(0);
            for (int j = 0; j < log->topLevelItem(i)->childCount(); ++j)
                tree << QStringLiteral("  ") + log->topLevelItem(i)->child(j)->text(0);
        }
        return 0;
    });
    w.Trigger("ActionReplace");
    QCOMPARE(tree.size(), 5);
    QCOMPARE(tree.mid(0, 3), (QStringList{"Program0", "  Line 1", "  Line 3"}));
    QCOMPARE(tree.at(4), QStringLiteral("  Line 1"));
    QCOMPARE(contact->Variable, QStringLiteral("Running"));
}

void TestMainForm::crossReferenceOfOneElementAndItsJumps()
{
    TWorkbench w;
    TFrmLadder *ladder = ShowProgram0(w);
    QVERIFY(ladder);
    SetCurrentController(w.Project()->Controllers()[0]);
    auto &pou = static_cast<TPOULadder &>(ladder->Pou());
    pou.Position(pou.Rungs.Items(0), ElementAt(pou, 0, 2));
    // Prepares the menu for the element under the cursor. It must come before the entry is
    // triggered, as it would when the user opens the menu.
    ladder->PreparePopup();
    ladder->MenuItem(QStringLiteral("CrossReference1"))->trigger();
    TFrmCrossReference *cross = w.Form->SearchWindows().CrossReferenceWindow();
    QCOMPARE(cross->objectName(), QStringLiteral("FrmCrossReference"));
    auto *dock = qobject_cast<QDockWidget *>(cross->parentWidget());
    // The command has to bring up the panel itself, which is hidden at the start, and tick its
    // View entry.
    QVERIFY(dock && dock->isVisible());
    QVERIFY(w.Form->Action(QStringLiteral("ActionViewCrossReference"))->isChecked());
    const QAbstractItemModel &model = *cross->Tree()->model();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, TFrmCrossReference::colName).data().toString(), QStringLiteral("Running"));
    QCOMPARE(model.rowCount(model.index(0, 0)), 3);

    // A double click on the timer's place opens the POU at the timer.
    pou.Hide();
    QVERIFY(!w.Form->ActiveLadderForm());
    // The signal is sent directly, which needs no mouse position in a tree that may not be laid
    // out.
    emit cross->Tree()->doubleClicked(PlaceIndex(model, QStringLiteral("LADDER"), QStringLiteral("TON.IN")));
    QVERIFY(w.Form->ActiveLadderForm());
    QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(1));
    QCOMPARE(pou.Cursor.FLadderBlock, ElementAt(pou, 1, 0));

    // The full list: a panel place goes nowhere. (Closing the page gave the
    // shown tree the focus, which selected its root: the list is of the
    // controller chosen in the tree.)
    w.SelectController(w.Project()->Controllers()[0]);
    cross->FilterType()->setCurrentIndex(crfsNone);
    cross->refreshTree(true);
    QVERIFY(model.rowCount() > 3);
    emit cross->Tree()->doubleClicked(PlaceIndex(model, QStringLiteral("HMI"), QString()));
    // The cursor is still on the timer where the earlier double click put it.
    QCOMPARE(pou.Cursor.FLadderBlock, ElementAt(pou, 1, 0));

    // The coil is deleted: its place goes nowhere either.
    const QModelIndex coil = PlaceIndex(model, QStringLiteral("LADDER"), QStringLiteral("COIL"));
    QVERIFY(coil.isValid());
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Form->ActiveLadderForm()->RunLadderCommand([&](TLadderEditing &e) {
        pou.Position(pou.Rungs.Items(0), ElementAt(pou, 0, 2));
        e.DeleteSelection();
    });
    QCOMPARE(pou.Rungs.Items(0)->LadderBlocks.Count(), 2);
    // Moves the cursor to a rung that the coil was not in, so that any jump would be noticed.
    pou.Position(pou.Rungs.Items(2), nullptr);
    emit cross->Tree()->doubleClicked(coil);
    QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(2));

    // Deleting the other controller keeps the list; deleting a POU of the
    // listed one empties it.
    TController *listed = w.Project()->Controllers()[0];
    // Counted again, since the full list replaced the one of a single element.
    const int rows = model.rowCount();
    w.Project()->DeleteController(w.Project()->Controllers()[1]);
    QCOMPARE(model.rowCount(), rows);
    TPOU *block = listed->App()->GetPOU(QStringLiteral("FunctionBlock1"));
    QVERIFY(block);
    w.Project()->DeletePou(listed, block);
    QCOMPARE(model.rowCount(), 0);

    // The project closes: the list empties.
    cross->refreshTree(true);
    QVERIFY(model.rowCount() > 0);
    w.Form->Session().CloseProject(true);
    QCOMPARE(model.rowCount(), 0);
}

// No test leaves a k7sim behind.
void TestMainForm::cleanup()
{
    // Compared with an empty list and not only counted, so a failure names the process ids left
    // over. Being the cleanup slot, it runs also after a test that failed half-way.
    QCOMPARE(SimulatorChildren(), QList<qint64>{});
}

// The long part of an open or a save runs on its own thread: the window's
// loop keeps turning (its timers run) and, past the delay, the status bar
// counts the entries. The work waits for the window instead of the test
// timing it.
void TestMainForm::fileWorkLeavesTheWindowTurningAndShowsTheEntries()
{
    TWorkbench w;
    TArchive probe;
    probe.SetFileName(w.File);
    probe.OpenArchive();
    const QStringList names = probe.EntryNames();
    probe.CloseArchive();
    QVERIFY(names.size() > 1);
    // Both places take the same number: a file of 12 entries gives "12 of 12 entries", the text
    // shown once all are read.
    const QString expected = QStringLiteral("%1 of %1 entries").arg(names.size());
    // The timer writes these on the window's thread while the work reads them on its own, hence
    // the atomics.
    std::atomic<int> ticks{0};
    std::atomic<bool> counted{false};
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const auto *bar = w.Form->findChild<QProgressBar *>(QStringLiteral("FileProgress"));
        if (bar && bar->isVisible() && bar->text() == expected)
            counted = true;
    });
    timer.start();
    bool aside = false;
    int ticksWhileReading = 0;
    RunFileWork([&] {
        // Notes whether the work runs on another thread than the window. It is checked after the
        // work, because the checks belong to the test's own thread.
        aside = QThread::currentThread() != QCoreApplication::instance()->thread();
        TArchive archive;
        archive.SetFileName(w.File);
        archive.OpenArchive();
        // Every entry is read, as the text that the timer waits for shows the full count.
        for (const QString &name : names)
            archive.LoadXml(name);
        archive.CloseArchive();
        const int before = ticks;
        const QDeadlineTimer limit(60000);
        // Holds the work until the window has ticked twice and shown the full count, so the result
        // does not depend on the speed of the disk. A window that stands still ends the wait after
        // a minute and fails the checks below.
        while ((ticks < before + 2 || !counted) && !limit.hasExpired())
            QThread::msleep(2);
        ticksWhileReading = ticks - before;
    });
    QVERIFY(aside);
    QVERIFY(ticksWhileReading >= 2);
    QVERIFY(counted);
    QVERIFY(!w.Form->findChild<QProgressBar *>(QStringLiteral("FileProgress"))->isVisible());
    // The window's own file commands go through the same thread.
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->Controllers().Count(), 2);
}

// Questions and message lines of the work reach the window on its thread.
void TestMainForm::fileWorkPassesQuestionsAndLinesToTheWindow()
{
    TWorkbench w;
    // Only the message gets an answer. No password is queued, so its prompt counts as cancelled,
    // and given, which starts as true, has to turn false.
    w.Dialogs.Answer(TModalResult::mrYes);
    TModalResult answer = TModalResult::mrNone;
    QString password;
    bool given = true;
    RunFileWork([&] {
        // Called on the work's thread as any project code would call it. The answer has to come
        // back before the next line, so the work waits for the window here.
        answer = Dialogs().MessageDlg(QStringLiteral("Go on?"), TMsgDlgType::mtConfirmation, mbYes | mbNo);
        given = Dialogs().InputPassword(QStringLiteral("Password"), QStringLiteral("Password:"), password);
        ShowMessageLine(QStringLiteral("a line from the work"));
    });
    QCOMPARE(answer, TModalResult::mrYes);
    QVERIFY(!given);
    QCOMPARE(w.Dialogs.Shown.at(w.Dialogs.Shown.size() - 2).text, QStringLiteral("Go on?"));
    QCOMPARE(w.Dialogs.Shown.back().kind, QStringLiteral("password"));
    QVERIFY(Contains(w.Form->Board().Lines(TMessageList::Messages), QStringLiteral("a line from the work")));
    // Back on the window thread, the window's services are its own again.
    QCOMPARE(&Dialogs(), static_cast<IDialogs *>(&w.Dialogs));
}

// A failing work throws on the window thread; while work runs, the other
// file commands do nothing.
void TestMainForm::fileWorkFailureAndRefusedCommands()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    QVERIFY_THROWS_EXCEPTION(K7Exception, RunFileWork([] { throw K7Exception(QStringLiteral("broken")); }));
    // All start as true, so only a command that really refused makes its flag false.
    bool saved = true, closed = true, reopened = true;
    RunFileWork([&] {
        // Runs the three commands on the window's thread while the work waits for them. This kind
        // of call must come from another thread than the window's, or it would wait for itself.
        QMetaObject::invokeMethod(
            w.Form.get(),
            [&] {
                saved = w.Form->Session().Save(true);
                closed = w.Form->Session().CloseProject(true);
                reopened = w.Form->Session().OpenProject(w.File);
            },
            Qt::BlockingQueuedConnection);
    });
    QVERIFY(!saved);
    QVERIFY(!closed);
    QVERIFY(!reopened);
    QVERIFY(w.Project());
    // The refusal lasts only as long as the work: the same save goes through now.
    QVERIFY(w.Form->Session().Save(true));
}

// A protected project opened from the window, as its command line opens it:
// the read aside asks for the password in the window's own prompt, where
// the user types it; a wrong one is asked again, and Escape leaves nothing
// open and nothing to read.
void TestMainForm::protectedProjectAsksItsPasswordDuringTheRead()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    const int controllers = w.Project()->Controllers().Count();
    w.Project()->Password = QStringLiteral("s3cret");
    w.Project()->SecurityEnabled = true;
    w.Change();
    QVERIFY(w.Form->Session().Save(true));
    QVERIFY(w.Form->Session().CloseProject(true));
    QVERIFY(!w.Project());

    // Replaces the scripted dialogs by the program's real ones for the rest of this test. The
    // scope is declared after them and so ends before they do.
    TWidgetDialogs windowDialogs;
    windowDialogs.SetParentWindow(w.Form.get());
    const TDialogsScope scope(windowDialogs);
    // The user answers each prompt once it shows; a message box is noted
    // and closed.
    QStringList answers;
    int prompts = 0;
    QStringList messages;
    QElapsedTimer reading;
    bool progressOverPrompt = false;
    QTimer user;
    user.setInterval(10);
    // Runs every 10 ms, also while a prompt is open, since the prompt turns the event loop. It
    // acts only once for each dialog.
    QObject::connect(&user, &QTimer::timeout, [&] {
        // A window has the keyboard once shown and focused.
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *focus = QApplication::focusWidget();
        // Waits until a modal window is visible and has the keyboard, as keys typed earlier would
        // go elsewhere. The "answered" mark stops a later tick from typing into a dialog that was
        // answered but has not closed yet.
        if (!modal || !modal->isVisible() || modal->property("answered").toBool() || !focus || focus->window() != modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            modal->setProperty("answered", true);
            messages << box->text();
            Type(Qt::Key_Return);
            return;
        }
        QVERIFY(qobject_cast<QInputDialog *>(modal));
        // The user takes longer to type than the read waits before it shows
        // its progress: none shows over the question, whose answer the read
        // waits for.
        if (!reading.isValid())
            reading.start();
        // Each prompt is left open until the delay of the progress display and another 250 ms have
        // passed. Only then does a hidden progress bar mean something.
        if (reading.elapsed() < TFileWorkThread::ProgressDelayMs + 250)
            return;
        // Makes the clock invalid, so that the next prompt starts its own waiting time and does
        // not inherit this one's.
        reading.invalidate();
        progressOverPrompt =
            progressOverPrompt || w.Form->findChild<QProgressBar *>(QStringLiteral("FileProgress"))->isVisible();
        modal->setProperty("answered", true);
        ++prompts;
        auto *field = qobject_cast<QLineEdit *>(focus);
        QVERIFY(field && field->echoMode() == QLineEdit::Password);
        // When no answers are left the user gives up, which is how the second part of the test
        // cancels.
        if (answers.isEmpty()) {
            Type(Qt::Key_Escape);
            return;
        }
        TypeText(answers.takeFirst());
        Type(Qt::Key_Return);
    });
    user.start();

    // Two answers make two prompts: the wrong one is asked again without a message box in between,
    // and the right one opens the project.
    answers = {QStringLiteral("wrong"), QStringLiteral("s3cret")};
    w.Form->OpenArgument(w.File);
    QCOMPARE(prompts, 2);
    QVERIFY(!progressOverPrompt);
    QCOMPARE(messages, QStringList());
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->Controllers().Count(), controllers);
    QVERIFY(w.Project()->SecurityEnabled);
    QCOMPARE(w.Project()->Password, QStringLiteral("s3cret"));
    QVERIFY(!w.Form->TreeModel().Root()->Children.empty());

    QVERIFY(w.Form->Session().CloseProject(true));
    // The answers are used up, so this open ends with Escape at its first prompt: one prompt, no
    // message, no project and an empty tree.
    prompts = 0;
    w.Form->OpenArgument(w.File);
    QCOMPARE(prompts, 1);
    QVERIFY(!progressOverPrompt);
    QCOMPARE(messages, QStringList());
    QVERIFY(!w.Project());
    QVERIFY(w.Form->TreeModel().Root()->Children.empty());
}

// Creates a full application with widgets, which the window needs. The program it makes is also
// the one that aKilledWorkbenchTakesItsSimulatorAlong starts a second time.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
