// Runs under Xvfb (label xvfb): the main window with the Properties panel
// showing the controller's page, then a task's page, a Modbus frame's page,
// the new-task dialog and "Program Properties", saved as pictures for
// people into the build folder.
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmAddPou.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/FrmTaskProperties.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/TaskControls.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "support/AccessPathProject.h"
#include "support/Screenshot.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// QVERIFY returns from this helper only, so after a failed save the test is marked failed but the
// caller carries on to its next picture. An empty result from SaveScreenshot counts as the
// failure.
void Save(QWidget &widget, const QString &name)
{
    QVERIFY(!SaveScreenshot(widget.grab().toImage(), name).isEmpty());
}

} // namespace

class TestPropertiesScreenshot : public QObject {
    Q_OBJECT

private slots:
    void propertiesPanel();
    void accessPathFrame();
    void taskDialog();
    void programDialog();
};

void TestPropertiesScreenshot::propertiesPanel()
{
    // The application style is global, so each test sets it again and can run alone or in any
    // order. Fusion ships with Qt, which keeps the pictures independent of the desktop's own
    // style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench bench;
    bench.Form->setGeometry(0, 0, 1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(bench.Form.get()));
    bench.Form->OpenArgument(bench.File);
    QVERIFY(bench.Project());
    TController &c = *bench.Project()->Controllers()[0];
    // The two checks below tie this key to the form's Properties widget. A changed key fails here
    // instead of giving a picture without the panel.
    QDockWidget *dock = bench.Form->Dock(QStringLiteral("{B1FF3F2B-CAA5-485C-BA07-0DC2F18074B6}"));
    QVERIFY(dock && dock->isVisible());
    QCOMPARE(dock->widget(), bench.Form->Properties());

    bench.Select(bench.Form->TreeModel().FindNode(&c));
    // The wait runs the event loop, so a queued page rebuild and the repaint happen before the
    // window is grabbed.
    QTest::qWait(100);
    QVERIFY(!bench.Form->Inspector().Page().IsEmpty());
    Save(*bench.Form, QStringLiteral("properties_controller.png"));

    bench.Select(bench.Form->TreeModel().FindNode(c.Tasks()->GetItem(0)));
    QTest::qWait(100);
    QCOMPARE(bench.Form->Inspector().Component().Kind, TInspectedKind::Task);
    Save(*bench.Form, QStringLiteral("properties_task.png"));
}

void TestPropertiesScreenshot::accessPathFrame()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Declared before the workbench, the directory is destroyed after it, so the project file
    // stays on disk as long as the form is open.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plant.qrj"));
    WriteAccessPathProject(file, QStringLiteral("K7M"));
    TWorkbench bench;
    bench.Form->setGeometry(0, 0, 1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(bench.Form.get()));
    bench.Form->OpenArgument(file);
    QVERIFY(bench.Project());
    TController &c = *bench.Project()->Controllers()[0];
    // The cast is unchecked. It relies on the first frame of Port B in the project written above
    // being a Modbus frame.
    auto *frame =
        static_cast<TAccessPathFrameModbus *>(PortFrameset(c, ModbusModule, QStringLiteral("Port B"))->GetItem(0));
    // Set before the frame is selected, so that the page is built with the hexadecimal form: 9CA5
    // is 40101 in decimal.
    frame->BaseTyped = nubHexa;
    bench.Select(bench.Form->TreeModel().FindNode(frame));
    QTest::qWait(100);
    QCOMPARE(bench.Form->Inspector().Component().Kind, TInspectedKind::AccessPathFrame);
    const TPropertyItem *address = bench.Form->Inspector().Page().Find(QStringLiteral("remoteAddress"));
    QVERIFY(address);
    QCOMPARE(address->Suffix(), QStringLiteral("hexa"));
    QCOMPARE(address->Value(), QStringLiteral("9CA5"));
    Save(*bench.Form, QStringLiteral("access-path.png"));

    // The wider suffix of a decimal address still fits its drop-down.
    bench.Select(bench.Form->TreeModel().FindNode(PortFrameset(c, ModbusModule, QStringLiteral("Port A"))->GetItem(0)));
    QTest::qWait(100);
    QCOMPARE(bench.Form->Inspector().Page().Find(QStringLiteral("remoteAddress"))->Suffix(), QStringLiteral("decimal"));
    Save(*bench.Form, QStringLiteral("access-path-decimal.png"));
}

void TestPropertiesScreenshot::taskDialog()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench bench;
    bench.Form->OpenArgument(bench.File);
    QVERIFY(bench.Project());
    TFrmTaskProperties dialog(*bench.Project()->Controllers()[0]);
    // The type goes first because the entries of the trigger list depend on it. Index 0 in both
    // lists means non-preemptive and Time, the pair that shows the interval edit and the offset.
    dialog.TypeList()->setCurrentIndex(0);
    dialog.TriggerList()->setCurrentIndex(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Save(dialog, QStringLiteral("task_dialog.png"));
}

void TestPropertiesScreenshot::programDialog()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench bench;
    bench.Form->OpenArgument(bench.File);
    QVERIFY(bench.Project());
    TProgramDialogData preset;
    preset.Name = QStringLiteral("Program1");
    preset.TaskName = QStringLiteral("TaskProgram1");
    TFrmAddPou dialog(*bench.Project()->Controllers()[0], preset);
    // Time replaces the trigger the dialog opens with, so that the offset field appears in the
    // picture.
    dialog.Task().TriggerList()->setCurrentIndex(0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // isVisible is true only when the parents are shown too, so this check has to follow the
    // exposed dialog.
    QVERIFY(dialog.Task().OffsetEdit()->isVisible());
    Save(dialog, QStringLiteral("program-properties.png"));
}

// The class with Q_OBJECT lives in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(TestPropertiesScreenshot)
#include "tst_properties_screenshot.moc"
