// Runs under Xvfb with a window manager (label xvfb): the main window with
// the sample project open, its tree expanded and a build's lines in the
// message window; then with Program0 in the ladder editor and its tool bars;
// then the rungs at the largest zoom; and the project tree with its
// network and OPC entries. Saved as pictures for people into
// the build folder, with the frame the window manager draws.
#include "app/ApplicationIdentity.h"
#include "comm/ui/FrmForce.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/FrmPasteTarget.h"
#include "model/app/App.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmCrossReference.h"
#include "shell/ui/FrmReplace.h"
#include "shell/ui/FrmReplaceContactStyle.h"
#include "shell/ui/FrmSearch.h"
#include "shell/ui/LayoutBar.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/SearchWindows.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QIdentityProxyModel>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

// The window as the screen shows it, with the window manager's frame.
QImage OnScreen(QWidget &window)
{
    // The frame comes when the window manager has taken the window.
    static_cast<void>(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 3000));
    QTest::qWait(500);
    return window.screen()
        ->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(), window.frameGeometry().width(),
                     window.frameGeometry().height())
        .toImage();
}

// The title the X server holds for the window (what its frame shows).
QString XTitle(QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(5000))
        return {};
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = line.indexOf(QLatin1Char('"'));
    return quote < 0 ? line : line.mid(quote + 1).chopped(1);
}

} // namespace

class TestScreenshot : public QObject {
    Q_OBJECT

private slots:
    void mainWindowWithTheSampleOpen();
    void projectTreeWithNetworksAndOPC();
    void crossReferenceAndSearchDialogs();
    void titleBarStaysOnTheScreen();
};

void TestScreenshot::mainWindowWithTheSampleOpen()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationIdentity();
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        form.setGeometry(10, 30, 1260, 800);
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
        // The frame shows the caption once.
        QTRY_COMPARE(XTitle(form), QStringLiteral("Brun K7 Soft - ") + QDir::toNativeSeparators(file));

        // Program0 in its editor, the tool bars with their pictures.
        TPOU *program = form.Session().Project()->Controllers()[0]->App()->Find(QStringLiteral("Program0"));
        QVERIFY(program);
        program->Show();
        auto *ladder = qobject_cast<TFrmLadder *>(form.Pages().ActiveForm());
        QVERIFY(ladder);
        QVERIFY(form.ToolBar(QStringLiteral("ToolBarLadder"))->isEnabled());
        QVERIFY(!SaveScreenshot(OnScreen(form), QStringLiteral("main-window-icons.png")).isEmpty());
        // At 1280 pixels the bars take two rows and show every button.
        form.resize(1280, 800);
        QTest::qWait(200);
        QVERIFY(!SaveScreenshot(form.grab().toImage(), QStringLiteral("main-window-1280.png")).isEmpty());

        // The rungs at the largest zoom.
        QComboBox *zoom = form.ZoomBox();
        zoom->setCurrentIndex(zoom->count() - 1);
        form.ComboBoxZoomChange();
        QCOMPARE(zoom->currentText(), QStringLiteral("200%"));
        QTest::qWait(100);
        QVERIFY(!SaveScreenshot(ladder->grab().toImage(), QStringLiteral("ladder-zoom.png")).isEmpty());

        // The dialogs of the road, framed: nothing of them is cut off.
        TController *controller = form.Session().Project()->Controllers()[0];
        form.ForceDialog().Initialize();
        form.ForceDialog().SelectController(controller);
        TFrmSetSupervisionValue setValue(form.Session().Project(), nullptr, &form);
        setValue.Chooser()->SelectController(controller);
        TFrmPasteTarget pasteTarget(2, &form);
        const std::pair<QDialog *, const char *> dialogs[] = {{&form.ForceDialog(), "force-dialog.png"},
                                                              {&setValue, "set-value-dialog.png"},
                                                              {&pasteTarget, "paste-target-dialog.png"}};
        for (const auto &[dialog, name] : dialogs) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY2(dialog->size().height() >= dialog->minimumSizeHint().height(), name);
            QVERIFY(!SaveScreenshot(OnScreen(*dialog), QLatin1String(name)).isEmpty());
            dialog->hide();
        }
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

