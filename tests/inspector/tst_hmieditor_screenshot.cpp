// Runs under Xvfb with a window manager (label xvfb): the panel editor on the
// example's first screen with text on two rows and a text, a bar-graph and
// an on/off field, the bar graph selected, saved as a picture for people.
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/ui/Display.h"
#include "hardware/ui/DspWidgetCommon.h"
#include "inspector/ui/FrmHMIEditor.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/HMIEditorPages.h"
#include "shell/ui/PageArea.h"
#include "support/Screenshot.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QtTest>

using namespace K7Test;

class TestHMIEditorScreenshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editorWithThreeFields();
};

void TestHMIEditorScreenshot::editorWithThreeFields()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench workbench;
    workbench.Form->setGeometry(10, 30, 1260, 800);
    workbench.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench.Form.get()));
    workbench.Form->OpenArgument(workbench.File);
    TController *controller = workbench.Project()->Controllers()[0];
    THMIScreen *screen = controller->HMI()->HMIScreens().GetItem(0);
    screen->SetTexts({QStringLiteral("   PUMP STATION 1"), QStringLiteral("Speed:       rpm")});
    THMIWidget *text = screen->GetWidget(0);
    text->SetRow(2);
    text->SetColumn(8);
    THMIWidget *bar = screen->AddWidget(QLatin1String(THMIWidgetBargraph::ClassName));
    bar->SetRow(3);
    screen->AddWidget(QLatin1String(THMIWidgetOnOff::ClassName))->SetRow(4);

    workbench.Select(workbench.Form->TreeModel().FindNode(screen));
    workbench.Form->HMIEditors().OpenScreenNode(workbench.Form->TreeModel().FindNode(screen));
    auto *editor = qobject_cast<TFrmHMIEditor *>(workbench.Form->Pages().ActiveForm());
    QVERIFY(editor && editor->Display());
    QVERIFY(QTest::qWaitForWindowExposed(editor->Display()));
    workbench.Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(workbench.Form.get()));
    QTest::qWait(200);
    auto *control = dynamic_cast<TDspWidgetCommon *>(bar->Control());
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_VERIFY(control->Selected());
    QTRY_COMPARE(editor->findChild<QLabel *>(QStringLiteral("StatusPosition"))->text(), QStringLiteral("3,1"));
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("StatusMode"))->text(), QStringLiteral("Overwrite"));
    QTest::qWait(100);
    QVERIFY(!SaveScreenshot(editor->grab().toImage(), QStringLiteral("panel-editor.png")).isEmpty());
    QVERIFY(!SaveScreenshot(workbench.Form->grab().toImage(), QStringLiteral("panel-editor-window.png")).isEmpty());
}

QTEST_MAIN(TestHMIEditorScreenshot)
#include "tst_hmieditor_screenshot.moc"
