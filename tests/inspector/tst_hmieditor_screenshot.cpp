// Runs under Xvfb with a window manager (label xvfb): the panel editor on the
// example's first screen with text on two rows and a text, a bar-graph and
// an on/off field, the bar graph selected, then the text field selected
// beside its Properties page; and the strings editor with four lines.
// Saved as pictures for people.
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/ui/Display.h"
#include "hardware/ui/DspWidgetCommon.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmHMIEditor.h"
#include "inspector/ui/FrmStringsEditor.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/HMIEditorPages.h"
#include "shell/ui/PageArea.h"
#include "support/Screenshot.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QtTest>

using namespace K7Test;

// The cases share nothing: one builds its own workbench, the other just a dialog. The state is
// checked before a picture is saved, so a picture is not taken of the wrong selection.
class TestHMIEditorScreenshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editorWithThreeFields();
    void stringsEditorWithFourLines();
};

// Arranges the screen through the model before the editor opens, so that the display starts with
// the three fields in place. Bar and text field are then selected by real clicks, which also bring
// up their pages.
void TestHMIEditorScreenshot::editorWithThreeFields()
{
    // A fixed style keeps the pictures alike on desktops with different themes.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench workbench;
    workbench.Form->setGeometry(10, 30, 1260, 800);
    workbench.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench.Form.get()));
    workbench.Form->OpenArgument(workbench.File);
    TController *controller = workbench.Project()->Controllers()[0];
    THMIScreen *screen = controller->HMI()->HMIScreens().GetItem(0);
    screen->SetTexts({QStringLiteral("   PUMP STATION 1"), QStringLiteral("Speed:       rpm")});
    // The cast relies on the example's first field being a text field. At row 2, column 8 it
    // stands in the gap after "Speed:", which ends at column 6.
    auto *text = static_cast<THMIWidgetText *>(screen->GetWidget(0));
    text->SetEditable(true);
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
    // Gives the window time to settle after activation, so that late layout or painting does not
    // end up in the picture.
    QTest::qWait(200);
    auto *control = dynamic_cast<TDspWidgetCommon *>(bar->Control());
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, 8));
    // The selection follows from the event loop and not from the click itself, so it is waited
    // for.
    QTRY_VERIFY(control->Selected());
    QTRY_COMPARE(editor->findChild<QLabel *>(QStringLiteral("StatusPosition"))->text(), QStringLiteral("3,1"));
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("StatusMode"))->text(), QStringLiteral("Overwrite"));
    QTest::qWait(100);
    // An empty result means that nothing was saved, which fails the case.
    QVERIFY(!SaveScreenshot(editor->grab().toImage(), QStringLiteral("panel-editor.png")).isEmpty());
    QVERIFY(!SaveScreenshot(workbench.Form->grab().toImage(), QStringLiteral("panel-editor-window.png")).isEmpty());

    auto *textControl = dynamic_cast<TDspWidgetCommon *>(text->Control());
    QVERIFY(textControl);
    QTest::mouseClick(textControl, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_VERIFY(textControl->Selected());
    const TPropertyPage &page = workbench.Form->Inspector().Page();
    // Makes sure that the page belongs to the text field and not to the bar selected before it.
    QCOMPARE(workbench.Form->Inspector().Component().Object, static_cast<void *>(text));
    QCOMPARE(page.Category(0).Caption(), QStringLiteral("General"));
    for (const char *key : {"size", "precision", "min", "max", "editable"})
        QVERIFY2(page.Find(QLatin1String(key)), key);
    QTest::qWait(100);
    QVERIFY(!SaveScreenshot(workbench.Form->grab().toImage(), QStringLiteral("panel-pages.png")).isEmpty());
}

void TestHMIEditorScreenshot::stringsEditorWithFourLines()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TFrmStringsEditor dialog;
    // Eight columns fit the longest text, Draining, exactly.
    dialog.SetColumns(8);
    dialog.SetList(
        {QStringLiteral("Stopped"), QStringLiteral("Filling"), QStringLiteral("Mixing"), QStringLiteral("Draining")});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The memo has one block per text. A line break after the last one would make it five.
    QCOMPARE(dialog.Memo()->document()->blockCount(), 4);
    QTest::qWait(100);
    QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("strings-editor.png")).isEmpty());
}

QTEST_MAIN(TestHMIEditorScreenshot)
#include "tst_hmieditor_screenshot.moc"
