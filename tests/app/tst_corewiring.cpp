// The program's start-up wiring: with it, the workbench process opens a
// project file with its ladder programs.
#include "app/CoreWiring.h"
#include "comm/ports/TcpMaster.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "ladder/layout/LadderTextMetrics.h"
#include "ladder/pou/POULadder.h"
#include "ladder/render/LadderFonts.h"
#include "model/app/App.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/InterfaceParameters.h"
#include "model/library/ParameterDefinition.h"
#include "model/library/SystemLibraries.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/SplashForm.h"
#include "shell/ui/WorkbenchStart.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <algorithm>

namespace {

// The blocks the open project offers, each with its library and the
// descriptions of its parameters.
QStringList OfferedBlocks()
{
    QStringList blocks;
    const TAvailableBlocks *available = AvailableBlocks();
    for (int i = 0; available && i < available->Count(); ++i) {
        const TAvailableBlock *block = available->Items(i);
        QString line = block->Name + QLatin1Char('@') + block->LocationName + QLatin1Char(':') + block->Description;
        for (int p = 0; p < block->Params->DefinitionCount(); ++p)
            line += QLatin1Char('|') + block->Params->Definition(p)->FDescription;
        blocks.append(line);
    }
    return blocks;
}

} // namespace

class TestCoreWiring : public QObject {
    Q_OBJECT

private slots:
    // The start-up tests run the workbench itself, and a controller's
    // default address lies on the network: this process too may reach
    // loopback only.
    void thisProcessReachesLoopbackOnly()
    {
        QVERIFY(!TTcpMaster::MayConnectTo(QStringLiteral("192.168.1.10")));
        QVERIFY(TTcpMaster::MayConnectTo(QStringLiteral("127.0.0.1")));
    }

    // The shipped example, opened as the workbench opens it: nothing else
    // in this process installs the POU factory.
    void workbenchOpensTheExampleProject()
    {
        K7Test::TRecordedMessages messages;
        SetGlobalHardware(&K7Test::ShippedCatalog());
        WireCore();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        TProject project;
        project.FileName = file;
        QVERIFY(TProjectFile(project).OpenProject());
        QCOMPARE(project.Controllers().Count(), 2);
        const TApp *app = project.Controllers()[0]->App();
        QVERIFY(app->GetPOUCount() > 0);
        const auto *program = dynamic_cast<const TPOULadder *>(app->GetItem(0));
        QVERIFY(program);
        QVERIFY(program->Rungs.Count() > 0);
        QCOMPARE(messages.Sink.Messages, QStringList());
        SetGlobalHardware(nullptr);
    }

    // The workbench's start: the splash's gauge, then the main window
    // opening the project named on the command line.
    void splashGaugePassesEveryStepOnce_data()
    {
        QTest::addColumn<int>("tempo");
        QTest::newRow("no pause") << 0;
        QTest::newRow("below 100 ms: steps without pause") << 99;
        QTest::newRow("1 ms a step") << 100;
    }

    void splashGaugePassesEveryStepOnce()
    {
        QFETCH(int, tempo);
        TFormSplash splash;
        QList<int> steps;
        connect(splash.Gauge(), &QProgressBar::valueChanged, this, [&steps](int value) { steps.append(value); });
        splash.Slide(tempo);
        QList<int> expected;
        for (int step = 0; step <= 100; ++step)
            expected.append(step);
        QCOMPARE(steps, expected);
        QCOMPARE(splash.Percent()->text(), QStringLiteral("100%"));
    }

