#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/Archive.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/log/LogManager.h"
#include "model/project/Project.h"
#include "model/project/ProjectFile.h"
#include "model/services/CurrentController.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "shell/commands/ControllerServices.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "support/BuildFixtures.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QProcess>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

const QString Sample = QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj");

// The workbench in a temporary documents folder with scripted dialogs and a
// copy of the sample project.
struct TWorkbench {
    TDocumentsFolder Documents;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    std::unique_ptr<TMainForm> Form;
    QString File;

    TWorkbench()
    {
        InstallLadderPOUFactory();
        Form = std::make_unique<TMainForm>();
        Form->resize(1024, 700);
        Form->show();
        QDir(Documents.Path()).mkpath(QStringLiteral("plant"));
        File = Documents.FilePath(QStringLiteral("plant/copy.qrj"));
        QFile::copy(Sample, File);
        QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
    }
    ~TWorkbench()
    {
        Form.reset();
        FinalizeGlobals();
    }
    TProject *Project() const { return Form->Session().Project(); }
    bool Enabled(const char *action) const { return Form->Action(QLatin1String(action))->isEnabled(); }
    void Trigger(const char *action) { Form->Action(QLatin1String(action))->trigger(); }
    // Selects the controller's node in the project tree, which makes it current.
    void SelectController(TController *controller) const
    {
        TManagerForm *manager = Form->Manager();
        const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
        const QModelIndex node = Form->TreeModel().IndexOf(Form->TreeModel().Folders(controller)->Controller);
        manager->Tree()->setCurrentIndex(proxy->mapFromSource(node));
    }
    // Marks a change that the next save must write.
    void Change() const
    {
        Project()->Controllers()[0]->Guid = QStringLiteral("ABCDEF0123456789ABCDEF0123456789");
        Project()->Modified = true;
        Project()->SetSaved(false);
    }
};

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private slots:
    void ninePanelsWithTheirKeys();
    void openFromTheCommandLineShowsCaptionAndTree();
    void closeWithUnsavedChangesAsksOnce_data();
    void closeWithUnsavedChangesAsksOnce();
    void aFailingSaveKeepsTheProjectOpen();
    void aCancelledOpenKeepsTheAutosaveCopy();
    void closingAGoodProjectDeletesTheAutosaveCopy();
    void saveAsKeepsTheReplacedFileUntilSaved();
    void autosaveTickWritesTheCopy();
    void buildWritesTheImage();
    void simulateRunsTheFamilySimulator();
    void simulateWithoutSimulatorSaysWhere();
    void pageAreaOperations();
};