// The window starts over the whole available area and reads its layout;
// the window manager's frame, title bar included, must stay on the screen,
// also when a layout is read while the window shows.
void TestScreenshot::titleBarStaysOnTheScreen()
{
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect available = form.screen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(form.frameGeometry() != form.geometry(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            available.contains(form.frameGeometry()),
            qPrintable(QStringLiteral("frame at %1,%2").arg(form.frameGeometry().x()).arg(form.frameGeometry().y())),
            10000);
        QVERIFY(!SaveScreenshot(form.screen()->grabWindow(0).toImage(), QStringLiteral("main-window-framed.png"))
                     .isEmpty());

        // A layout read again over a window whose inside covers the screen.
        form.setGeometry(available);
        QTRY_VERIFY_WITH_TIMEOUT(form.geometry().top() == available.top(), 10000);
        const int chosen = form.LayoutBar().Chooser()->currentIndex();
        QVERIFY(form.LayoutBar().ReadLayout(form.LayoutBar().Layouts().Path(chosen)));
        QTRY_VERIFY_WITH_TIMEOUT(available.contains(form.frameGeometry()), 10000);
    }
    FinalizeGlobals();
}

void TestScreenshot::projectTreeWithNetworksAndOPC()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto restore = qScopeGuard([] { Settings().debug.viewOPC = false; });
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        form.setGeometry(0, 0, 1280, 900);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // The settings were read with the window: the OPC folder shows from
        // now on.
        Settings().debug.viewOPC = true;
        form.OpenArgument(file);
        QVERIFY(form.Session().Project());
        TController *controller = form.Session().Project()->Controllers()[0];
        TProjectTreeModel &model = form.TreeModel();
        const TProjectTreeModel::TFolders *folders = model.Folders(controller);
        QVERIFY(folders && folders->OPC);
        // The network port with its node under "Access Path", the group
        // with its variable under "OPC".
        const TTreeNode *port = folders->AccessPath->Children.back().get();
        QCOMPARE(port->Kind, int(pntNetLocal));
        QCOMPARE(port->Children.front()->Kind, int(pntNetRemote));
        QCOMPARE(port->Children.front()->Caption, QStringLiteral("Drive1"));
        const TTreeNode *group = folders->OPC->Children.front().get();
        QCOMPARE(group->Kind, int(pntOPCGroup));
        QCOMPARE(group->Children.front()->Caption, QStringLiteral("Speed"));

        QTreeView *tree = form.Manager()->Tree();
        const auto *proxy = static_cast<const QIdentityProxyModel *>(tree->model());
        tree->collapseAll();
        for (const TTreeNode *node :
             std::initializer_list<const TTreeNode *>{model.Root()->Children.front().get(), folders->Controller,
                                                      folders->AccessPath, port, folders->OPC, group})
            tree->expand(proxy->mapFromSource(model.IndexOf(node)));
        tree->setCurrentIndex(proxy->mapFromSource(model.IndexOf(port->Children.front().get())));
        QTest::qWait(200);
        const QImage shot = form.Manager()->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(!SaveScreenshot(shot, QStringLiteral("project_tree_networks_opc.png")).isEmpty());
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

// The cross reference panel over the sample, docked under the editor, and
// the search and replace dialogs with their frames.
void TestScreenshot::crossReferenceAndSearchDialogs()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        form.setGeometry(10, 30, 1260, 900);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        QVERIFY(form.Session().Project());
        SetCurrentController(form.Session().Project()->Controllers()[0]);
        TFrmCrossReference *cross = form.SearchWindows().CrossReferenceWindow();
        form.ShowDockWindow(cross, sdsShow);
        auto *dock = qobject_cast<QDockWidget *>(cross->parentWidget());
        QVERIFY(dock);
        form.resizeDocks({dock}, {380}, Qt::Vertical);
        cross->refreshTree(true);
        cross->Tree()->expandAll();
        QVERIFY(cross->Tree()->model()->rowCount() >= 4);
        QTest::qWait(300);
        const QImage panel = dock->grab().toImage();
        QVERIFY(!SaveScreenshot(panel, QStringLiteral("cross-reference.png")).isEmpty());

        TFrmSearch search(&form);
        TFrmReplace replace(&form);
        TFrmReplaceContactStyle contact(&form);
        const std::pair<QDialog *, const char *> shown[] = {
            {&search, "search-dialog.png"}, {&replace, "replace-dialog.png"}, {&contact, "contact-dialog.png"}};
        for (const auto &[dialog, name] : shown) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY2(dialog->size().height() >= dialog->minimumSizeHint().height(), name);
            QVERIFY2(dialog->size().width() >= dialog->minimumSizeHint().width(), name);
            QVERIFY(!SaveScreenshot(OnScreen(*dialog), QLatin1String(name)).isEmpty());
            dialog->hide();
        }
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

QTEST_MAIN(TestScreenshot)
#include "tst_mainwindow_screenshot.moc"
