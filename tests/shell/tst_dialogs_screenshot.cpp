// Runs under Xvfb with a window manager (label xvfb): every dialog of the
// workbench, on a copy of the sample project, in English, Portuguese and
// French. Each one is shown at the size it opens with, saved as a picture
// for people, checked for captions, buttons and fields that its texts do
// not fit, and closed with Esc as Cancel.
#include "app/ApplicationIdentity.h"
#include "comm/online/HardwareComparison.h"
#include "comm/ui/FrmAddWatchVariable.h"
#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmForce.h"
#include "comm/ui/FrmHardwareDiff.h"
#include "comm/ui/FrmPlcTools.h"
#include "comm/ui/FrmSelectFirmware.h"
#include "comm/ui/FrmUpload.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "inspector/ui/FrmAddPou.h"
#include "inspector/ui/FrmEdsSelect.h"
#include "inspector/ui/FrmMemConfig.h"
#include "inspector/ui/FrmPdoConfig.h"
#include "inspector/ui/FrmStringsEditor.h"
#include "inspector/ui/FrmTaskProperties.h"
#include "ladder/ui/FrmAddVar.h"
#include "ladder/ui/FrmAvailable.h"
#include "ladder/ui/FrmFilterVar.h"
#include "ladder/ui/FrmMultipleParameters.h"
#include "ladder/ui/FrmPasteTarget.h"
#include "model/app/App.h"
#include "model/settings/Folders.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/ProgramDialog.h"
#include "project/project/Project.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/desktop/ProjectFiles.h"
#include "shell/ui/FormAbout.h"
#include "shell/ui/FrmChangeFamily.h"
#include "shell/ui/FrmConfig.h"
#include "shell/ui/FrmImportGlobal.h"
#include "shell/ui/FrmNewController.h"
#include "shell/ui/FrmNewProject.h"
#include "shell/ui/FrmPrint.h"
#include "shell/ui/FrmProjectSecurity.h"
#include "shell/ui/FrmReplace.h"
#include "shell/ui/FrmReplaceContactStyle.h"
#include "shell/ui/FrmSaveLayout.h"
#include "shell/ui/FrmSearch.h"
#include "shell/ui/FrmStatistics.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/WidgetDialogs.h"
#include "support/DialogAudit.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QStyleFactory>
#include <QtTest>
#include <functional>
#include <memory>

using namespace K7Test;

namespace {

using TDialogFactory = std::function<std::unique_ptr<QDialog>()>;

// One row of the audit table. The name goes into the picture's file name and in front of each
// fault line, so it has to be unique within the table or one picture would overwrite another.
struct TAuditedDialog {
    const char *Name;
    // The button Enter presses where the dialog opens; null where Enter is
    // the field's own there (a list of lines, a search or filter box) or
    // the dialog has nothing to confirm.
    const char *Accept;
    // Builds a new dialog on each call. The English run calls it twice for a row with a button to
    // press, because Esc has already dismissed the first dialog.
    TDialogFactory Make;
};

// The closure captures its arguments by copy and passes those copies on at each call, so it suits
// pointers, strings and lists. Rows whose dialog must work on the test's own project, controller
// or session use a [&] lambda instead, which keeps the reference.
template <class T, class... Args> TDialogFactory Make(Args &&...args)
{
    return [=]() -> std::unique_ptr<QDialog> { return std::make_unique<T>(args...); };
}

} // namespace

class TestDialogsScreenshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDialogShowsItsTexts_data();
    void everyDialogShowsItsTexts();
    void shortMessagesKeepTheirCaption();
};

void TestDialogsScreenshot::initTestCase()
{
    // Sizes of buttons and fields depend on the widget style, so one fixed style keeps the
    // measurements from varying with the desktop's default.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationIdentity();
}

void TestDialogsScreenshot::everyDialogShowsItsTexts_data()
{
    // Each row runs the whole audit once. The first two letters of the value end up in the picture
    // names: "pt_BR" gives "dialog-about-pt.png".
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en_US";
    QTest::newRow("pt") << "pt_BR";
    QTest::newRow("fr") << "fr_FR";
}

