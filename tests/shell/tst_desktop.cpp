// The workbench as a desktop program, offscreen in a temporary documents
// folder: the welcome page, new projects and controllers, the change of
// family, the project password, languages, layouts, help and preferences.
#include "comm/ui/FrmRemoteHardware.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "inspector/ui/FrmAddPou.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/PropertyGridModel.h"
#include "inspector/ui/TaskControls.h"
#include "ladder/editing/LadderHelp.h"
#include "ladder/editing/OperandEditing.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/POU.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "model/task/Tasks.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/Recent.h"
#include "shell/desktop/SystemLibraryPacking.h"
#include "shell/desktop/WelcomeLinks.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmChangeFamily.h"
#include "shell/ui/FrmConfig.h"
#include "shell/ui/FrmCrossReference.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/FrmHardwareCatalog.h"
#include "shell/ui/FrmHelp.h"
#include "shell/ui/FrmHome.h"
#include "shell/ui/FrmNewController.h"
#include "shell/ui/FrmNewProject.h"
#include "shell/ui/FrmProjectSecurity.h"
#include "shell/ui/FrmSaveLayout.h"
#include "shell/ui/LayoutBar.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/MessageForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/SearchWindows.h"
#include "shell/ui/WebBrowser.h"
#include "shell/ui/WebPages.h"
#include "support/BuildFixtures.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

using namespace K7Test;

namespace {

// Fills the next modal dialog of type TDialog with `fill`, which answers
// as its buttons would.
template <class TDialog> void FillNext(TScriptedDialogs &dialogs, std::function<void(TDialog &)> fill)
{
    // The lambda holds `fill` by value because it runs later, when the dialog is executed and
    // FillNext has long returned. A dialog of another type gets 0, which Qt reads as rejected.
    dialogs.FillModal([fill](QObject &object) {
        auto *dialog = qobject_cast<TDialog *>(&object);
        if (!dialog)
            return 0;
        fill(*dialog);
        // The result is read after `fill` has pressed the buttons. A fill that presses nothing
        // leaves the dialog's result as it was, 0 for a fresh QDialog, so the caller sees a
        // cancelled window.
        return dialog->result();
    });
}

// Texts come back as set on the actions, with the mnemonic mark, so a test compares with "&File"
// and not "File".
QStringList MenuTitles(const TMainForm &form)
{
    QStringList titles;
    for (QAction *action : form.menuBar()->actions())
        titles << action->text();
    return titles;
}

// The texts a window shows in its labels, buttons and choosers, and the
// caption of its page's tab.
QStringList Captions(const TMainForm &form, const QWidget &window)
{
    // The tab caption goes first because it belongs to the page area and not to the window, so no
    // search among the window's children would find it. The cast drops const for the lookup alone;
    // the window is not changed.
    QStringList texts{form.Pages().tabText(form.Pages().indexOf(const_cast<QWidget *>(&window)))};
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    for (const QPushButton *button : window.findChildren<QPushButton *>())
        texts << button->text();
    // All entries of a chooser are taken, not just the current one, so a caption left in the old
    // language is found even when it is not selected.
    for (const QComboBox *box : window.findChildren<QComboBox *>())
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    return texts;
}

// The captions of the Properties page: its categories and their items.
QStringList PropertyCaptions(const TMainForm &form)
{
    // The grid's model has two levels: top rows are categories, and their child rows are the
    // items. Column 0 holds the captions, so values typed by a user do not mix with the words
    // under test.
    const QAbstractItemModel &grid = form.Properties()->View()->GridModel();
    QStringList texts;
    for (int c = 0; c < grid.rowCount(); ++c) {
        const QModelIndex category = grid.index(c, 0);
        texts << category.data().toString();
        for (int i = 0; i < grid.rowCount(category); ++i)
            texts << grid.index(i, 0, category).data().toString();
    }
    return texts;
}

// With no welcome page open the result is an empty string, so a `contains` check fails with a
// message instead of following a null pointer.
QString HomeText(TMainForm &form)
{
    TFrmHome *home = form.WebPages().GetWebBrowser(false, false);
    return home ? home->Browser()->toPlainText() : QString();
}

} // namespace

// Tests of the desktop behaviour, each with a workbench or main form of its own where it needs
// one. Dialog answers are queued before the command that opens the dialog, since the command runs
// the dialog to its end before it returns. Settings() and the language belong to the whole
// process, so tests that change them put them back. A slot ending in _data supplies rows, and
// QtTest runs the slot of the same name once for each row.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void welcomePageListsRecentProjectsAndRunsItsLinks();
    void aHiddenWelcomePageIsFilledWhenItShows();
    void aHeldWelcomePageIsFilledOnceWhenReleased();
    void welcomeLinkOpensAProjectOfAnyName_data();
    void welcomeLinkOpensAProjectOfAnyName();
    void newProjectFillsTreeAndReplacesTheOldFileOnSave();
    void newControllerOffersTheProjectsFamily();
    void newProgramAsksProgramProperties();
    void changeFamilyOpensTheConvertedProject();
    void changeFamilyFailingToSaveKeepsTheWork();
    void securityPasswords();
    void portugueseRetranslatesTheWorkbench();
    void aSwitchReachesEveryOpenWindow();
    void layoutsSurviveARestart();
    void aLayoutNameTheFileCannotHoldIsNamed_data();
    void aLayoutNameTheFileCannotHoldIsNamed();
    void aFileTheExitCannotWriteIsNamed_data();
    void aFileTheExitCannotWriteIsNamed();
    void aLanguageConfigCannotKeepIsNamed();
    void helpOfTheTimerBox();
    void codeAreaKeysComeBeforeShortcuts();
    void preferencesRearmAutosaveAndWriteConfig();
    void enterPressesOkInPreferences_data();
    void enterPressesOkInPreferences();
    void aSettingTheFileCannotHoldIsNamed_data();
    void aSettingTheFileCannotHoldIsNamed();
    void zoomReachesTheProjectAndEndsAnOpenEdit();
    void zoomKeysAndWheelThroughTheFocusedWidget_data();
    void zoomKeysAndWheelThroughTheFocusedWidget();
    void systemLibrariesPackAndUnpack();
    void acceptedControllerConfigurationRebuildsTheHardware();
};

// QtTest calls this after each test function and each data row, also when a failed QVERIFY left
// the function early. A language that one test switched to therefore does not reach the next.
void TestDesktop::cleanup()
{
    SetLanguage(QString());
}

