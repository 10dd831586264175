// Runs under Xvfb (label xvfb): the welcome page, the new-project and
// preferences dialogs and the main window in Portuguese with the sample
// project open, saved as pictures for people into the build folder.
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/pou/POULadder.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/project/Project.h"
#include "shell/desktop/FamilyChoices.h"
#include "shell/desktop/ProjectFiles.h"
#include "shell/ui/FormAbout.h"
#include "shell/ui/FrmChangeFamily.h"
#include "shell/ui/FrmConfig.h"
#include "shell/ui/FrmNewController.h"
#include "shell/ui/FrmNewProject.h"
#include "shell/ui/FrmProjectSecurity.h"
#include "shell/ui/FrmSaveLayout.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QStyleFactory>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// Renders the widget into an image through grab(), so windows lying over it do not appear in the
// picture. Callers take an empty returned string as a failed save.
QString Save(QWidget &widget, const char *name)
{
    return SaveScreenshot(widget.grab().toImage(), QLatin1String(name));
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
// goes on to its next dialog.
void ShowAndSave(QWidget &dialog, const char *name)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(100);
    QVERIFY(!Save(dialog, name).isEmpty());
    dialog.close();
}

} // namespace

class TestDesktopScreenshot : public QObject {
    Q_OBJECT

private slots:
    void desktopWindows();
};

// One form serves the whole run, so the order of steps matters: each picture shows the project,
// page and language left by the steps before it.
void TestDesktopScreenshot::desktopWindows()
{
    // Fusion is drawn by Qt itself, which keeps the pictures independent of the desktop's native
    // style. The application takes ownership of the style object.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    InstallLadderPOUFactory();
    {
        TMainForm form;
        form.setGeometry(0, 0, 1280, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetLanguage(QStringLiteral("en_US"));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        // QFile::copy carries over the permissions of the source, so a sample from a read-only
        // source tree would otherwise stay read-only here.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        QVERIFY(form.Session().Project());
        // Closed again so that the welcome page is pictured with no project open.
        form.Session().CloseProject(true);
        form.Action(QStringLiteral("ActionHome"))->trigger();
        // The wait runs the event loop, giving pending layout and paint events time to finish
        // before the grab.
        QTest::qWait(200);
        QVERIFY(!Save(form, "welcome.png").isEmpty());

        TDiskProjectFiles files;
        // Declared after the form and the files object it is given, so it is destroyed before both
        // of them.
        TFrmNewProject newProject(EnabledFamilies(GlobalHardware()->Families), documents.FilePath("Projects"), files,
                                  &form);
        QTest::keyClicks(newProject.NameEdit(), QStringLiteral("Line 1"));
        newProject.show();
        QVERIFY(QTest::qWaitForWindowExposed(&newProject));
        QTest::qWait(100);
        QVERIFY(!Save(newProject, "new-project.png").isEmpty());
        newProject.close();

        TFrmConfig preferences(&form);
        preferences.ActivateMenu(6);
        // Indexes count from zero, so 4 selects the fifth entry.
        preferences.ColorElements()->setCurrentIndex(4);
        preferences.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preferences));
        QTest::qWait(100);
        QVERIFY(!Save(preferences, "preferences-colors.png").isEmpty());
        preferences.close();

        // The project was closed before the welcome picture. It must be open again here because
        // the security dialog below is built from the dereferenced Project() pointer.
        form.OpenArgument(file);
        {
            TFrmNewController controller(EnabledFamilies(GlobalHardware()->Families), &form);
            ShowAndSave(controller, "new-controller.png");
            TFrmChangeFamily family(form.Session(), GlobalHardware()->Families, files, &form);
            // Only fills in the field for the picture; the dialog is shown and closed without
            // being accepted.
            family.FileEdit()->setText(documents.FilePath("converted.qrj"));
            ShowAndSave(family, "change-family.png");
            TFrmProjectSecurity security(*form.Session().Project(), &form);
            ShowAndSave(security, "security.png");
            TFrmSaveLayout layout(&form);
            ShowAndSave(layout, "save-layout.png");
            TFormAbout about(QString(), &form);
            ShowAndSave(about, "about.png");
        }
        form.Action(QStringLiteral("ActionK7Help"))->trigger();
        QTest::qWait(200);
        QVERIFY(!Save(form, "help.png").isEmpty());
        form.SetLanguage(QStringLiteral("pt_BR"));
        // Depth counts from zero at the top-level items, so 2 expands three levels and reveals the
        // rows of a fourth.
        form.Manager()->Tree()->expandToDepth(2);
        QTest::qWait(200);
        QVERIFY(!Save(form, "main-window-pt.png").isEmpty());
        form.SetLanguage(QStringLiteral("en_US"));
        form.Session().CloseProject(true);
    }
    // Placed after the inner block so that the form and its dialogs are already destroyed when the
    // globals go.
    FinalizeGlobals();
}

QTEST_MAIN(TestDesktopScreenshot)
#include "tst_desktop_screenshot.moc"