void TestMainForm::ninePanelsWithTheirKeys()
{
    TWorkbench w;
    QCOMPARE(int(TMainForm::DockPanels().size()), 9);
    QCOMPARE(w.Form->findChildren<QDockWidget *>().size(), 9);
    for (const TMainForm::TDockInfo &info : TMainForm::DockPanels()) {
        QDockWidget *dock = w.Form->findChild<QDockWidget *>(QLatin1String(info.Key));
        QVERIFY2(dock, info.Key);
        QCOMPARE(!dock->isHidden(), info.Shown);
    }
    QCOMPARE(w.Form->windowTitle(), QStringLiteral("Brun K7 Soft"));
    QVERIFY(!w.Enabled("ActionBuild"));
    QVERIFY(!w.Enabled("ActionSaveAll"));
    QVERIFY(w.Enabled("ActionOpen"));
    QVERIFY(!w.Enabled("ActionUndo"));
    // The View actions follow their panels both ways.
    w.Trigger("ActionViewWatch");
    QVERIFY(!w.Form->Dock(QStringLiteral("{5074BEC1-9012-4EA3-9AC3-CCABA9524308}"))->isHidden());
    w.Form->Dock(QStringLiteral("{1351E8C2-3D29-4B70-9D76-69F103453477}"))->close();
    QVERIFY(!w.Form->Action(QStringLiteral("ActionViewMessages"))->isChecked());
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
    QCOMPARE(lines.value(0), QStringLiteral("Configuration [3]"));
    for (int i = 0; i < w.Project()->Controllers().Count(); ++i) {
        TController *c = w.Project()->Controllers()[i];
        const TProjectTreeModel::TFolders *f = w.Form->TreeModel().Folders(c);
        QVERIFY(f);
        const QString subtree = w.Form->TreeModel().Dump(f->Controller);
        for (const char *line : {"  Application [4]", "    Data Types [26]", "    Programs [5]", "      Subroutine [31]",
                                 "  Global Variables [28]", "    Remote I/O [64]", "  Access Path [12]",
                                 "  Hardware [13]", "  Tasks [16]", "  Recipes [47]", "  Graphs [52]"})
            QVERIFY2(subtree.contains(QLatin1String(line) + QLatin1Char('\n')), line);
        QVERIFY(!f->Hardware->Children.empty());
        QVERIFY(!f->Tasks->Children.empty());
    }
    // The tree makes the controller above the selected node current.
    TManagerForm *manager = w.Form->Manager();
    TController *second = w.Project()->Controllers()[1];
    const QModelIndex node = w.Form->TreeModel().IndexOf(w.Form->TreeModel().Folders(second)->Tasks);
    const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
    manager->Tree()->setCurrentIndex(proxy->mapFromSource(node));
    QCOMPARE(CurrentController(), second);
    QVERIFY(manager->Tree()->isExpanded(proxy->mapFromSource(
        w.Form->TreeModel().IndexOf(w.Form->TreeModel().Folders(second)->Programs))));
    // An argument that is neither file nor folder opens nothing.
    w.Form->OpenArgument(w.Documents.FilePath(QStringLiteral("nothing.qrj")));
    QCOMPARE(w.Project()->FileName, w.File);
}

void TestMainForm::closeWithUnsavedChangesAsksOnce_data()
{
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
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult(answer));
    QCOMPARE(w.Form->close(), closed);
    QCOMPARE(int(w.Dialogs.Shown.size()), 1);
    QVERIFY(w.Dialogs.Shown[0].text.contains(QStringLiteral("Current project is not saved")));
    QCOMPARE(w.Project() == nullptr, closed);
}

void TestMainForm::aFailingSaveKeepsTheProjectOpen()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    w.Change();
    // The project's folder became a file: the save cannot write.
    const QString folder = QFileInfo(w.File).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(WriteFile(folder, "in the way"));
    w.Dialogs.Answer(TModalResult::mrYes);
    QVERIFY(!w.Form->close());
    QVERIFY(w.Project());
    QVERIFY(w.Dialogs.Shown.size() >= 2);
}

void TestMainForm::aCancelledOpenKeepsTheAutosaveCopy()
{
    TWorkbench w;
    const QString copy = w.File + QStringLiteral(".tmp");
    QVERIFY(QFile::copy(w.File, copy));
    w.Dialogs.Answer(TModalResult::mrCancel); // the recovery question
    w.Form->OpenArgument(w.File);
    QVERIFY(!w.Project());
    QVERIFY(QFile::exists(copy));
    QCOMPARE(w.Form->windowTitle(), QStringLiteral("Brun K7 Soft"));
    QVERIFY(!w.Enabled("ActionSaveAll"));
    // A damaged file neither.
    QVERIFY(QFile::remove(copy));
    const QString damaged = w.Documents.FilePath(QStringLiteral("damaged.qrj"));
    QVERIFY(WriteFile(damaged, "not a project"));
    QVERIFY(WriteFile(damaged + QStringLiteral(".tmp"), "not a project either"));
    w.Dialogs.Answer(TModalResult::mrNo);
    w.Form->OpenArgument(damaged);
    QVERIFY(!w.Project());
    QVERIFY(QFile::exists(damaged + QStringLiteral(".tmp")));
}