// One workbench goes through all the links in turn, and each step starts from the state the one
// before left: project opened, closed, opened again by its link, closed, New cancelled, tab
// closed.
void TestDesktop::welcomePageListsRecentProjectsAndRunsItsLinks()
{
    TWorkbench w;
    TFrmHome *home = w.Form->WebPages().GetWebBrowser(false, false);
    QVERIFY(home);
    QCOMPARE(w.Form->Pages().ActiveForm(), home);
    // Filled once the loop turns after the window showed.
    QTRY_VERIFY(HomeText(*w.Form).contains(QStringLiteral("No recent projects")));
    // Opening a project lists it.
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    // There is no waiting here, unlike for the first filling: the page on screen must list the
    // project by the time OpenArgument returns.
    QVERIFY2(HomeText(*w.Form).contains(QStringLiteral("copy")), qPrintable(HomeText(*w.Form)));
    // The link's address is part of the markup and not of the visible text, so this looks at the
    // HTML where the other checks use plain text.
    QVERIFY(home->Browser()->toHtml().contains(QStringLiteral("virtual_open_project.htm?")));
    // The welcome page survives the closing of the project.
    QVERIFY(w.Form->Session().CloseProject(true));
    QVERIFY(w.Form->WebPages().GetWebBrowser(false, false));
    // Its links: open this project, Open (chooser cancelled), New (cancelled).
    home->Browser()->Navigate(QUrl(TWelcomeLink::OpenThisProjectAddress(w.File)));
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->FileName, w.File);
    // The cancel is queued before the link is followed, because the file chooser opens and closes
    // inside Navigate. The last entry of Shown then tells that a chooser for opening came up.
    w.Dialogs.CancelFile();
    home->Browser()->Navigate(QUrl(TWelcomeLink::OpenProjectAddress()));
    QCOMPARE(w.Dialogs.Shown.back().kind, QStringLiteral("open"));
    QVERIFY(w.Form->Session().CloseProject(true));
    bool newShown = false;
    // The fill sets the flag and presses nothing, so the New dialog counts as cancelled and no
    // project is made.
    FillNext<TFrmNewProject>(w.Dialogs, [&](TFrmNewProject &) { newShown = true; });
    home->Browser()->Navigate(QUrl(TWelcomeLink::NewProjectAddress()));
    QVERIFY(newShown);
    // Home brings the page back after its tab was closed.
    w.Form->Pages().CloseTabForm(home);
    QVERIFY(!w.Form->WebPages().GetWebBrowser(false, false));
    w.Trigger("ActionHome");
    QVERIFY(w.Form->WebPages().GetWebBrowser(false, false));
}

// Follows one page through three states: filled and visible, hidden while two things change, and
// shown again. The old text is used as evidence that no filling took place while it was hidden.
void TestDesktop::aHiddenWelcomePageIsFilledWhenItShows()
{
    TWorkbench w;
    TFrmHome *home = w.Form->WebPages().GetWebBrowser(false, false);
    // The first filling has to be over before the page is hidden. The check further down expects
    // this very text to be still there, and an empty page would fail it.
    QTRY_VERIFY(HomeText(*w.Form).contains(QStringLiteral("No recent projects")));
    // Behind the help page, the welcome page is not loaded again while the
    // project goes into the recent list, nor when the language changes...
    w.Form->WebPages().GetHelp();
    // GetHelp puts the help page in front, which hides the welcome page's tab. Without this the
    // page would follow the changes at once and the test would show nothing.
    QVERIFY(!home->isVisible());
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    w.Trigger("ActionPortuguese");
    QVERIFY(HomeText(*w.Form).contains(QStringLiteral("No recent projects")));
    // ...but shows both once its tab is chosen again.
    w.Form->Pages().ShowTabForm(home);
    // The wait allows for a filling that comes with the event loop after the tab shows. The next
    // two checks need none: they read the text of the same filling, which must carry both the new
    // project and the new language.
    QTRY_VERIFY2(HomeText(*w.Form).contains(QStringLiteral("copy")), qPrintable(HomeText(*w.Form)));
    QVERIFY(!HomeText(*w.Form).contains(QStringLiteral("No recent projects")));
    QVERIFY2(HomeText(*w.Form).contains(QStringLiteral("Bem-vindo")), qPrintable(HomeText(*w.Form)));
    w.Trigger("ActionEnglish");
    // On screen, the page follows at once.
    QVERIFY2(HomeText(*w.Form).contains(QStringLiteral("Welcome to")), qPrintable(HomeText(*w.Form)));
}

// The start holds the welcome page while it opens the project of its
// command line: the page is not filled with the recent list the open is
// about to change, and is filled once when released, listing the project.
void TestDesktop::aHeldWelcomePageIsFilledOnceWhenReleased()
{
    TWorkbench w;
    TFrmHome *home = w.Form->WebPages().GetWebBrowser(false, false);
    QTRY_VERIFY(HomeText(*w.Form).contains(QStringLiteral("No recent projects")));
    int fills = 0;
    // The original page maker is copied out before it is replaced. The counting wrapper calls the
    // copy; calling MakePage itself would make it call itself without end.
    const std::function<QString(const QUrl &)> make = home->Browser()->MakePage;
    home->Browser()->MakePage = [&fills, make](const QUrl &address) {
        // The wrapper goes in after the first filling was waited for, so the count starts at 0
        // with a page already filled and covers later fillings only.
        ++fills;
        return make(address);
    };
    w.Form->HoldWelcomePage(true);
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    // A refill might be queued instead of run at once. Turning the event loop lets such a one
    // happen and be counted before the count is compared with 0.
    QCoreApplication::processEvents();
    QCOMPARE(fills, 0);
    QVERIFY(HomeText(*w.Form).contains(QStringLiteral("No recent projects")));
    w.Form->HoldWelcomePage(false);
    // The count is 1 straight after the release, without an event loop turn, so the filling
    // happens inside HoldWelcomePage(false).
    QCOMPARE(fills, 1);
    QVERIFY2(HomeText(*w.Form).contains(QStringLiteral("copy")), qPrintable(HomeText(*w.Form)));
    // A second turn of the loop shows that the release left no further filling queued: the count
    // stays 1.
    QCoreApplication::processEvents();
    QCOMPARE(fills, 1);
}

void TestDesktop::welcomeLinkOpensAProjectOfAnyName_data()
{
    // Each name holds characters with a meaning of their own in an address, so it survives only if
    // it is escaped once and unescaped once.
    QTest::addColumn<QString>("folder");
    QTest::newRow("a percent sign") << QStringLiteral("100% done");
    // "%41" is the escape for the letter A. Decoded once too often, "plant%41" would become
    // "plantA", a folder that does not exist, and the project would not open.
    QTest::newRow("what reads as an escape") << QStringLiteral("plant%41");
    // In an address "#" starts the fragment and "?" the query. Left unescaped, the file name would
    // be cut at the first of them.
    QTest::newRow("a hash and a question mark") << QStringLiteral("No #1?");
    QTest::newRow("a line break") << QStringLiteral("Two\nLines");
    QTest::newRow("quotes and braces") << QStringLiteral("\"a\" {b} <c> |d|");
}

