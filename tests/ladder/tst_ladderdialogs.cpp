// The ladder editor's small dialogs offscreen, answered through the dialogs
// service's filler (never exec()): the block chooser lists what its boxes
// and search text ask for, returns the chosen block to the box key and
// asks for help; the paste target tells where pasted rungs go; "Multiple
// Parameters" takes a number of groups within its bounds only.

#include "ladder/dialogs/BlockFilter.h"
#include "ladder/dialogs/BlockPreview.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmAvailable.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/FrmMultipleParameters.h"
#include "ladder/ui/FrmPasteTarget.h"
#include "ladder/ui/LadderDialogs.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/FunctionGroup.h"
#include "model/library/Libraries.h"
#include "model/library/SystemLibraries.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"
#include "support/PlainLadderWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// Keeps the order of the blocks, and comparing two QStringLists is order-sensitive, so tests that
// go through here check the sequence of rows as well as their content.
QStringList Names(const std::vector<TAvailableBlock *> &blocks)
{
    QStringList names;
    for (const TAvailableBlock *block : blocks)
        names << block->Name;
    return names;
}

// Runs the core filter directly over the loaded blocks, so the dialog is measured against
// FilterBlocks and no list of names has to be kept up here. The calls below leave `calling` at
// null.
QStringList Expected(const TBlockFilter &filter, const TAvailableBlock *calling = nullptr)
{
    return Names(FilterBlocks(*AvailableBlocks(), filter, calling));
}

// A filler that shows a dialog of type T, lets `act` work on it and returns
// its result code.
template <class T> TScriptedDialogs::TFiller Filler(std::function<void(T &)> act)
{
    // The lambda holds its own copy of `act`, because it runs later, when the dialog comes up, and
    // the argument is gone by then. The cast is to a reference: a dialog of another type throws
    // std::bad_cast instead of being answered wrongly.
    return [act](QObject &object) {
        auto &dialog = dynamic_cast<T &>(object);
        // show() returns at once, so `act` runs on a visible dialog without a nested event loop.
        // The isVisible() checks in the tests depend on this.
        dialog.show();
        act(dialog);
        return dialog.result();
    };
}
// Naming the instantiation fixes T, which lets a test pass a bare lambda and have it converted to
// the std::function parameter.
const auto Chooser = Filler<TFrmAvailable>;
const auto Quantity = Filler<TFrmMultipleParameters>;

// The example program's editor with the ladder dialogs installed.
struct TEditorFixture {
    // The order of these members matters: `pou` is bound through `example`, which therefore has to
    // be built first. Destruction runs the other way round, so the dialogs and windows go before
    // the program.
    TExampleLadder example;
    TPlainLadderWindows windows;
    TLadderDialogs dialogs;
    TPOULadder &pou = *example.Program;
    TFrmLadder *form = nullptr;

    TEditorFixture()
    {
        // The form pointer is taken from the window service after Show(), once the editor is up;
        // the tests reach the window only through this copy.
        pou.Show();
        form = windows.Form;
    }
    // Counts on the current rung alone. A test that appends a new rung starts again from 0,
    // whatever it inserted before.
    int Boxes() const
    {
        int count = 0;
        for (const TLadderBlock *block : pou.CurrentRung()->LadderBlocks)
            count += dynamic_cast<const TLadderComplexBlock *>(block) ? 1 : 0;
        return count;
    }
};

} // namespace

