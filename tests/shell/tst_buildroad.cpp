// A user's road from a project with mistakes in several places to the
// places themselves: one build of the main window names every mistake it
// can find, once each and none that is not there, and a double click on a
// mistake in the "Build" list opens the editor on the element and pin it
// names.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "bench/support/LargeProject.h"
#include "ladder/ui/FrmLadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/startup/Globals.h"
#include "model/pou/IECVariable.h"
#include "model/pou/IECVariables.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/messages/MessageBoard.h"
#include "shell/messages/MessageLines.h"
#include "shell/ui/MessageForm.h"
#include "support/BuildFixtures.h"
#include "support/LadderBuild.h"
#include "support/Workbench.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListView>
#include <QTabWidget>
#include <QtTest>

using namespace K7Test;

namespace {

TPOULadder *Pou(TController &c, const char *name)
{
    return dynamic_cast<TPOULadder *>(c.App()->GetPOU(QLatin1String(name)));
}

// Five mistakes of five kinds in three POUs and the globals of the
// sample's first controller; the TON box of the mistakes on its pins.
TLadderComplexBlock *MakeMistakes(TController &c)
{
    TPOULadder *program = Pou(c, "Program0");
    TVariableDeclaration elapsed;
    elapsed.Name = QStringLiteral("Elapsed");
    elapsed.DataType = IECDataTypes().Find(QStringLiteral("TIME"));
    program->LocalVariables()->Add(elapsed);
    // A name that is no variable on EN, and ENO left open.
    TLadderComplexBlock *timer = AddInstance(*program, QStringLiteral("TON"), QStringLiteral("Wait"), 2,
                                             {{"EN", "Fivve"}, {"IN", "Running"}, {"PT", "T#2S"}},
                                             {{"ENO", ""}, {"Q", "%MX5"}, {"ET", "Elapsed"}});
    timer->AutoEnable = true;
    // An operand that is no variable.
    static_cast<TLadderSimpleBlock *>(Pou(c, "FunctionBlock1")->Rungs.Items(0)->LadderBlocks.Items(0))->Variable =
        QStringLiteral("Nowhere");
    // A rung that ends in a contact, in a program of its own.
    auto *sub = static_cast<TPOULadder *>(c.App()->AddPOU(kinProgram, lagLadder, false));
    sub->SetName(QStringLiteral("Sub"));
    AddContact(sub->Rungs.Add()->LadderBlocks, QStringLiteral("Running"));
    // An initial value its type cannot hold.
    c.GlobalDB()->FindVariable(QStringLiteral("Speed"))->SetInitialValue(QStringLiteral("70000"));
    return timer;
}

QStringList Errors(const TMessageLines &lines)
{
    QStringList errors;
    for (int i = 0; i < lines.Count(); ++i)
        if (lines.Text(i).contains(QLatin1String("[ Error ]")))
            errors << lines.Text(i);
    return errors;
}

} // namespace

class TstBuildRoad : public QObject {
    Q_OBJECT

private slots:
    void oneBuildNamesEveryMistakeAndLeadsToIt()
    {
        TWorkbench w;
        QVERIFY(QTest::qWaitForWindowExposed(w.Form.get()));
        w.Form->OpenArgument(w.File);
        QVERIFY(w.Project());
        TController &c = *w.Project()->Controllers()[0];
        TLadderComplexBlock *timer = MakeMistakes(c);
        w.SelectController(&c);
        w.Trigger("ActionBuild");

        const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Build);
        const QString n = c.Name();
        const int timerRung = Pou(c, "Program0")->Rungs.Count();
        const QString at = QStringLiteral("[Line %1]").arg(timerRung, 4, 10, QLatin1Char('0'));
        QStringList expected{
            QStringLiteral("[%1][ Error ]  %MW5:Speed:Limits for INT variable: -32768 to 32767").arg(n),
            QStringLiteral("[%1][ Error ]%2  Identifier Fivve is unknown.").arg(n, at),
            QStringLiteral("[%1][ Error ]%2  Param ENO of block TON cannot be null").arg(n, at),
            QStringLiteral("[%1][ Error ][Line 0001]  Identifier Nowhere is unknown.").arg(n),
            QStringLiteral("[%1][ Error ][Line 0001]  Rung can't terminate with a contact").arg(n)};
        QStringList errors = Errors(lines);
        errors.sort();
        expected.sort();
        QCOMPARE(errors, expected);
        QVERIFY(lines.Text(lines.Count() - 1).startsWith(QStringLiteral("[%1]  5 errors").arg(n)));

        // A double click on the unknown name's line: the program's editor,
        // the cursor on the box, its EN pin the one shown.
        TMessageForm *messages = w.Form->Messages();
        QListView *list = messages->List(TMessageList::Build);
        QTRY_VERIFY(list->isVisible());
        int row = -1;
        for (int i = 0; i < lines.Count(); ++i)
            if (lines.Text(i).endsWith(QLatin1String("Identifier Fivve is unknown.")))
                row = i;
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        const QPoint point = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
        TPOULadder &program = *Pou(c, "Program0");
        QTRY_VERIFY(w.Form->ActiveLadderForm());
        QCOMPARE(&w.Form->ActiveLadderForm()->Editor().Pou(), &program);
        QCOMPARE(program.CurrentRung(), program.Rungs.Items(timerRung - 1));
        QCOMPARE(program.Cursor.FLadderBlock, timer);
        QCOMPARE(program.FLastBlockComment, timer);
        QCOMPARE(program.FLastBlockCommentIndex, 0);
        QString shown;
        program.GetCurrentVariableName(shown);
        QCOMPARE(shown, QStringLiteral("Fivve"));
    }

    // A build long enough to write its lines over many turns of the event
    // loop: the window answers meanwhile with the build's actions off; the
    // autosave due meanwhile leaves the project alone, and closing the
    // window waits for the build's end.
    void theWindowAnswersWhileALongBuildRuns()
    {
        TWorkbench w;
        QVERIFY(QTest::qWaitForWindowExposed(w.Form.get()));
        w.Form->OpenArgument(w.File);
        QVERIFY(w.Project());
        TController &c = *w.Project()->Controllers()[0];
        for (int i = 0; i < 300; ++i)
            AddContactCoilRungs(*static_cast<TPOULadder *>(c.App()->AddPOU(kinProgram, lagLadder, false)), 5, false);
        w.SelectController(&c);
        const QString autosaved = w.Project()->FileName + QStringLiteral(".tmp");
        QFile::remove(autosaved);

        bool answered = false, buildOff = false, closed = true;
        QTimer::singleShot(0, w.Form.get(), [&] {
            answered = true;
            buildOff = !w.Form->Action(QStringLiteral("ActionBuild"))->isEnabled();
            if (TAutoSaveTimer *timer = AutoSaveTimer(); timer && timer->OnAutoSave)
                timer->OnAutoSave();
            closed = w.Form->close();
        });
        w.Trigger("ActionBuild");
        QVERIFY(answered);
        QVERIFY(buildOff);
        QVERIFY(!closed);
        QVERIFY(w.Project());
        QVERIFY(!QFileInfo::exists(autosaved));
        QVERIFY(w.Form->Action(QStringLiteral("ActionBuild"))->isEnabled());
        const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Build);
        QVERIFY(lines.Text(lines.Count() - 1).startsWith(QStringLiteral("[%1]  0 errors").arg(c.Name())));
    }
};

QTEST_MAIN(TstBuildRoad)
#include "tst_buildroad.moc"
