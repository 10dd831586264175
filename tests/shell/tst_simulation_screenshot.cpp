// Runs under Xvfb with a window manager (label xvfb): the I/O simulator
// while k7sim runs the sample's program (an input on, the output it drives
// lit, an analog input's slider moved) and a simulator script's page, saved
// as io-simulator.png and script-editor.png into the build folder; then the
// input forced from the ladder while the panel has it off: the panel and
// the rung mark the force (io-simulator-forced.png, ladder-forced.png).
#include "comm/online/DevicesSim.h"
#include "comm/online/Supervisory.h"
#include "comm/ui/FrmIOSim.h"
#include "comm/ui/FrmScriptEditor.h"
#include "comm/ui/IOSimDelegate.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/VisibleVariables.h"
#include "ladder/ui/FrmLadder.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/PageArea.h"
#include "support/IOSimSupport.h"
#include "support/Screenshot.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyleFactory>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

class TestSimulationScreenshot : public QObject {
    Q_OBJECT

private slots:
    void ioSimulatorAndScriptPage();
};

void TestSimulationScreenshot::ioSimulatorAndScriptPage()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    {
        TWorkbench workbench;
        // After the workbench, whose start reads the settings anew: set
        // before, the port was config.ini's 9002, and the simulator of any
        // other test on that port made Simulate fail.
        Settings().supervision.sleepDelay = 5;
        Settings().simulator.tcpPort = FreePort();
        workbench.Form->setGeometry(0, 0, 1280, 900);
        QVERIFY(QTest::qWaitForWindowExposed(workbench.Form.get()));
        workbench.Form->OpenArgument(workbench.File);
        TController *controller = workbench.Project()->Controllers()[0];
        workbench.SelectController(controller);
        QVERIFY(AddFollowRung(*controller, QStringLiteral("%I0.5"), QStringLiteral("%Q0.4")));

        workbench.Select(workbench.Form->TreeModel().Folders(controller)->SimulatorScripts);
        workbench.Popup("PmProcessSimulatorScripts", "New Script From Template");
        auto *script = qobject_cast<TFrmScriptEditor *>(workbench.Form->Pages().ActiveForm());
        QVERIFY(script);
        QTest::qWait(200);
        const QImage page = workbench.Form->Pages().grab().toImage();
        QVERIFY(!SaveScreenshot(page, QStringLiteral("script-editor.png")).isEmpty());

        workbench.SelectController(controller);
        workbench.Trigger("ActionSimulate");
        QVERIFY2(controller->IsSimulating(), qPrintable(workbench.Said()));
        TFrmIOSim &sim = workbench.Form->IOSim();
        auto *dock = qobject_cast<QDockWidget *>(sim.parentWidget());
        QVERIFY(dock && !dock->isHidden());
        // The panel on its own, wide enough for its captions and sliders.
        dock->setFloating(true);
        dock->resize(560, 640);
        TSimPoint *input = FindSimPoint(sim.DevicesSim(), QStringLiteral("%I0.5"));
        TSimPoint *output = FindSimPoint(sim.DevicesSim(), QStringLiteral("%Q0.4"));
        TSimPoint *analog = FindSimPoint(sim.DevicesSim(), QStringLiteral("%ID0.0"));
        QVERIFY(input && output && analog);
        sim.SetInput(*input, 1);
        auto *slider = sim.Tree()->indexWidget(sim.ValueIndex(*analog))->findChild<QSlider *>();
        QVERIFY(slider);
        slider->setValue(analog->Divisions() * 3 / 4);
        QVERIFY2(WaitFor([&] { return sim.ValueIndex(*output).data(Qt::UserRole + 2).toInt() == 1; }, 20000),
                 qPrintable(workbench.Said()));
        sim.Tree()->scrollTo(sim.ValueIndex(*input));
        QTest::qWait(300);
        QVERIFY(!SaveScreenshot(dock->grab().toImage(), QStringLiteral("io-simulator.png")).isEmpty());

        TPOULadder *program = FirstProgram(*controller);
        QVERIFY(program);
        TLadderSimpleBlock *contact = ContactOn(*program, QStringLiteral("%I0.5"));
        QVERIFY(contact);
        program->Show();
        auto *ladder = qobject_cast<TFrmLadder *>(workbench.Form->Pages().ActiveForm());
        QVERIFY(ladder && SelectInPage(*ladder, *program, contact));
        sim.SetInput(*input, 0);
        ladder->CodeArea()->setFocus();
        QVERIFY(ladder->FormKeyDown(Qt::Key_F2, Qt::AltModifier));
        QVERIFY2(WaitFor([&] { return sim.ValueIndex(*input).data(TIOSimDelegate::ForcedRole).toBool(); }, 20000),
                 qPrintable(workbench.Said()));
        TSupervisory *supervisory = workbench.Form->Commands().Supervision().Supervisory();
        QVERIFY(supervisory);
        QVERIFY(WaitFor(
            [&] {
                QMutexLocker lock(supervisory->GetSemaphore(controller));
                QString text;
                return TOperandTagValues().ValueText(*contact, text) && text == QLatin1String("TRUE(f)");
            },
            20000));
        QVERIFY2(WaitFor([&] { return sim.ValueIndex(*output).data(TIOSimDelegate::ValueRole).toInt() == 1; }, 20000),
                 qPrintable(workbench.Said()));
        QTest::qWait(300);
        QVERIFY(!SaveScreenshot(dock->grab().toImage(), QStringLiteral("io-simulator-forced.png")).isEmpty());
        QVERIFY(!SaveScreenshot(ladder->grab().toImage(), QStringLiteral("ladder-forced.png")).isEmpty());
        QVERIFY(ladder->FormKeyDown(Qt::Key_F4, Qt::AltModifier));
        QVERIFY(WaitFor([&] { return sim.ValueIndex(*output).data(TIOSimDelegate::ValueRole).toInt() == 0; }, 20000));
        workbench.Trigger("ActionSimulate");
        QVERIFY(!controller->IsSimulating());
    }
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

QTEST_MAIN(TestSimulationScreenshot)
#include "tst_simulation_screenshot.moc"