// Each test sets up its own libraries, scripted dialogs or editor, so none depends on what an
// earlier one selected or inserted.
class TstLadderDialogs : public QObject {
    Q_OBJECT

private slots:
    void chooserFiltersByItsBoxes()
    {
        // Comes before the dialog, so the libraries are loaded when the dialog fills its boxes and
        // are still there when it is destroyed.
        TLoadedLibraries libraries;
        TFrmAvailable dialog;
        dialog.show();
        QCOMPARE(dialog.size(), QSize(542, 365));
        // One entry more than there are libraries, for "[all]" at index 0. With three libraries
        // loaded the box holds four entries, and library i sits at index i + 1.
        QCOMPARE(dialog.LibraryBox()->count(), Libraries()->Count() + 1);
        QCOMPARE(dialog.LibraryBox()->currentText(), QString("[all]"));
        QCOMPARE(dialog.GroupBox()->itemText(0), QString("[all]"));
        QCOMPARE(dialog.List()->topLevelItemCount(), AvailableBlocks()->Count());
        QCOMPARE(dialog.List()->headerItem()->text(2), QString("Description"));

        TBlockFilter filter;
        // The enum value doubles as the index in the box, so the order of the box's entries has to
        // follow the enum. The scope box below is used in the same way.
        dialog.TypeBox()->setCurrentIndex(btfFunctionBlocks);
        filter.Type = btfFunctionBlocks;
        QCOMPARE(Names(dialog.Listed()), Expected(filter));
        dialog.GroupBox()->setCurrentText(QStringLiteral("Timers"));
        // The filter still holds the function block type from before: the boxes narrow the list
        // together, and this group is added to the type.
        filter.Group = QStringLiteral("Timers");
        QCOMPARE(Names(dialog.Listed()), Expected(filter));
        // Guards against two empty lists comparing equal, which would let the comparison above
        // pass without testing anything.
        QVERIFY(Names(dialog.Listed()).contains("TON"));
        for (const TAvailableBlock *block : dialog.Listed())
            QVERIFY(block->Group && block->Kind == bkFunctionBlock);

        // Typing a prefix, whatever its case.
        dialog.TypeBox()->setCurrentIndex(btfAll);
        // Index 0 is "[all]", so from here on only the typed text narrows the list.
        dialog.GroupBox()->setCurrentIndex(0);
        // keyClicks sends one key event per letter, so the list is refreshed the way it is for a
        // user. The mixed case is deliberate.
        QTest::keyClicks(dialog.SearchEdit(), "aD");
        const QStringList typed = Names(dialog.Listed());
        QVERIFY(typed.contains("ADD"));
        for (const QString &name : typed)
            QVERIFY(name.startsWith("AD", Qt::CaseInsensitive));
        QCOMPARE(dialog.List()->topLevelItem(0)->text(1), QString("Function"));

        // A library; then the scope "Application" takes it away.
        dialog.SearchEdit()->clear();
        // Entry 0 is "[all]", so 1 is the first real library; the test needs at least one to be
        // loaded.
        const QString library = dialog.LibraryBox()->itemText(1);
        dialog.LibraryBox()->setCurrentIndex(1);
        // Starts from an empty filter, since the type and group boxes are back at their "all"
        // entries and only the library is to count.
        filter = {};
        filter.Library = library;
        QCOMPARE(Names(dialog.Listed()), Expected(filter));
        QVERIFY(!dialog.Listed().empty());
        dialog.ScopeBox()->setCurrentIndex(bsfApplication);
        QVERIFY(!dialog.LibraryBox()->isEnabled());
        // No entry at all is shown, not even "[all]" at 0. The library chosen before must stop
        // filtering too, which the full block count on the next line proves.
        QCOMPARE(dialog.LibraryBox()->currentIndex(), -1);
        QCOMPARE(int(dialog.Listed().size()), AvailableBlocks()->Count());
        dialog.ScopeBox()->setCurrentIndex(bsfLibraries);
        QVERIFY(dialog.LibraryBox()->isEnabled());

        // Clicking the "Name" header sorts by name.
        dialog.SortByColumn(bcName);
        const QStringList sorted = Names(dialog.Listed());
        // Comparing neighbours is enough to prove the whole order. Names that differ only in case
        // count as equal, and a list of fewer than two blocks passes without a comparison.
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY(sorted.at(i - 1).compare(sorted.at(i), Qt::CaseInsensitive) <= 0);
    }