// Opens the sample in a main window, builds the dialogs one after another from a table of
// factories and gathers their faults as lines of text. The verdict comes only at the end, so one
// run names every dialog at fault in that language.
void TestDialogsScreenshot::everyDialogShowsItsTexts()
{
    QFETCH(QString, language);
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        // The window lives in an inner block so that it is destroyed before FinalizeGlobals runs
        // below.
        TMainForm form;
        form.setGeometry(0, 0, 1280, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        // QFile::copy carries the source's permissions over, so a read-only source tree would give
        // a read-only project. The copy is made writable before it is opened.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        TProject *project = form.Session().Project();
        QVERIFY(project);
        // Switched before any factory runs, so that every dialog is constructed under the row's
        // language.
        form.SetLanguage(language);
        TController &controller = *project->Controllers()[0];
        TPOU &program = *controller.App()->Find(QStringLiteral("Program0"));
        TDiskProjectFiles files;
        const auto families = EnabledFamilies(GlobalHardware()->Families);
        THardwareComparison comparison;
        // Both sides are taken from the same project, so the comparison dialog can be filled
        // without a controller to talk to.
        comparison.Real = ProjectRacks(controller);
        comparison.Project = ProjectRacks(controller);
        const QString config = Folders().ConfigFile;
        QWidget *parent = &form;
        // The [&] factories refer to the locals above, so the table may only be used inside this
        // block, while the project is still open.
        const TAuditedDialog audited[] = {
            {"about", "Close", Make<TFormAbout>(QString(), parent)},
            {"new-project", "OK",
             [&] { return std::make_unique<TFrmNewProject>(families, documents.FilePath("Projects"), files, parent); }},
            {"new-controller", "OK", Make<TFrmNewController>(families, parent)},
            {"change-family", "OK",
             [&] {
                 // Unlike the two dialogs for new projects and controllers, this one gets the
                 // catalog's whole family list, not the enabled ones.
                 return std::make_unique<TFrmChangeFamily>(form.Session(), GlobalHardware()->Families, files, parent);
             }},
            {"security", "OK", [&] { return std::make_unique<TFrmProjectSecurity>(*project, parent); }},
            {"preferences", "OK", Make<TFrmConfig>(parent)},
            {"save-layout", "OK", Make<TFrmSaveLayout>(parent)},
            {"print", "Print", [&] { return std::make_unique<TFrmPrint>(*project, parent); }},
            {"search", "OK", Make<TFrmSearch>(parent)},
            {"replace", "Replace", Make<TFrmReplace>(parent)},
            {"replace-contact-style", "Replace", Make<TFrmReplaceContactStyle>(parent)},
            {"import-global", "Next", [&] { return std::make_unique<TFrmImportGlobal>(controller, parent); }},
            {"statistics", "OK",
             [&] {
                 // The callback answers false for whichever controller it is asked about.
                 return std::make_unique<TFrmStatistics>(
                     controller, [](TController &) { return false; }, parent);
             }},
            {"block-chooser", nullptr, Make<TFrmAvailable>(parent)},
            {"add-variable", "OK",
             [&] { return std::make_unique<TFrmAddVar>(program, QStringLiteral("Lamp9"), parent); }},
            {"filter-variables", nullptr, Make<TFrmFilterVar>(parent)},
            {"multiple-parameters", "OK", Make<TFrmMultipleParameters>(parent)},
            {"paste-target", nullptr, Make<TFrmPasteTarget>(2, parent)},
            {"add-program", "OK",
             [&] { return std::make_unique<TFrmAddPou>(controller, TProgramDialogData(), parent); }},
            {"memory-config", "OK", [&] { return std::make_unique<TFrmMemConfig>(controller, parent); }},
            {"task-properties", "OK", [&] { return std::make_unique<TFrmTaskProperties>(controller, parent); }},
            {"strings-editor", nullptr, Make<TFrmStringsEditor>(parent)},
            {"eds-select", "OK", Make<TFrmEdsSelect>(parent)},
            {"pdo-config", "OK", Make<TFrmPdoConfig>(TPdoParameters(), 1, parent)},
            {"set-value", "OK", [&] { return std::make_unique<TFrmSetSupervisionValue>(project, nullptr, parent); }},
            {"add-watch", "Add", [&] { return std::make_unique<TFrmAddWatchVariable>(*project, &controller, parent); }},
            {"hardware-diff", "Continue Download",
             [&] { return std::make_unique<TFrmHardwareDiff>(comparison, parent); }},
            {"firmware", "OK", Make<TFrmSelectFirmware>(parent)},
            {"upload", "Upload", Make<TFrmUpload>(config, documents.FilePath("Projects"), parent)},
            {"plc-tools", "OK", Make<TFrmPlcTools>(config, Folders().SettingsFolder, Folders().ProgramFolder, parent)},
            {"comm-window", nullptr, Make<TFrmCommWindow>(parent)},
        };
        // Faults are collected rather than verified on the spot, because a failing QVERIFY returns
        // from the method and would hide the dialogs after it.
        QStringList faults;
        for (const TAuditedDialog &entry : audited) {
            // The dialog has the main window as parent but is owned here. Deleting it first is
            // fine: a QObject takes itself off its parent's list when destroyed.
            std::unique_ptr<QDialog> dialog = entry.Make();
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog.get())) {
                faults << QLatin1String(entry.Name) + QStringLiteral(": not shown");
                continue;
            }
            // Runs the event loop a little longer after exposure, so pending layout and paint
            // events are handled before the picture and the measuring.
            QTest::qWait(50);
            // grab() renders the widget itself, so these pictures have no title bar.
            SaveScreenshot(dialog->grab().toImage(),
                           QStringLiteral("dialog-%1-%2.png").arg(QLatin1String(entry.Name), language.left(2)));
            // Has to come before the Esc check, which dismisses the dialog being measured.
            for (const QString &fault : ClippedControls(*dialog))
                faults << QLatin1String(entry.Name) + QStringLiteral(": ") + fault;
            if (!EscapeCancels(*dialog))
                faults << QLatin1String(entry.Name) + QStringLiteral(": Esc does not cancel");
            // Enter presses the dialog's default button wherever it opened
            // with the keyboard; its captions are read in English.
            if (entry.Accept && language == QLatin1String("en_US")) {
                // The new dialog is constructed before the assignment deletes the old one, so for
                // a moment both exist.
                dialog = entry.Make();
                dialog->show();
                // A second dialog that never shows is reported with the same line as a wrong
                // default button, such as "print: Enter does not press Print".
                if (!QTest::qWaitForWindowExposed(dialog.get()) || !EnterPresses(*dialog, QLatin1String(entry.Accept)))
                    faults << QLatin1String(entry.Name) + QStringLiteral(": Enter does not press ") + entry.Accept;
            }
        }
        // The language is put back and the project closed before the verdict, since QVERIFY2
        // returns at once when there are faults.
        form.SetLanguage(QStringLiteral("en_US"));
        form.Session().CloseProject(true);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    FinalizeGlobals();
}