// A recent project's link on the welcome page goes through the browser's
// address: the project opens whatever its folder's name holds.
void TestDesktop::welcomeLinkOpensAProjectOfAnyName()
{
    QFETCH(QString, folder);
    TWorkbench w;
    TFrmHome *home = w.Form->WebPages().GetWebBrowser(false, false);
    QVERIFY(home);
    const QString file = w.Documents.FilePath(folder + QStringLiteral("/plant.qrj"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(QFile::copy(w.File, file));
    // QFile::copy takes over the permissions of its source, so the copy is made readable and
    // writable for its owner whatever the source had.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    home->Browser()->Navigate(QUrl(TWelcomeLink::OpenThisProjectAddress(file)));
    QVERIFY2(w.Project(), qPrintable(w.Said()));
    // The name is compared whole, so a project that opened under a slightly changed path would
    // still fail the row.
    QCOMPARE(w.Project()->FileName, file);
}

// A file already lies where the new project will go. The test follows its bytes: untouched after
// the project is created, replaced after the first save.
void TestDesktop::newProjectFillsTreeAndReplacesTheOldFileOnSave()
{
    TWorkbench w;
    const QString folder = w.Documents.FilePath(QStringLiteral("Work"));
    const QString file = folder + QStringLiteral("/Line1/Line1.qrj");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Line1")));
    QVERIFY(QFile::copy(w.File, file));
    const QByteArray old = ReadFile(file);
    // Queued ahead of the New dialog because the question about the existing file comes up while
    // the fill below presses OK.
    w.Dialogs.Answer(TModalResult::mrYes); // replace the existing Line1.qrj
    FillNext<TFrmNewProject>(w.Dialogs, [&](TFrmNewProject &dialog) {
        QTest::keyClicks(dialog.NameEdit(), QStringLiteral("Line 1("));
        QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("Line_1"));
        // The name is then set to the one whose folder and file were prepared above; with "Line_1"
        // no old file would be in the way and no question asked.
        dialog.NameEdit()->setText(QStringLiteral("Line1"));
        // The location ends in a slash on purpose. The folder shown must still be location plus
        // name with a single slash between them.
        dialog.LocationEdit()->setText(folder + QLatin1Char('/'));
        QCOMPARE(dialog.FolderText()->text(), QDir::toNativeSeparators(folder + QStringLiteral("/Line1")));
        const auto items = dialog.Families()->findItems(QStringLiteral("K7 Modular"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        dialog.Families()->setCurrentItem(items[0]);
        dialog.OkClick();
    });
    w.Trigger("ActionNew");
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->Name, QStringLiteral("Line1"));
    QCOMPARE(w.Form->windowTitle(), QStringLiteral("Brun K7 Soft - ") + QDir::toNativeSeparators(file));
    const QString dump = w.Form->TreeModel().Dump();
    QVERIFY2(dump.contains(QStringLiteral("Controller1")), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("Program0")), qPrintable(dump));
    // The family is picked by its shown name "K7 Modular" and checked by its internal name "K7M",
    // which ties the two together.
    QCOMPARE(w.Project()->Controllers()[0]->Family()->Name, QStringLiteral("K7M"));
    // The old file stays until the first save replaces it as a whole.
    QCOMPARE(ReadFile(file), old);
    // Saving, closing and opening again reads the project back from disk. One controller named
    // Controller1 means the file holds the new project and nothing of the old one.
    QVERIFY(w.Form->Session().Save());
    QVERIFY(w.Form->Session().CloseProject(false));
    QVERIFY(w.Form->Session().OpenProject(file));
    QCOMPARE(w.Project()->Controllers().Count(), 1);
    QCOMPARE(w.Project()->Controllers()[0]->Name(), QStringLiteral("Controller1"));
}

void TestDesktop::newControllerOffersTheProjectsFamily()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    // Families are compared by pointer below: the added controller must refer to the same family
    // object as the first, not to one that merely has the same name.
    const TControllerFamily *own = w.Project()->Controllers()[0]->Family();
    const int before = w.Project()->Controllers().Count();
    QStringList offered;
    // The list is copied before OK is pressed, since the dialog cannot be asked after the command
    // returns. OK is pressed without choosing a family, so the one offered must already be
    // selected.
    FillNext<TFrmNewController>(w.Dialogs, [&](TFrmNewController &dialog) {
        for (int i = 0; i < dialog.Families()->count(); ++i)
            offered << dialog.Families()->item(i)->text();
        dialog.OkClick();
    });
    // The root's first child is the node whose popup menu is PmConfiguration, the one holding the
    // New Controller entry.
    w.Select(w.Form->TreeModel().Root()->Children.front().get());
    w.Popup("PmConfiguration", "New Controller");
    QCOMPARE(offered, QStringList{own->ShowName});
    QCOMPARE(w.Project()->Controllers().Count(), before + 1);
    // A new controller is appended, so the old count is its index: with 2 controllers before, it
    // is number 2 counted from 0 and the count becomes 3.
    TController *added = w.Project()->Controllers()[before];
    QCOMPARE(added->Family(), own);
    QVERIFY(w.Form->TreeModel().Folders(added));
    QVERIFY(!w.Project()->Saved());
}

void TestDesktop::newProgramAsksProgramProperties()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController &controller = *w.Project()->Controllers()[0];
    QString presetTask;
    FillNext<TFrmAddPou>(w.Dialogs, [&](TFrmAddPou &dialog) {
        // The task the dialog proposes is read rather than written into the test, so the final
        // check holds whatever tasks the example project has.
        presetTask = dialog.Task().NameEdit()->text();
        dialog.NameEdit()->setText(QStringLiteral("Mixer"));
        dialog.OkButton()->click();
    });
    w.Select(w.Form->TreeModel().Folders(&controller)->Programs);
    w.Popup("PmPrograms", "New Program");
    // Zero pending answers means that the dialog really came up and used the fill. Otherwise a
    // missing program below could not be told from a dialog that never opened.
    QCOMPARE(w.Dialogs.PendingAnswers(), 0);
    TPOU *program = controller.App()->GetPOU(QStringLiteral("Mixer"));
    QVERIFY(program);
    const TTask *task = controller.Tasks()->GetTask(program);
    QVERIFY(task);
    QCOMPARE(task->Name(), presetTask);
}

// Changes the project's family to the first one offered, saving it as
// `fileName`, through the tree's command; the family's shown name.
static QString ChangeFamily(TWorkbench &w, const QString &fileName)
{
    // Stays empty if the dialog never opens or offers no family. A QVERIFY that fails inside the
    // fill leaves only the fill, so the callers still go on and compare with this text.
    QString target;
    FillNext<TFrmChangeFamily>(w.Dialogs, [&](TFrmChangeFamily &dialog) {
        QVERIFY(dialog.Targets()->count() > 0);
        dialog.Targets()->setCurrentIndex(0);
        // Read before OK, while the chooser still shows the selection.
        target = dialog.Targets()->currentText();
        dialog.FileEdit()->setText(fileName);
        dialog.OkClick();
    });
    w.Select(w.Form->TreeModel().Root()->Children.front().get());
    w.Popup("PmConfiguration", "Change Controllers Family...");
    return target;
}

void TestDesktop::changeFamilyOpensTheConvertedProject()
{
    // The project is saved under a new name without its extension, into a folder the test does not
    // create. The workbench must add ".qrj", open the result, and leave the original file byte for
    // byte as it was.
    TWorkbench w;
    const QString good = w.OpenGoodProject();
    const QByteArray original = ReadFile(good);
    const QString converted = w.Documents.FilePath(QStringLiteral("converted/plant"));
    const QString target = ChangeFamily(w, converted);
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->FileName, converted + QStringLiteral(".qrj"));
    QCOMPARE(w.Project()->Controllers()[0]->Family()->ShowName, target);
    QCOMPARE(ReadFile(good), original);
}