    // The selected block's preview is the core picture; a tall block gets
    // a scroll bar that moves the picture.
    void chooserPreview()
    {
        TLoadedLibraries libraries;
        TFrmAvailable dialog;
        dialog.show();
        QTest::keyClicks(dialog.SearchEdit(), "TON");
        dialog.SelectRow(0);
        QCOMPARE(Names(dialog.Listed()).value(0), QString("TON"));
        // QImage equality takes in size and format as well as pixels, so this image has to be
        // created just like the dialog's own.
        QImage expected(TFrmAvailable::PreviewWidth, TFrmAvailable::PreviewHeight, QImage::Format_RGB32);
        // The background has to be the dialog's own window colour, as the comparison is exact to
        // the pixel.
        PaintBlockPreview(expected, dialog.Listed().front(), 0, dialog.palette().color(QPalette::Window));
        QCOMPARE(dialog.Preview(), expected);
        QCOMPARE(dialog.PreviewScrollBar()->maximum(), 0);

        // Looks for a block that is too high for the preview instead of naming one, so the test
        // does not depend on a particular block. It fails below if the libraries hold none.
        TAvailableBlock *tall = nullptr;
        for (int i = 0; i < AvailableBlocks()->Count() && !tall; ++i)
            if (PreviewHeights(*AvailableBlocks()->Items(i)).Content > TFrmAvailable::PreviewHeight)
                tall = AvailableBlocks()->Items(i);
        QVERIFY(tall);
        dialog.SearchEdit()->setText(tall->Name);
        // The search may list other blocks whose names begin the same way, so the row is looked up
        // by the full name and not taken to be 0.
        const int row = int(Names(dialog.Listed()).indexOf(tall->Name));
        dialog.SelectRow(row);
        // The hidden part of the picture is the scroll range: content 300 high in a preview of 200
        // would give 100, and at 100 the last line of the picture is at the bottom edge.
        const int range = PreviewHeights(*tall).Content - TFrmAvailable::PreviewHeight;
        QCOMPARE(dialog.PreviewScrollBar()->maximum(), range);
        QCOMPARE(dialog.PreviewScrollBar()->value(), 0);
        dialog.PreviewScrollBar()->setValue(range);
        PaintBlockPreview(expected, tall, range, dialog.palette().color(QPalette::Window));
        QCOMPARE(dialog.Preview(), expected);
        // Another row starts at the top again.
        dialog.SelectRow(row);
        // The bar still stands at a tall block or has just been reset by the row above; the 0
        // checked below belongs to TON, whose picture needs no scrolling.
        dialog.SearchEdit()->setText(QStringLiteral("TON"));
        dialog.SelectRow(0);
        QCOMPARE(dialog.PreviewScrollBar()->value(), 0);
    }