    // The start as the program runs it: once the loop turns, the project
    // of the command line is open in the main window and the splash is gone.
    // The libraries it reads while the window is built give the project
    // the blocks a plain open of it gives.
    void workbenchStartOpensTheNamedProject()
    {
        K7Test::TDocumentsFolder documents;
        WireCore();
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        int controllers = -1;
        QStringList started;
        bool splashShown = false;
        QTimer poll;
        QElapsedTimer limit;
        limit.start();
        connect(&poll, &QTimer::timeout, this, [&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *widget : windows) {
                auto *form = qobject_cast<TMainForm *>(widget);
                // The tree is filled once the project was read (meanwhile
                // the reading thread builds it).
                if (form && !form->TreeModel().Root()->Children.empty()) {
                    controllers = form->Session().Project() ? form->Session().Project()->Controllers().Count() : 0;
                    started = OfferedBlocks();
                    splashShown = std::any_of(windows.begin(), windows.end(),
                                              [](QWidget *w) { return qobject_cast<TFormSplash *>(w) != nullptr; });
                }
            }
            if (controllers >= 0 || limit.elapsed() > 30000)
                QCoreApplication::quit();
        });
        poll.start(10);
        QCOMPARE(RunWorkbench({QStringLiteral("k7soft"), file}, 0), 0);
        QCOMPARE(controllers, 2);
        QVERIFY(!splashShown);
        QVERIFY(started.size() > 10);
        SetGlobalHardware(&K7Test::ShippedCatalog());
        TProject project;
        project.FileName = file;
        QVERIFY(TProjectFile(project).OpenProject());
        QCOMPARE(started, OfferedBlocks());
        SetGlobalHardware(nullptr);
    }

    // The start leaves the global-variables window to its first use; the
    // user who double-clicks the System area in the tree of the project
    // opened at start gets the page with its lists, that area shown and the
    // grid in the ladder's comment face.
    void globalVariablesOpenFromTheTreeAfterTheStart()
    {
        K7Test::TDocumentsFolder documents;
        WireCore();
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        bool builtAtStart = true;
        TFrmGlobalDB *shown = nullptr;
        QString tab, area, gridFamily;
        QStringList areas;
        QTimer poll;
        QElapsedTimer limit;
        limit.start();
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TMainForm *>(widget);
                if (!form || form->TreeModel().Root()->Children.empty() || !form->Session().Project() ||
                    form->Session().FileWork().Running())
                    continue;
                builtAtStart = form->findChild<TFrmGlobalDB *>() != nullptr;
                QTreeView *tree = form->Manager()->Tree();
                tree->expandAll();
                const auto *proxy = static_cast<const QIdentityProxyModel *>(tree->model());
                const TController *controller = form->Session().Project()->Controllers()[0];
                const QModelIndex node =
                    proxy->mapFromSource(form->TreeModel().IndexOf(form->TreeModel().Folders(controller)->SystemArea));
                tree->setCurrentIndex(node);
                Q_EMIT tree->doubleClicked(node);
                shown = qobject_cast<TFrmGlobalDB *>(form->Pages().ActiveForm());
                if (shown) {
                    tab = form->Pages().tabText(form->Pages().indexOf(shown));
                    area = shown->AreaList()->currentText();
                    for (int i = 0; i < shown->AreaList()->count(); ++i)
                        areas.append(shown->AreaList()->itemText(i));
                    gridFamily = QFontInfo(shown->Grid()->font()).family();
                }
                QCoreApplication::quit();
                return;
            }
            if (limit.elapsed() > 30000)
                QCoreApplication::quit();
        });
        poll.start(10);
        QCOMPARE(RunWorkbench({QStringLiteral("k7soft"), file}, 0), 0);
        QVERIFY(!builtAtStart);
        QVERIFY(shown);
        QCOMPARE(tab, QStringLiteral("Global Variables"));
        QCOMPARE(areas, QStringList({QStringLiteral("I/O"), QStringLiteral("REMOTE I/O"), QStringLiteral("SYSTEM"),
                                     QStringLiteral("USER")}));
        QCOMPARE(area, QStringLiteral("SYSTEM"));
        QCOMPARE(gridFamily, QFontInfo(LadderQFont({TLadderFont::Comment, 8, false})).family());
        if (RegisterLadderFonts())
            QCOMPARE(gridFamily, QStringLiteral("Liberation Mono"));
    }
};

QTEST_MAIN(TestCoreWiring)
#include "tst_corewiring.moc"