// The conversion's save fails (the file it takes its other entries from was
// damaged meanwhile): the edits made before stay in memory, the project is
// not read back from its file, and the user is told what was not saved.
void TestDesktop::changeFamilyFailingToSaveKeepsTheWork()
{
    TWorkbench w;
    const QString good = w.OpenGoodProject();
    // This makes an edit that is not on disk, so there is work that would be lost if the project
    // were read from its file again.
    w.Change();
    const QString guid = w.Project()->Controllers()[0]->Guid;
    QFile damaged(good);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("no project");
    // Closing writes the buffered bytes out, so the damage is on disk before the conversion reads
    // the file.
    damaged.close();
    const QString converted = w.Documents.FilePath(QStringLiteral("converted/plant"));
    const QString target = ChangeFamily(w, converted);
    QVERIFY2(w.Project(), qPrintable(w.Said()));
    QCOMPARE(w.Project()->Controllers()[0]->Guid, guid);
    // The state after the failure is mixed on purpose: the controllers in memory already have the
    // new family, but the project keeps its old file name, counts as unsaved, and no file is left
    // at the new path.
    QVERIFY(!w.Project()->Saved());
    QCOMPARE(w.Project()->FileName, good);
    QCOMPARE(w.Project()->Controllers()[0]->Family()->ShowName, target);
    QVERIFY(!QFileInfo::exists(converted + QStringLiteral(".qrj")));
    QVERIFY2(w.Said().contains(QDir::toNativeSeparators(converted + QStringLiteral(".qrj"))), qPrintable(w.Said()));
}

// Two rounds with the security dialog: in the first the passwords differ and the project must stay
// unprotected; the second enables protection without typing in either field and goes on to save.
void TestDesktop::securityPasswords()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    FillNext<TFrmProjectSecurity>(w.Dialogs, [](TFrmProjectSecurity &dialog) {
        dialog.Enable()->setChecked(true);
        dialog.Password()->setText(QStringLiteral("one"));
        dialog.Confirmation()->setText(QStringLiteral("two"));
        dialog.OkClick();
    });
    w.Trigger("ActionSecurity");
    QVERIFY(w.Dialogs.Texts().contains(QStringLiteral("Typed passwords are different")));
    QVERIFY(!w.Project()->SecurityEnabled);
    FillNext<TFrmProjectSecurity>(w.Dialogs, [](TFrmProjectSecurity &dialog) {
        dialog.Enable()->setChecked(true);
        dialog.OkClick();
    });
    w.Trigger("ActionSecurity");
    QVERIFY(w.Project()->SecurityEnabled);
    QCOMPARE(w.Project()->Password, QString());
    QVERIFY(w.Form->Session().Save());
    QProcess unzip;
    // An outside program tests the archive with the given password, so the check does not depend
    // on the workbench reading back its own output. It needs unzip on the machine; if it cannot
    // start, waitForFinished returns false and the test fails there.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-P"), QString(), QStringLiteral("-t"), w.File});
    QVERIFY(unzip.waitForFinished(60000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAll().constData());
}

void TestDesktop::portugueseRetranslatesTheWorkbench()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QCOMPARE(MenuTitles(*w.Form).value(0), QStringLiteral("&File"));
    w.Trigger("ActionPortuguese");
    QCOMPARE(MenuTitles(*w.Form).value(0), QStringLiteral("&Arquivo"));
    QVERIFY(w.Form->Action(QStringLiteral("ActionPortuguese"))->isChecked());
    QVERIFY(!w.Form->Action(QStringLiteral("ActionEnglish"))->isChecked());
    // The dump starts with the root, so this checks that the tree's top node was renamed, and the
    // next check does the same for a folder further down.
    QVERIFY2(w.Form->TreeModel().Dump().startsWith(QStringLiteral("Configuração")),
             qPrintable(w.Form->TreeModel().Dump()));
    QVERIFY(w.Form->TreeModel().Dump().contains(QStringLiteral("Tarefas")));
    QCOMPARE(w.Form->Messages()->Pages()->tabText(0), QStringLiteral("Mensagens"));
    // The dock is looked up by its fixed identifier, since its title is the very thing that
    // changes with the language.
    QCOMPARE(w.Form->Dock(QStringLiteral("{1351E8C2-3D29-4B70-9D76-69F103453477}"))->windowTitle(),
             QStringLiteral("Mensagens"));
    // The open welcome page is the Portuguese one.
    QVERIFY2(HomeText(*w.Form).contains(QStringLiteral("Projetos recentes")), qPrintable(HomeText(*w.Form)));
    TFrmHome *home = w.Form->WebPages().GetWebBrowser(false, false);
    QCOMPARE(w.Form->Pages().tabText(w.Form->Pages().indexOf(home)), QStringLiteral("Página inicial"));
    // The file is read while the window is still open, so the language must be written at the
    // switch and not at exit.
    QCOMPARE(TIniFile(Folders().ConfigFile).ReadString("ide", "language", QString()), QStringLiteral("pt_BR"));
    w.Trigger("ActionEnglish");
    QCOMPARE(MenuTitles(*w.Form).value(0), QStringLiteral("&File"));
    QVERIFY(HomeText(*w.Form).contains(QStringLiteral("Recent projects")));
}