void TestMainForm::closingAGoodProjectDeletesTheAutosaveCopy()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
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
    QVERIFY(ReadFile(other).startsWith("PK"));
    QVERIFY(w.Form->windowTitle().endsWith(QStringLiteral("other.qrj")));
    const QStringList left = QDir(w.Documents.Path()).entryList({QStringLiteral("other.qrj.*")});
    QCOMPARE(left, QStringList());
}

void TestMainForm::autosaveTickWritesTheCopy()
{
    TWorkbench w;
    Settings().backup.enableAutoSave = true;
    ArmAutoSaveTimer();
    AutoSaveTimer()->Tick(); // no project: nothing, the timer runs on
    QVERIFY(AutoSaveTimer()->IsActive());
    w.Form->OpenArgument(w.File);
    w.Change();
    AutoSaveTimer()->Tick();
    QVERIFY(QFile::exists(w.File + QStringLiteral(".tmp")));
    QVERIFY(AutoSaveTimer()->IsActive());
    Settings().backup.enableAutoSave = false;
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
    const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Build);
    QVERIFY(lines.Count() > 1);
    QCOMPARE(lines.Text(lines.Count() - 1),
             QStringLiteral("[%1]  0 errors, 0 warnings    %1 compiled OK").arg(c->Name()));
    QCOMPARE(TControllerCommands::ImagePath(*c),
             QFileInfo(good).absolutePath() + QStringLiteral("/bin/") + c->Name() + QStringLiteral(".bin"));
    QVERIFY(QFile::exists(TControllerCommands::ImagePath(*c)));
    // Without a build the command says so and writes nothing new.
    QVERIFY(QFile::remove(TControllerCommands::ImagePath(*c)));
    ControllerServices().Build = nullptr;
    w.Trigger("ActionBuild");
    ResetControllerServices();
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    QVERIFY(messages.Text(messages.Count() - 1).contains(QStringLiteral("not available")));
    QVERIFY(!QFile::exists(TControllerCommands::ImagePath(*c)));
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
    TPageArea::SetKeepOnClose(globals, true);
    pages.CreateTab(globals);
    pages.CreateTab(welcome);
    pages.CreateTab(editor);
    QCOMPARE(pages.ActiveForm(), editor);
    pages.ShowTabForm(globals);
    QCOMPARE(pages.ActiveForm(), globals);
    pages.RenameTabForm(editor, QStringLiteral("Main*"));
    QCOMPARE(pages.tabText(pages.indexOf(editor)), QStringLiteral("Main*"));
    QCOMPARE(pages.FormOfTypeExists(QTreeView::staticMetaObject), globals);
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

// A stand-in for the family's simulator: records its arguments, says
// hello and waits to be stopped.
QString WriteFakeSimulator(const QString &path, const QString &argumentsFile)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argumentsFile.toUtf8() +
                        "'\necho simulator up\nexec sleep 30\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A build that writes the image and its summary, until the build lands.
bool FakeBuild(TController &controller, bool)
{
    LogManager()->SetLogMode(lmBuild);
    LogManager()->ShowQuantities(controller.Name());
    QDir().mkpath(QFileInfo(TControllerCommands::ImagePath(controller)).absolutePath());
    return WriteFile(TControllerCommands::ImagePath(controller), "image");
}

} // namespace

