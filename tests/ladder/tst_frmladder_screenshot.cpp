// Screenshots for people: the example program in the ladder editor, and
// the sample's function block with its Parameters grid being edited, in a
// 1000 × 700 window on a real X server (run under Xvfb with the Fusion
// style). Saved as screenshots/ladder-editor.png and pou-variables.png in
// the build folder; the test checks structure, not pixels.

#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/GridCellDelegate.h"
#include "ladder/ui/PouGridView.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "ladder/variables/PouGridModel.h"
#include "model/app/App.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "support/ExampleLadder.h"
#include "support/PlainLadderWindows.h"
#include "support/SampleFile.h"
#include "support/Screenshot.h"

#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>

using namespace K7Test;

class TstFrmLadderScreenshot : public QObject {
    Q_OBJECT

private slots:
    void exampleProgram()
    {
        TExampleLadder example;
        TPlainLadderWindows windows;
        example.Program->Show();
        QVERIFY(windows.Form);
        QVERIFY(QTest::qWaitForWindowExposed(windows.Host.get()));
        QCOMPARE(windows.Host->size(), QSize(1000, 700));
        QCOMPARE(windows.Form->Editor().View().Rungs.size(), size_t(3));
        const QImage shot = windows.Host->grab().toImage();
        QCOMPARE(shot.size(), QSize(1000, 700));
        QVERIFY(!SaveScreenshot(shot, QStringLiteral("ladder-editor.png")).isEmpty());
    }

    void pouVariables()
    {
        TSampleFile sample;
        TProject project;
        QVERIFY(sample.Open(project));
        auto &block = static_cast<TPOULadder &>(
            *project.Controllers().GetItem(0)->App()->GetPOU(QStringLiteral("FunctionBlock1")));
        TPlainLadderWindows windows;
        block.Show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Host.get()));
        TPouVariablesPanel &panel = *windows.Form->Panel1;
        panel.ShowGrid(PouGrid::vgParameter);
        TPouGridView &grid = *panel.Grid(PouGrid::vgParameter);
        TPouGridModel &model = grid.Model();
        // A confirmed array with its element lines, a confirmed output, and
        // a line whose type was never given.
        auto declare = [&](const QString &name, const QString &type, const QString &direction) {
            PouGrid::TLine &line = *model.Top(model.TopCount() - 1);
            model.EndEdit(line, model.ColumnOf(PouGrid::gcName), name);
            model.EndEdit(line, model.ColumnOf(PouGrid::gcDataType), type);
            model.EndEdit(line, model.ColumnOf(PouGrid::gcDirection), direction);
            model.ConfirmRow(line);
            model.AppendLine();
        };
        declare("Speeds", "ARRAY[1..3] OF INT", "IN");
        declare("Run", "BOOL", "OUT");
        model.EndEdit(*model.Top(2), model.ColumnOf(PouGrid::gcName), "Level");
        model.ConfirmRow(*model.Top(2));
        grid.expandAll();
        const QModelIndex type = model.index(2, model.ColumnOf(PouGrid::gcDataType));
        grid.FocusLine(type);
        grid.edit(type);
        auto *combo = qobject_cast<QComboBox *>(grid.Delegate().Editor());
        QVERIFY(combo);
        combo->showPopup();
        QTest::qWait(200);
        QCOMPARE(TPouGridModel::RowImage(*model.Top(2)), 2);
        QCOMPARE(int(model.Top(0)->Children.size()), 3);
        const QImage shot = windows.Host->grab().toImage();
        QImage withPopup = shot;
        {
            // The open list is a window of its own: drawn where it stands.
            QPainter painter(&withPopup);
            QWidget *list = combo->view()->window();
            painter.drawImage(windows.Host->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab().toImage());
        }
        QVERIFY(!SaveScreenshot(withPopup, QStringLiteral("pou-variables.png")).isEmpty());
    }
};

QTEST_MAIN(TstFrmLadderScreenshot)
#include "tst_frmladder_screenshot.moc"