    // The box key opens the chooser; the block chosen there is inserted,
    // Enter in the search box takes the first listed block, Esc and Cancel
    // insert nothing.
    void boxKeyInsertsTheChosenBlock()
    {
        TEditorFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.form->window()));
        QVERIFY(AvailableBlocks() && AvailableBlocks()->Find(QStringLiteral("TON")));
        f.form->Editing().NewRung(arpAppend);
        const TAvailableBlock *own = f.pou.Block();
        // The filler has to be queued before the key is sent, because the chooser is answered
        // while keyClick is still running. A failing check in here leaves only the lambda, yet
        // still fails the test.
        f.example.Dialogs.FillModal(Chooser([own](TFrmAvailable &chooser) {
            QCOMPARE(chooser.CallingBlock, own);
            QTest::keyClicks(chooser.SearchEdit(), "ton");
            chooser.SelectRow(0);
            chooser.OkClick();
        }));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_B);
        // Nothing left in the queue proves that the key did open the chooser and that the filler
        // above ran.
        QCOMPARE(f.example.Dialogs.PendingAnswers(), 0);
        QCOMPARE(f.Boxes(), 1);
        auto *box = dynamic_cast<TLadderComplexBlock *>(f.pou.CurrentRung()->LadderBlocks.Items(0));
        QVERIFY(box);
        QCOMPARE(box->Name, QString("TON"));

        // Enter in the search box: the first block listed for "tof".
        f.form->Editing().NewRung(arpAppend);
        f.example.Dialogs.FillModal(Chooser([](TFrmAvailable &chooser) {
            QTest::keyClicks(chooser.SearchEdit(), "tof");
            QTest::keyClick(chooser.SearchEdit(), Qt::Key_Return);
        }));
        f.form->MenuItem(QStringLiteral("Function"))->trigger();
        // One box and not two: the new rung has become the current one, and the TON stays behind
        // on the rung before.
        QCOMPARE(f.Boxes(), 1);
        QCOMPARE(static_cast<TLadderComplexBlock *>(f.pou.CurrentRung()->LadderBlocks.Items(0))->Name, QString("TOF"));

        // Enter with nothing listed, Esc, Cancel, OK without a row.
        f.form->Editing().NewRung(arpAppend);
        // Three steps on one open chooser: Return on an empty list and OK without a row both leave
        // it open, and only Esc closes it.
        f.example.Dialogs.FillModal(Chooser([](TFrmAvailable &chooser) {
            QTest::keyClicks(chooser.SearchEdit(), "no such block");
            QTest::keyClick(chooser.SearchEdit(), Qt::Key_Return);
            QVERIFY(chooser.isVisible());
            chooser.OkClick();
            QVERIFY(chooser.isVisible());
            QTest::keyClick(chooser.SearchEdit(), Qt::Key_Escape);
            QVERIFY(!chooser.isVisible());
        }));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_B);
        f.example.Dialogs.FillModal(Chooser([](TFrmAvailable &chooser) {
            // A row is selected first, so that Cancel alone is what keeps the block out.
            chooser.SelectRow(0);
            chooser.CancelClick();
        }));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_B);
        // Both choosers worked on the same new rung, so this one count covers Esc and Cancel.
        QCOMPARE(f.Boxes(), 0);
    }

    // "Help" inserts nothing; the message window says why no page shows.
    void helpInsertsNothing()
    {
        TEditorFixture f;
        f.form->Editing().NewRung(arpAppend);
        f.example.Dialogs.FillModal(Chooser([](TFrmAvailable &chooser) {
            QTest::keyClicks(chooser.SearchEdit(), "TON");
            chooser.SelectRow(0);
            chooser.HelpClick();
            QCOMPARE(chooser.Tag, 2);
        }));
        QTest::keyClick(f.form->CodeArea(), Qt::Key_B);
        QCOMPARE(f.Boxes(), 0);
        // value() gives an empty string for an index out of range, so with no message at all the
        // comparison fails cleanly instead of reading at index -1.
        QCOMPARE(f.example.Messages.Sink.Messages.value(f.example.Messages.Sink.Messages.size() - 1),
                 QString("The help of block TON cannot be shown: this workbench has no help pages yet."));
    }

    void pasteTarget()
    {
        TScriptedDialogs scripted;
        // The scope puts the scripted service in place for this test. It is declared after
        // `scripted` and so ends before it.
        TDialogsScope scope(scripted);
        TLadderDialogs dialogs;
        const auto answer = [&scripted](std::function<void(TFrmPasteTarget &)> act) {
            scripted.FillModal(Filler<TFrmPasteTarget>(act));
        };
        answer([](TFrmPasteTarget &target) {
            QCOMPARE(target.windowTitle(), QString("Paste target"));
            QCOMPARE(target.BelowButton()->text(), QString("Below rung 7"));
            QCOMPARE(target.AboveButton()->text(), QString("Above rung 7"));
            QTest::mouseClick(target.AboveButton(), Qt::LeftButton);
        });
        // The answers are 1 for above, 0 for below and -1 for none. Since 0 is a valid choice, a
        // caller must not take the result as a plain yes or no.
        QCOMPARE(dialogs.GetRungToPaste(7), 1);
        answer([](TFrmPasteTarget &target) { QTest::mouseClick(target.BelowButton(), Qt::LeftButton); });
        QCOMPARE(dialogs.GetRungToPaste(2), 0);
        answer([](TFrmPasteTarget &target) { QTest::mouseClick(target.CancelButton(), Qt::LeftButton); });
        QCOMPARE(dialogs.GetRungToPaste(2), -1);
        // Closed without an answer.
        QCOMPARE(dialogs.GetRungToPaste(2), -1);
    }

    // 0 and an empty entry are refused with the bounds and the dialog stays
    // open; a quantity within them is the answer; Cancel changes nothing.
    void multipleParameters()
    {
        TScriptedDialogs scripted;
        TDialogsScope scope(scripted);
        TLadderDialogs dialogs;
        TMultipleParametersRequest request;
        request.FunctionType = QStringLiteral("ADD");
        request.ParameterDescription = QStringLiteral("value");
        request.Min = 1;
        request.Max = 8;
        request.ActualQuantity = 2;
        scripted.FillModal(Quantity([&scripted](TFrmMultipleParameters &dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Multiple Parameters"));
            const QStringList shown{dialog.StaticText1->text(), dialog.StaticText2->text(), dialog.StaticText3->text(),
                                    dialog.StaticText4->text(), dialog.StaticText5->text(), dialog.Edit1->text()};
            // Type, description, minimum, maximum and actual quantity in that order, then the edit
            // box, which starts out with the actual quantity. That is why 2 appears twice.
            QCOMPARE(shown.join(' '), QString("ADD value 1 8 2 2"));
            // With bounds 1 to 8, "0" is just below and "9" just above, while "" and "two" are not
            // numbers. All four get the same message.
            for (const char *refused : {"0", "", "9", "two"}) {
                dialog.Edit1->setText(QString::fromLatin1(refused));
                QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
                QVERIFY(dialog.isVisible());
                QCOMPARE(scripted.Shown.back().text, QString("Valid values between 1 to 8"));
            }
            dialog.Edit1->setText(QStringLiteral("5"));
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        }));
        TMultipleParametersAnswer answer = dialogs.AskQuantity(request);
        QVERIFY(answer.Accepted);
        QCOMPARE(answer.DesiredQuantity, 5);
        scripted.FillModal(Quantity([](TFrmMultipleParameters &dialog) {
            // 4 lies within the bounds, so it is the Cancel button and not the entry that makes
            // the answer unaccepted.
            dialog.Edit1->setText(QStringLiteral("4"));
            QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        }));
        answer = dialogs.AskQuantity(request);
        QVERIFY(!answer.Accepted);
    }

    // "Parameters quantity..." on an ADD box of the editor asks the dialog
    // and the box gets the groups typed there.
    void parametersQuantityFromTheEditor()
    {
        TEditorFixture f;
        f.form->Editing().NewRung(arpAppend);
        TAvailableBlock *add = AvailableBlocks()->Find(QStringLiteral("ADD"));
        QVERIFY(add);
        // Inserts the box directly, without the chooser, so the quantity dialog is the only one
        // that needs an answer.
        auto *box = static_cast<TLadderComplexBlock *>(f.form->Editing().NewFunction(*add));
        QVERIFY(box);
        f.example.Dialogs.FillModal(Quantity([](TFrmMultipleParameters &dialog) {
            dialog.Edit1->setText(QStringLiteral("4"));
            dialog.OkClick();
        }));
        f.form->MenuItem(QStringLiteral("AddParameter1"))->trigger();
        QCOMPARE(f.example.Dialogs.PendingAnswers(), 0);
        // Only connectors flagged as multiple are counted, which leaves out the box's other pins.
        // A group of ADD is a single input, so 4 groups make 4 connectors.
        int inputs = 0;
        for (int i = 0; i < box->Connectors.Count(); ++i)
            inputs += box->Connectors.Items(i)->FIsMultiple ? 1 : 0;
        QCOMPARE(inputs, 4);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstLadderDialogs)
#include "tst_ladderdialogs.moc"