void TestMainForm::simulateRunsTheFamilySimulator()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *c = w.Project()->Controllers()[0];
    w.SelectController(c);
    QTemporaryDir program;
    TFolders folders = Folders();
    folders.ProgramFolder = program.path();
    SetFolders(folders);
    const QString arguments = program.filePath(QStringLiteral("arguments.txt"));
    WriteFakeSimulator(program.filePath(QStringLiteral("simulator/") + c->FamilyName().toLower() +
                                        QStringLiteral("/simulator")),
                       arguments);
    ControllerServices().Build = FakeBuild;
    // Another program of the same name, not started by the workbench.
    QProcess foreign;
    foreign.start(WriteFakeSimulator(program.filePath(QStringLiteral("other/simulator")),
                                     program.filePath(QStringLiteral("other.txt"))),
                  {});
    QVERIFY(foreign.waitForStarted());

    // One script to stage, one whose name is no identifier.
    c->App()->SimulatorScripts().Add(QStringLiteral("Pump"));
    c->App()->SimulatorScripts().Add(QStringLiteral("../Pump"));
    {
        TProjectFile file(*w.Project());
        file.CreateArchive().SaveString(c->Name() + QStringLiteral(".Pump.py"), QStringLiteral("print(1)\n"));
        file.CloseArchive();
    }
    w.Trigger("ActionSimulate");
    QVERIFY(c->Simulating);
    const QString memory = TControllerCommands::MemoryPath(*c);
    const QStringList expected = {QStringLiteral("-d"),
                                  QStringLiteral("M"),
                                  QStringLiteral("-p"),
                                  QString::number(Settings().simulator.tcpPort),
                                  QStringLiteral("-f"),
                                  QFileInfo(w.File).absolutePath() + QStringLiteral("/bin/") + c->Name() +
                                      QStringLiteral(".bin"),
                                  QStringLiteral("-P"),
                                  QStringLiteral("8080"),
                                  QStringLiteral("-c"),
                                  QFileInfo(w.File).absolutePath() + QLatin1Char('/') + c->Name() +
                                      QLatin1Char('.') + c->FamilyName() + QStringLiteral(".simulator.sram"),
                                  QStringLiteral("-s"),
                                  TControllerCommands::ScriptsFolder()};
    QCOMPARE(QString::fromUtf8(ReadFile(arguments)).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QCOMPARE(memory, expected[9]);
    const QStringList staged = QDir(TControllerCommands::ScriptsFolder()).entryList(QDir::Files);
    QCOMPARE(staged, QStringList{QStringLiteral("Pump.py")});
    QVERIFY(!w.Enabled("ActionBuild"));
    QVERIFY(!w.Enabled("ActionDownload"));
    QVERIFY(!w.Enabled("ActionOnline"));
    QVERIFY(w.Enabled("ActionSimulate"));
    bool greeted = false;
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    for (int i = 0; i < messages.Count(); ++i)
        greeted = greeted || messages.Text(i) == QStringLiteral("simulator up");
    QVERIFY(greeted);

    // The simulator keeps its memory in the project folder meanwhile.
    QVERIFY(WriteFile(memory, "memory"));
    w.Trigger("ActionSimulate");
    QVERIFY(!c->Simulating);
    QCOMPARE(w.Form->Commands().SimulatorProcess().state(), QProcess::NotRunning);
    QCOMPARE(foreign.state(), QProcess::Running);
    QVERIFY(w.Enabled("ActionBuild"));
    QVERIFY(w.Enabled("ActionOnline"));
    {
        TProjectFile file(*w.Project());
        QVERIFY(file.CreateArchive().FileExists(QFileInfo(memory).fileName()));
        file.CloseArchive();
    }
    foreign.kill();
    foreign.waitForFinished();
    ResetControllerServices();
}

void TestMainForm::simulateWithoutSimulatorSaysWhere()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *c = w.Project()->Controllers()[1];
    w.SelectController(c);
    QTemporaryDir program;
    TFolders folders = Folders();
    folders.ProgramFolder = program.path();
    SetFolders(folders);
    ControllerServices().Build = FakeBuild;
    w.Trigger("ActionSimulate");
    ResetControllerServices();
    QVERIFY(!c->Simulating);
    QCOMPARE(w.Dialogs.Texts().value(0), QStringLiteral("Simulator not found at path ") +
                                             QDir::toNativeSeparators(TControllerCommands::SimulatorPath(*c)));
    QVERIFY(TControllerCommands::SimulatorPath(*c).startsWith(program.path()));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