// A switch reaches every window open at the time, not only those opened
// after it: the Global Variables page and its tab, the catalog, the
// Properties page of the selected node, and the help commands of the
// pages the language has; and back.
void TestDesktop::aSwitchReachesEveryOpenWindow()
{
    // All windows are opened in English first, then the language is switched with them open and
    // checked through the same pointers. A window that was closed and made anew would not satisfy
    // the test.
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController *controller = w.Project()->Controllers()[0];
    w.Select(FirstOfKind(w.Form->TreeModel().Root(), pntGlobalDataBlock));
    w.Popup("PmGlobalVariables", "Show Manager");
    auto *globals = qobject_cast<TFrmGlobalDB *>(w.Form->Pages().ActiveForm());
    QVERIFY(globals);
    TFrmHardwareCatalog &catalog = w.Form->HardwareCatalog();
    w.Form->ShowDockWindow(&catalog, sdsShow);
    w.Form->ShowDockWindow(w.Form->SearchWindows().CrossReferenceWindow(), sdsShow);
    static_cast<TPOULadder *>(controller->App()->Find(QStringLiteral("Program0")))->Show();
    TFrmLadder *ladder = w.Form->ActiveLadderForm();
    QVERIFY(ladder);
    // The ladder page was opened last, so the controller is selected again to give the Properties
    // page a node to describe before its captions are read.
    w.SelectController(controller);
    QVERIFY(Captions(*w.Form, *globals).contains(QStringLiteral("Global Variables")));
    QVERIFY(Captions(*w.Form, *globals).contains(QStringLiteral("Group")));
    QVERIFY(PropertyCaptions(*w.Form).contains(QStringLiteral("Name")));
    // Both commands must be off in English here and on in Portuguese further down, then off again
    // after the switch back.
    QVERIFY(!w.Enabled("ActionInstructionsHelp") && !w.Enabled("ActionHardwareCatalog"));

    // A System-area variable with a description of its own.
    TIECGlobalVariable *described = nullptr;
    // Both loops stop as soon as a variable with a description is found, because their conditions
    // also test `described`. The system area is used since its texts come from the workbench and
    // so follow the language.
    const TMemoryArea &system = controller->GlobalDB()->SystemArea;
    for (int g = 0; g < system.Count() && !described; ++g)
        for (int i = 0; i < system.GetItem(g)->Count() && !described; ++i)
            if (!system.GetItem(g)->GetItem(i)->Description.isEmpty())
                described = system.GetItem(g)->GetItem(i);
    QVERIFY(described);
    // The text is copied, while `described` keeps pointing at the variable itself. The switch must
    // change the description in place; the copy is what it is compared with, both after the switch
    // and after the return.
    const QString english = described->Description;

    w.Trigger("ActionPortuguese");
    QVERIFY2(described->Description != english, qPrintable(english));
    QStringList shown = Captions(*w.Form, *globals);
    // Checking that the new words are there is not enough: a page that added captions without
    // removing the old ones would pass. The absence of "Group" excludes that.
    QVERIFY2(shown.contains(QStringLiteral("Variáveis globais")) && shown.contains(QStringLiteral("Grupo")) &&
                 shown.contains(QStringLiteral("USUÁRIO")) && !shown.contains(QStringLiteral("Group")),
             qPrintable(shown.join(QLatin1Char('|'))));
    shown = Captions(*w.Form, catalog);
    QVERIFY2(shown.contains(QStringLiteral("Família")), qPrintable(shown.join(QLatin1Char('|'))));
    shown = Captions(*w.Form, *w.Form->SearchWindows().CrossReferenceWindow());
    QVERIFY2(shown.contains(QStringLiteral("Tipo de filtro")), qPrintable(shown.join(QLatin1Char('|'))));
    shown = PropertyCaptions(*w.Form);
    QVERIFY2(shown.contains(QStringLiteral("Nome")) && !shown.contains(QStringLiteral("Name")),
             qPrintable(shown.join(QLatin1Char('|'))));
    // The open program's page: its grids' tabs and its edit mode.
    QCOMPARE(ladder->Panel1->tabText(0), QStringLiteral("Variáveis locais"));
    // Its right-click menus, the ladder's and the grids'.
    QCOMPARE(ladder->MenuItem(QStringLiteral("Copy1"))->text(), QStringLiteral("Copiar"));
    QCOMPARE(ladder->MenuItem(QStringLiteral("Force1"))->text(), QStringLiteral("Forçar..."));
    QCOMPARE(ladder->Panel1->PopupMenu()->actions().constFirst()->text(), QStringLiteral("Excluir linha(s)"));
    // Either word is accepted because the test does not set the insert or overwrite mode; what
    // counts is that the panel is in Portuguese.
    QVERIFY2(QStringList({"Inserir", "Subst."}).contains(ladder->SbPou.at(2)->text()),
             qPrintable(ladder->SbPou.at(2)->text()));
    // The pages of these two commands are Portuguese ones.
    QVERIFY(w.Enabled("ActionInstructionsHelp") && w.Enabled("ActionHardwareCatalog"));

    w.Trigger("ActionEnglish");
    // The three lists are joined, so this asks that the English words are back somewhere among
    // these windows, with less detail than the checks above.
    shown = Captions(*w.Form, *globals) + Captions(*w.Form, catalog) + PropertyCaptions(*w.Form);
    QVERIFY2(shown.contains(QStringLiteral("Global Variables")) && shown.contains(QStringLiteral("Group")) &&
                 shown.contains(QStringLiteral("Family")) && shown.contains(QStringLiteral("Name")),
             qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(described->Description, english);
    QCOMPARE(ladder->Panel1->tabText(0), QStringLiteral("Local Variables"));
    QCOMPARE(ladder->MenuItem(QStringLiteral("Copy1"))->text(), QStringLiteral("Copy"));
    QVERIFY(!w.Enabled("ActionInstructionsHelp") && !w.Enabled("ActionHardwareCatalog"));
}

void TestDesktop::layoutsSurviveARestart()
{
    // The documents folder and the dialogs live outside the two blocks, while each block has its
    // own main form. The second form thus finds the files the first one wrote, as after a real
    // restart.
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    const QString properties = QStringLiteral("{B1FF3F2B-CAA5-485C-BA07-0DC2F18074B6}");
    {
        TMainForm form;
        form.show();
        QVERIFY(!form.Dock(properties)->isHidden());
        FillNext<TFrmSaveLayout>(dialogs, [&](TFrmSaveLayout &dialog) {
            dialog.NameEdit()->setText(QStringLiteral("mine"));
            dialog.OkClick();
        });
        form.Action(QStringLiteral("ActionSaveLayout"))->trigger();
        QCOMPARE(form.LayoutBar().Chooser()->currentText(), QStringLiteral("mine"));
        // A name that could leave the layouts folder is refused.
        FillNext<TFrmSaveLayout>(dialogs, [&](TFrmSaveLayout &dialog) {
            dialog.NameEdit()->setText(QStringLiteral("../up"));
            dialog.OkClick();
        });
        form.Action(QStringLiteral("ActionSaveLayout"))->trigger();
        // The count is still 3 with "mine" already among them, so the refused name added no entry.
        QCOMPARE(form.LayoutBar().Chooser()->count(), 3);
        // Back to "<None>": the arrangement at exit is the next start's.
        form.LayoutBar().Chooser()->setCurrentIndex(0);
        // Hidden after "<None>" was chosen, so this change belongs to the arrangement kept at exit
        // and not to the layout "mine", which still has Properties visible.
        form.Dock(properties)->hide();
        QVERIFY(form.close());
    }
    // Called after the form is destroyed. It ends the state shared by the process, so the next
    // form has to start from the files.
    FinalizeGlobals();
    {
        TMainForm form;
        form.show();
        QCOMPARE(form.LayoutBar().Chooser()->currentIndex(), 0);
        QVERIFY(form.Dock(properties)->isHidden());
        QVERIFY(form.LayoutBar().Chooser()->findText(QStringLiteral("mine")) >= 0);
        // Choosing the saved layout brings Properties back.
        form.LayoutBar().Chooser()->setCurrentIndex(form.LayoutBar().Chooser()->findText(QStringLiteral("mine")));
        // Setting a combo box's index from code does not send the signal that a user's choice
        // sends, so the test calls the change itself.
        form.LayoutBar().ChangeLayout();
        QVERIFY(!form.Dock(properties)->isHidden());
        QVERIFY(form.close());
    }
    FinalizeGlobals();
}

void TestDesktop::aLayoutNameTheFileCannotHoldIsNamed_data()
{
    QTest::addColumn<QString>("name");
    // The two rows differ in the kind of line break: an ordinary line feed, and the Unicode line
    // separator U+2028, which a check for "\n" alone would miss.
    QTest::newRow("line feed") << QStringLiteral("Two\nLines");
    QTest::newRow("line separator") << QStringLiteral("Two") + QChar(0x2028) + QStringLiteral("Lines");
}

// A layout's name is written into its file: a name the file cannot hold
// keeps the layout from being saved at all, rather than leaving a file
// without it, and the user is told which setting was refused.
void TestDesktop::aLayoutNameTheFileCannotHoldIsNamed()
{
    QFETCH(QString, name);
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        form.show();
        const int layouts = form.LayoutBar().Chooser()->count();
        FillNext<TFrmSaveLayout>(dialogs, [&](TFrmSaveLayout &dialog) {
            dialog.NameEdit()->setText(name);
            // A line edit may alter text set from code. This makes sure the name reached the
            // dialog unchanged, or the refusal below would be about some other name.
            QCOMPARE(dialog.NameEdit()->text(), name);
            dialog.OkClick();
        });
        form.Action(QStringLiteral("ActionSaveLayout"))->trigger();
        const QString warnings = dialogs.Texts().join(QLatin1Char('|'));
        QVERIFY2(warnings.contains(QLatin1String("[layout] name")), qPrintable(warnings));
        QCOMPARE(form.LayoutBar().Chooser()->count(), layouts);
        // The layout must not be on disk either, and the chooser must have the same number of
        // entries as before. A file left behind would come back as a layout at the next start.
        QVERIFY(!QFileInfo::exists(form.LayoutBar().Layouts().PathForName(name)));
        QVERIFY(form.close());
    }
    FinalizeGlobals();
}

