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

struct TAuditedDialog {
    const char *Name;
    TDialogFactory Make;
};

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
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationIdentity();
}

void TestDialogsScreenshot::everyDialogShowsItsTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en_US";
    QTest::newRow("pt") << "pt_BR";
    QTest::newRow("fr") << "fr_FR";
}

void TestDialogsScreenshot::everyDialogShowsItsTexts()
{
    QFETCH(QString, language);
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        form.setGeometry(0, 0, 1280, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        TProject *project = form.Session().Project();
        QVERIFY(project);
        form.SetLanguage(language);
        TController &controller = *project->Controllers()[0];
        TPOU &program = *controller.App()->Find(QStringLiteral("Program0"));
        TDiskProjectFiles files;
        const auto families = EnabledFamilies(GlobalHardware()->Families);
        THardwareComparison comparison;
        comparison.Real = ProjectRacks(controller);
        comparison.Project = ProjectRacks(controller);
        const QString config = Folders().ConfigFile;
        QWidget *parent = &form;
        const TAuditedDialog audited[] = {
            {"about", Make<TFormAbout>(QString(), parent)},
            {"new-project",
             [&] { return std::make_unique<TFrmNewProject>(families, documents.FilePath("Projects"), files, parent); }},
            {"new-controller", Make<TFrmNewController>(families, parent)},
            {"change-family",
             [&] {
                 return std::make_unique<TFrmChangeFamily>(form.Session(), GlobalHardware()->Families, files, parent);
             }},
            {"security", [&] { return std::make_unique<TFrmProjectSecurity>(*project, parent); }},
            {"preferences", Make<TFrmConfig>(parent)},
            {"save-layout", Make<TFrmSaveLayout>(parent)},
            {"print", [&] { return std::make_unique<TFrmPrint>(*project, parent); }},
            {"search", Make<TFrmSearch>(parent)},
            {"replace", Make<TFrmReplace>(parent)},
            {"replace-contact-style", Make<TFrmReplaceContactStyle>(parent)},
            {"import-global", [&] { return std::make_unique<TFrmImportGlobal>(controller, parent); }},
            {"statistics",
             [&] {
                 return std::make_unique<TFrmStatistics>(
                     controller, [](TController &) { return false; }, parent);
             }},
            {"block-chooser", Make<TFrmAvailable>(parent)},
            {"add-variable", [&] { return std::make_unique<TFrmAddVar>(program, QStringLiteral("Lamp9"), parent); }},
            {"filter-variables", Make<TFrmFilterVar>(parent)},
            {"multiple-parameters", Make<TFrmMultipleParameters>(parent)},
            {"paste-target", Make<TFrmPasteTarget>(2, parent)},
            {"add-program", [&] { return std::make_unique<TFrmAddPou>(controller, TProgramDialogData(), parent); }},
            {"memory-config", [&] { return std::make_unique<TFrmMemConfig>(controller, parent); }},
            {"task-properties", [&] { return std::make_unique<TFrmTaskProperties>(controller, parent); }},
            {"strings-editor", Make<TFrmStringsEditor>(parent)},
            {"eds-select", Make<TFrmEdsSelect>(parent)},
            {"pdo-config", Make<TFrmPdoConfig>(TPdoParameters(), 1, parent)},
            {"set-value", [&] { return std::make_unique<TFrmSetSupervisionValue>(project, nullptr, parent); }},
            {"add-watch", [&] { return std::make_unique<TFrmAddWatchVariable>(*project, &controller, parent); }},
            {"hardware-diff", [&] { return std::make_unique<TFrmHardwareDiff>(comparison, parent); }},
            {"firmware", Make<TFrmSelectFirmware>(parent)},
            {"upload", Make<TFrmUpload>(config, documents.FilePath("Projects"), parent)},
            {"plc-tools", Make<TFrmPlcTools>(config, Folders().SettingsFolder, Folders().ProgramFolder, parent)},
            {"comm-window", Make<TFrmCommWindow>(parent)},
        };
        QStringList faults;
        for (const TAuditedDialog &entry : audited) {
            std::unique_ptr<QDialog> dialog = entry.Make();
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog.get())) {
                faults << QLatin1String(entry.Name) + QStringLiteral(": not shown");
                continue;
            }
            QTest::qWait(50);
            SaveScreenshot(dialog->grab().toImage(),
                           QStringLiteral("dialog-%1-%2.png").arg(QLatin1String(entry.Name), language.left(2)));
            for (const QString &fault : ClippedControls(*dialog))
                faults << QLatin1String(entry.Name) + QStringLiteral(": ") + fault;
            if (!EscapeCancels(*dialog))
                faults << QLatin1String(entry.Name) + QStringLiteral(": Esc does not cancel");
        }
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
    TWidgetDialogs dialogs;
    QString caption;
    int width = 0;
    int captionWidth = 0;
    QTimer watch;
    watch.setInterval(20);
    int ticks = 0;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Looked at once the window manager framed it (ten seconds at most).
        const bool framed = box && box->isVisible() && box->frameGeometry() != box->geometry();
        if (!box || (!framed && ++ticks < 500))
            return;
        watch.stop();
        caption = box->windowTitle();
        width = box->width();
        captionWidth = box->fontMetrics().horizontalAdvance(caption);
        SaveScreenshot(box->screen()->grabWindow(0).toImage().copy(box->frameGeometry().adjusted(-4, -4, 4, 4)),
                       QStringLiteral("message-saving-ok.png"));
        box->accept();
    });
    watch.start();
    dialogs.ShowMessage(QStringLiteral("Saving OK"));
    QVERIFY(!caption.isEmpty());
    // The caption, the window's icon and three title-bar buttons of about
    // 25 pixels each.
    QVERIFY2(width >= captionWidth + 100,
             qPrintable(QStringLiteral("%1 px for a caption of %2 px").arg(width).arg(captionWidth)));
}

QTEST_MAIN(TestDialogsScreenshot)
#include "tst_dialogs_screenshot.moc"
