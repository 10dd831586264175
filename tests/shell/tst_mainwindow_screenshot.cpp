// Runs under Xvfb (label xvfb): the main window with the sample project
// open, its tree expanded and a build's lines in the message window, saved
// as a picture for people into the build folder.
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "model/services/CurrentController.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

class TestScreenshot : public QObject {
    Q_OBJECT

private slots:
    void mainWindowWithTheSampleOpen();
};

void TestScreenshot::mainWindowWithTheSampleOpen()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
        QVERIFY(form.Session().Project());
        form.Manager()->Tree()->expandAll();
        SetCurrentController(form.Session().Project()->Controllers()[0]);
        form.Action(QStringLiteral("ActionBuild"))->trigger();
        form.Board().ShowBuildMessages();
        QVERIFY(form.Board().Lines(TMessageList::Build).Count() > 0);
        QTest::qWait(200);

        const QImage shot = form.grab().toImage();
        QCOMPARE(shot.size(), form.size() * form.devicePixelRatio());
        const QString png = SaveScreenshot(shot, QStringLiteral("main_window.png"));
        QVERIFY(!png.isEmpty());
        QVERIFY(QImage(png).size() == shot.size());
        QVERIFY(form.Manager()->Tree()->model()->rowCount() == 1);
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

QTEST_MAIN(TestScreenshot)
#include "tst_mainwindow_screenshot.moc"