void TestDesktop::aFileTheExitCannotWriteIsNamed_data()
{
    QTest::addColumn<bool>("layout"); // last.dock cannot be written, else config.ini
    QTest::newRow("last.dock") << true;
    QTest::newRow("config.ini") << false;
}

// At exit "<None>" keeps the arrangement in last.dock and the workbench
// state goes to config.ini: a file that cannot be written (here a folder
// holds its place) is named to the user, and the other is written all the
// same.
void TestDesktop::aFileTheExitCannotWriteIsNamed()
{
    QFETCH(bool, layout);
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    // Both paths are kept outside the block because they are compared after the form is gone.
    QString last, config;
    {
        TMainForm form;
        form.show();
        last = form.LayoutBar().Layouts().Path(0);
        config = Folders().ConfigFile;
        const QString blocked = layout ? last : config;
        QFile::remove(blocked);
        // A folder in the file's place makes opening it for writing fail for any user, whereas
        // taking away write permission would not stop an administrator.
        QVERIFY(QDir().mkpath(blocked));
        form.LayoutBar().Chooser()->setCurrentIndex(0);
        // The window must still close: a file that cannot be written is reported but does not hold
        // up the exit.
        QVERIFY(form.close());
    }
    FinalizeGlobals();
    // Read after FinalizeGlobals, so warnings given at that stage count as well as those given
    // while the window closed.
    const QString said = dialogs.Texts().join(QLatin1Char('|'));
    const QString expected = layout ? QStringLiteral("The layout could not be written to ") + last
                                    : QStringLiteral("The settings could not be written to ") + config;
    QVERIFY2(said.contains(expected), qPrintable(said));
    // This looks at the file that was not blocked. With last.dock blocked, config.ini must still
    // name it as the layout in use; with config.ini blocked, last.dock must still hold a saved
    // state.
    if (layout)
        QCOMPARE(TIniFile(config).ReadString(QStringLiteral("ide"), QStringLiteral("layout"), {}), last);
    else
        QVERIFY(!TIniFile(last).ReadString(QStringLiteral("layout"), QStringLiteral("state"), {}).isEmpty());
}

// The language takes effect at once; a config.ini that cannot keep it for
// the next start is named.
void TestDesktop::aLanguageConfigCannotKeepIsNamed()
{
    TWorkbench w;
    // The file gives way to a folder of the same name, so the switch below cannot store the
    // language.
    QFile::remove(Folders().ConfigFile);
    QVERIFY(QDir().mkpath(Folders().ConfigFile));
    w.Form->SetLanguage(QStringLiteral("fr"));
    QCOMPARE(Settings().ide.language, QStringLiteral("fr"));
    // The message itself is in French, so the test searches for the path in it, which is the same
    // in all languages.
    const QString said = w.Dialogs.Texts().join(QLatin1Char('|'));
    // Said in the new language.
    QVERIFY2(said.contains(Folders().ConfigFile), qPrintable(said));
    w.Form->SetLanguage(QStringLiteral("en_US"));
}

void TestDesktop::helpOfTheTimerBox()
{
    TWorkbench w;
    w.OpenGoodProject();
    TPOULadder *pou = LadderPou(*w.Project(), QStringLiteral("Program0"));
    QVERIFY(pou);
    TLadderFunctionBlock *timer =
        AddInstance(*pou, QStringLiteral("TON"), QStringLiteral("T9"), 1, {{"IN", "%MX1"}, {"PT", "T#1S"}}, {});
    QVERIFY(timer && timer->Block);
    pou->Show();
    auto *editor = qobject_cast<TFrmLadder *>(w.Form->Pages().ActiveForm());
    QVERIFY(editor);
    pou->SetCurrentRung(pou->Rungs.Items(pou->Rungs.Count() - 1));
    // The cursor is set by hand to the last rung and the timer's box, because the help asked for
    // with F1 depends on the block under the cursor.
    pou->Cursor.FLadderBlock = timer;
    // F1 in the code area, on the box.
    QApplication::setActiveWindow(w.Form.get());
    editor->CodeArea()->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return editor->CodeArea()->hasFocus(); }));
    QTest::keyClick(editor->CodeArea(), Qt::Key_F1);
    TFrmHelp *help = w.Form->WebPages().GetHelpTab();
    QVERIFY(help);
    QCOMPARE(w.Form->Pages().ActiveForm(), help);
    // Help opens the page shared by the timers, and the fragment leads to the part about this box.
    // The path checked below is under "pt" although this test does not switch the language.
    QCOMPARE(help->Browser()->source().fragment(), QStringLiteral("TON"));
    QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("TON")));
    QVERIFY(help->Browser()->source().path().endsWith(QStringLiteral("/help/pt/instructions/timers.htm")));
    w.Trigger("ActionK7Help");
    QVERIFY(w.Form->WebPages().GetHelpTab()->Browser()->toPlainText().contains(QStringLiteral("Brun K7 Soft")));
}

void TestDesktop::codeAreaKeysComeBeforeShortcuts()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *controller = w.Project()->Controllers()[0];
    TPOU *program = controller->App()->Find(QStringLiteral("Program0"));
    QVERIFY(program);
    program->Show();
    auto *editor = qobject_cast<TFrmLadder *>(w.Form->Pages().ActiveForm());
    QVERIFY(editor);
    QApplication::setActiveWindow(w.Form.get());
    editor->CodeArea()->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return editor->CodeArea()->hasFocus(); }));
    // Forgets the dialogs shown while the project was opened, so that the loops below judge only
    // what the two keys brought up.
    w.Dialogs.Shown.clear();
    // Ctrl+O would open a project if it reached the main window's shortcuts. With the focus in the
    // code area no file chooser may appear.
    QTest::keyClick(editor->CodeArea(), Qt::Key_O, Qt::ControlModifier);
    for (const TScriptedDialogs::TShown &shown : w.Dialogs.Shown)
        QVERIFY2(shown.kind != QStringLiteral("open"), qPrintable(shown.caption));
    // The block key reaches the editor as an ordinary key: the chooser opens.
    QTest::keyClick(editor->CodeArea(), Qt::Key_B);
    bool chooser = false;
    // A modal window is recorded with its class name as text. The whole record is searched, since
    // the key before may have left entries of its own.
    for (const TScriptedDialogs::TShown &shown : w.Dialogs.Shown)
        chooser = chooser || shown.text == QStringLiteral("TFrmAvailable");
    QVERIFY(chooser);
}

