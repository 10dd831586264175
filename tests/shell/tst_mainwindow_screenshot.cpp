// Runs under Xvfb (label xvfb): the main window with the sample project
// open, its tree expanded and a build's lines in the message window, and
// the project tree with its network and OPC entries, saved as pictures for
// people into the build folder.
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "model/services/CurrentController.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIdentityProxyModel>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

// Shows the window at a fixed size; a copy of the example project to open
// in it, or an empty name when the window or the copy failed.
QString ShowWithASampleCopy(TMainForm &form, int height, const TDocumentsFolder &documents)
{
    form.setGeometry(0, 0, 1280, height);
    form.show();
    const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
    if (!QTest::qWaitForWindowExposed(&form) ||
        !QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file))
        return QString();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

} // namespace

class TestScreenshot : public QObject {
    Q_OBJECT

private slots:
    void mainWindowWithTheSampleOpen();
    void projectTreeWithNetworksAndOPC();
};

void TestScreenshot::mainWindowWithTheSampleOpen()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        const QString file = ShowWithASampleCopy(form, 800, documents);
        QVERIFY(!file.isEmpty());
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

void TestScreenshot::projectTreeWithNetworksAndOPC()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto restore = qScopeGuard([] { Settings().debug.viewOPC = false; });
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        TMainForm form;
        const QString file = ShowWithASampleCopy(form, 900, documents);
        QVERIFY(!file.isEmpty());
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

QTEST_MAIN(TestScreenshot)
#include "tst_mainwindow_screenshot.moc"