// "Saving OK" in a box as narrow as its text left the window manager no
// room for the caption: the box keeps room for it and the title bar's
// buttons.
void TestDialogsScreenshot::shortMessagesKeepTheirCaption()
{
    // The widget implementation is used directly here, not the scripted one, because a real
    // message box has to be framed and measured.
    TWidgetDialogs dialogs;
    QString caption;
    int width = 0;
    int captionWidth = 0;
    // ShowMessage blocks until the box is closed, so the box can only be examined from a timer
    // that fires inside its modal loop.
    QTimer watch;
    watch.setInterval(20);
    int ticks = 0;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Looked at once the window manager framed it (ten seconds at most).
        const bool framed = box && box->isVisible() && box->frameGeometry() != box->geometry();
        // Ticks count only while a box is up but not framed. The 500th, at 20 ms each, goes on
        // regardless, so a missing frame cannot leave the test waiting forever.
        if (!box || (!framed && ++ticks < 500))
            return;
        watch.stop();
        // The values are copied out because the checks run after ShowMessage has returned.
        caption = box->windowTitle();
        width = box->width();
        captionWidth = box->fontMetrics().horizontalAdvance(caption);
        // The frame belongs to the window manager and is not in the widget's own rendering, so the
        // whole screen is grabbed and cut to the frame plus 4 pixels on each side: a 200 by 100
        // frame gives a 208 by 108 picture.
        SaveScreenshot(box->screen()->grabWindow(0).toImage().copy(box->frameGeometry().adjusted(-4, -4, 4, 4)),
                       QStringLiteral("message-saving-ok.png"));
        // Ends the modal loop, which lets ShowMessage return.
        box->accept();
    });
    // Must be started before the blocking call on the next line.
    watch.start();
    dialogs.ShowMessage(QStringLiteral("Saving OK"));
    // Only the timer fills the caption in, so an empty one means that no titled box was measured
    // and the width check would prove nothing.
    QVERIFY(!caption.isEmpty());
    // The caption, the window's icon and three title-bar buttons of about
    // 25 pixels each.
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QStringLiteral("%1 px for a caption of %2 px").arg(width).arg(captionWidth)));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below it
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestDialogsScreenshot)
#include "tst_dialogs_screenshot.moc"