void TestDesktop::preferencesRearmAutosaveAndWriteConfig()
{
    TWorkbench w;
    QVERIFY(!AutoSaveTimer()->IsActive());
    FillNext<TFrmConfig>(w.Dialogs, [](TFrmConfig &dialog) {
        dialog.AutoSave()->setChecked(true);
        // The interval is chosen by its text, so the test does not depend on the order of the
        // entries. 10 minutes are 10 * 60000 = 600000 ms, the value the timer is compared with.
        dialog.AutoSaveInterval()->setCurrentIndex(dialog.AutoSaveInterval()->findText(QStringLiteral("10")));
        // Text that is not a number must not spoil the setting: the value ends as 5, both in
        // memory and in the file.
        dialog.SleepDelayEdit()->setText(QStringLiteral("abc"));
        dialog.ButtonDefaultColorsClick();
        dialog.OkClick();
    });
    w.Trigger("ActionOptions");
    QVERIFY(AutoSaveTimer()->IsActive());
    QCOMPARE(AutoSaveTimer()->IntervalMs(), 10 * 60000);
    QCOMPARE(Settings().supervision.sleepDelay, 5);
    QProcess python;
    // Another program's INI reader checks that the file is well formed. Key names keep their case
    // and percent signs are taken as they are. The four printed values are autosave on, its
    // interval, the sleep delay and a colour that the default colours button set.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform=str\nc.read(sys.argv[1])\n"
                                 "print(c['backup']['enableAutoSave'],c['backup']['autoSaveInterval'],"
                                 "c['supervision']['sleepDelay'],c['environmentColors']['LadderGrid'])"),
                  Folders().ConfigFile});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("1 10 5 clSilver"));
}

void TestDesktop::enterPressesOkInPreferences_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("where the dialog puts it") << "";
    QTest::newRow("the pages' list") << "menu";
    QTest::newRow("a page's text box") << "sleep delay";
}

// Enter presses OK wherever the keyboard is in the dialog: what was changed
// is kept.
void TestDesktop::enterPressesOkInPreferences()
{
    QFETCH(QString, focus);
    TWorkbench w;
    // A value that differs from the 7 entered below, so that reading 7 at the end shows that OK
    // was carried out and not that it was 7 before.
    Settings().supervision.sleepDelay = 50;
    FillNext<TFrmConfig>(w.Dialogs, [&](TFrmConfig &dialog) {
        // The dialog has to be shown and activated here, since a window that is not visible and
        // active cannot receive the keyboard focus the test depends on.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.SleepDelayEdit()->setText(QStringLiteral("7"));
        if (focus == QLatin1String("menu"))
            dialog.Menu()->setFocus();
        else if (!focus.isEmpty()) {
            // The page with the box must be chosen first: a widget on a page that is not showing
            // does not take the focus.
            dialog.Menu()->setCurrentItem(
                dialog.Menu()->findItems(QStringLiteral("Supervision"), Qt::MatchRecursive)[0]);
            dialog.SleepDelayEdit()->setFocus();
        }
        QTRY_VERIFY(QApplication::focusWidget() && dialog.isAncestorOf(QApplication::focusWidget()));
        Type(Qt::Key_Return);
    });
    w.Trigger("ActionOptions");
    QCOMPARE(Settings().supervision.sleepDelay, 7);
    // Settings() is shared by the whole process, so the value is put back for the tests that
    // follow.
    Settings().supervision.sleepDelay = 50;
}

void TestDesktop::aSettingTheFileCannotHoldIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a line break") << QStringLiteral("Two\nLines");
    // A value is read without the blanks around it: this one would come
    // back as another folder at the next start.
    QTest::newRow("a blank at its end") << QStringLiteral("Plant ");
    QTest::newRow("a tab at its end") << QStringLiteral("Plant\t");
}

// A default projects folder whose name config.ini cannot hold as it is: the
// file stays whole and keeps its old value, the other change is saved, and
// the user is told which setting was not.
void TestDesktop::aSettingTheFileCannotHoldIsNamed()
{
    QFETCH(QString, name);
    TWorkbench w;
    Settings().supervision.sleepDelay = 50;
    const QString before = Settings().environmentOptions.projectDefaultFolder;
    const QString section = QStringLiteral("environmentOptions"), key = QStringLiteral("projectDefaultFolder");
    // The value in the file is remembered, with "(none)" standing for a missing key. Both cases
    // can then be told apart, and the key must be in the same state after the refused change.
    const QString written = TIniFile(Folders().ConfigFile).ReadString(section, key, QStringLiteral("(none)"));
    const QString folder = w.Documents.FilePath(name);
    QVERIFY(QDir().mkpath(folder));
    // Queued now and used when the "..." button opens the folder chooser inside the fill.
    w.Dialogs.AnswerFile(folder);
    FillNext<TFrmConfig>(w.Dialogs, [&](TFrmConfig &dialog) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Menu()->setCurrentItem(dialog.Menu()->topLevelItem(0));
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text() == QLatin1String("..."))
                QTest::mouseClick(button, Qt::LeftButton);
        dialog.SleepDelayEdit()->setText(QStringLiteral("7"));
        dialog.SleepDelayEdit()->setFocus();
        Type(Qt::Key_Return);
    });
    w.Trigger("ActionOptions");
    // Put back before the checks and not at the end, because a failing check leaves the function
    // at once and the changed settings would reach later tests.
    Settings().supervision.sleepDelay = 50;
    Settings().environmentOptions.projectDefaultFolder = before;

    const QString warnings = w.Dialogs.Texts().join(QLatin1Char('|'));
    QVERIFY2(warnings.contains(QLatin1String("[environmentOptions] projectDefaultFolder")) && warnings.contains(folder),
             qPrintable(warnings));
    TIniFile saved(Folders().ConfigFile);
    // The good change made in the same dialog must be saved: one refused value does not hold back
    // the others.
    QCOMPARE(saved.ReadInteger(QStringLiteral("supervision"), QStringLiteral("sleepDelay"), 0), 7);
    QCOMPARE(saved.ReadString(section, key, QStringLiteral("(none)")), written);
    // Had the line break been written as it is, the second half of the name would stand in the
    // file as a line of its own.
    QVERIFY(!saved.ToText().contains(QLatin1String("Lines")));
}

void TestDesktop::zoomReachesTheProjectAndEndsAnOpenEdit()
{
    TWorkbench w;
    w.OpenGoodProject();
    QComboBox *zoom = w.Form->ZoomBox();
    QCOMPARE(zoom->currentText(), QStringLiteral("70%"));
    // The index is set from code and the change called directly, as a user's choice in the box
    // would do it.
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("150%")));
    w.Form->ComboBoxZoomChange();
    QCOMPARE(Settings().ide.zoom, 150);
    TController *controller = w.Project()->Controllers()[0];
    // All ladder programs of the controller are checked, not just one open in an editor. Other
    // kinds of POU are skipped by the cast.
    for (int i = 0; i < controller->App()->GetPOUCount(); ++i)
        if (auto *ladder = dynamic_cast<TPOULadder *>(controller->App()->GetItem(i)))
            QCOMPARE(ladder->FZoom, 150);
    // An operand being typed when the zoom changes is committed and its
    // editor closed, not left floating at the old zoom's place and size.
    TPOU *program = controller->App()->Find(QStringLiteral("Program0"));
    QVERIFY(program);
    program->Show();
    auto *editor = qobject_cast<TFrmLadder *>(w.Form->Pages().ActiveForm());
    QVERIFY(editor);
    TPOULadder &pou = editor->Editing().Pou();
    TLadderSimpleBlock *contact = nullptr;
    // The search makes each rung current as it goes and stops at the first contact. The current
    // rung is therefore the contact's own when the cursor is set on it, as the editing below
    // needs.
    for (int r = 0; r < pou.Rungs.Count() && !contact; ++r) {
        pou.SetCurrentRung(pou.Rungs.Items(r));
        for (int b = 0; b < pou.CurrentRung()->LadderBlocks.Count() && !contact; ++b)
            contact = dynamic_cast<TLadderContact *>(pou.CurrentRung()->LadderBlocks.Items(b));
    }
    QVERIFY(contact);
    pou.Cursor.FLadderBlock = contact;
    editor->Editing().Operand().EditCurrentBlock(true);
    QVERIFY(!editor->EditParam->isHidden());
    // The text is left in the open editor without Enter. It must be the change of zoom that
    // commits it to the contact.
    editor->EditParam->Edit()->setText(QStringLiteral("Typed1"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("100%")));
    w.Form->ComboBoxZoomChange();
    QVERIFY(editor->EditParam->isHidden());
    QVERIFY(!pou.FIsEditingParam);
    QCOMPARE(contact->Variable, QStringLiteral("Typed1"));
    QCOMPARE(editor->Editor().Layout().Metrics().Zoom, 100);
}

void TestDesktop::zoomKeysAndWheelThroughTheFocusedWidget_data()
{
    // What the user does in a focused ladder editor at 70 %, and the zoom
    // it leaves: Ctrl with plus (also unshifted, "="), minus or the wheel.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("wheel"); // notches away from the user; 0: a key
    QTest::addColumn<int>("zoom");
    // A step is 10 points from the starting 70 %, so plus gives 80 and minus 60. Two notches away
    // from the user go 70, 80, 90; one towards the user gives 60.
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << 0 << 80;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << 0 << 80;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << 0 << 60;
    QTest::newRow("Ctrl+wheel away") << 0 << 2 << 90;
    QTest::newRow("Ctrl+wheel towards") << 0 << -1 << 60;
}

void TestDesktop::zoomKeysAndWheelThroughTheFocusedWidget()
{
    QFETCH(int, key);
    QFETCH(int, wheel);
    QFETCH(int, zoom);
    TWorkbench w;
    w.OpenGoodProject();
    TController *controller = w.Project()->Controllers()[0];
    TPOU *program = controller->App()->Find(QStringLiteral("Program0"));
    QVERIFY(program);
    program->Show();
    auto *editor = qobject_cast<TFrmLadder *>(w.Form->Pages().ActiveForm());
    QVERIFY(editor);
    QApplication::setActiveWindow(w.Form.get());
    editor->CodeArea()->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return editor->CodeArea()->hasFocus(); }));
    QCOMPARE(w.Form->ZoomBox()->currentText(), QStringLiteral("70%"));
    // Events go to whichever widget holds the focus, as real input would, and not to one the test
    // names.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (key) {
        QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);
    } else {
        const QPointF at(focus->width() / 2.0, focus->height() / 2.0);
        // One event is sent for each notch, with 120 as the angle Qt reports for one notch of an
        // ordinary wheel. A row of 2 sends +120 twice, a row of -1 sends -120 once.
        for (int i = 0; i < std::abs(wheel); ++i) {
            QWheelEvent event(at, focus->mapToGlobal(at), QPoint(), QPoint(0, wheel > 0 ? 120 : -120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(focus, &event);
        }
    }
    // The zoom is kept in three places, the box, the settings and the editor's layout, and they
    // must agree after one input.
    QCOMPARE(w.Form->ZoomBox()->currentText(), QString::number(zoom) + QLatin1Char('%'));
    QCOMPARE(Settings().ide.zoom, zoom);
    QCOMPARE(editor->Editor().Layout().Metrics().Zoom, zoom);
}

// Works in a temporary program folder of its own, so the real system libraries are not touched.
// Packing replaces the .xml by a .kli, and unpacking must bring back the same bytes and remove the
// .kli.
void TestDesktop::systemLibrariesPackAndUnpack()
{
    QTemporaryDir program;
    const QString folder = program.filePath(QStringLiteral("lib/system/commons"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray document = "<library><name>timers</name></library>";
    QVERIFY(WriteFile(folder + QStringLiteral("/timers.xml"), document));
    const QString packed = PackSystemLibraries(program.path(), true);
    QVERIFY2(packed.endsWith(QStringLiteral(" were packed.")), qPrintable(packed));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/timers.xml")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/timers.kli")));
    PackSystemLibraries(program.path(), false);
    QCOMPARE(ReadFile(folder + QStringLiteral("/timers.xml")), document);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/timers.kli")));
    // Without the folder nothing is done, and it says so.
    const QString refused = PackSystemLibraries(program.filePath(QStringLiteral("elsewhere")), true);
    QVERIFY2(refused.contains(QStringLiteral("cannot be changed")), qPrintable(refused));
}

void TestDesktop::acceptedControllerConfigurationRebuildsTheHardware()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    TController &controller = *w.Project()->Controllers()[0];
    // A family that recognises its modules offers the entry.
    controller.SetFamily(GlobalHardware()->Families.Find(QStringLiteral("K7R")));
    TProjectTreeModel &model = w.Form->TreeModel();
    const TTreeNode *hardware = model.Folders(&controller)->Hardware;
    w.Select(hardware);
    // The spy is set up after the family was changed and the node selected, so rows inserted by
    // those steps are not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    int shown = 0;
    // Makes an answer for the next modal window with a chosen result. `shown` is captured by
    // reference so both answers count in the same variable, and it goes up only for the expected
    // dialog type. `result` is copied because the inner lambda outlives this call.
    const auto answer = [&shown](int result) {
        return [&shown, result](QObject &dialog) {
            shown += qobject_cast<TFrmRemoteHardware *>(&dialog) != nullptr;
            return result;
        };
    };
    w.Dialogs.FillModal(answer(QDialog::Rejected));
    w.Popup("PmHardware", "Get Controller Configuration...");
    QCOMPARE(shown, 1);
    // Rejecting must leave the tree alone. This also gives the baseline for the accepted round,
    // where the first insertion is then known to come from the acceptance.
    QCOMPARE(inserted.size(), 0);
    w.Dialogs.FillModal(answer(QDialog::Accepted));
    w.Popup("PmHardware", "Get Controller Configuration...");
    QCOMPARE(shown, 2);
    QVERIFY(!inserted.isEmpty());
    // The first argument of rowsInserted is the parent index. It must be the hardware node
    // selected at the start, so that node has to survive the rebuild while its children are made
    // anew.
    QCOMPARE(inserted.first().at(0).value<QModelIndex>(), model.IndexOf(hardware));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
