/*
 * Checks the arithmetic and the decisions behind a character panel without drawing it: where cells
 * lie, which cell a point or a dragged field falls on, how typed text is edited, how contrast maps
 * to the green byte, which help page a field opens, how the scroll bar follows the width and when
 * a paste is accepted. Qt Test runs the private slots, and a slot with a _data partner runs once
 * for each row that partner adds. The slots build their own objects and share only the constant
 * and helpers of the unnamed namespace. Expected values are mostly literal pixels and strings, so
 * a change of cell size, gap or border shows up in several tests.
 */
#include "hardware/PanelFakes.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/panel/PanelContrast.h"
#include "hardware/panel/PanelFieldEdits.h"
#include "hardware/panel/PanelGeometry.h"
#include "hardware/panel/PanelHelp.h"
#include "hardware/panel/PanelScrollBar.h"
#include "hardware/panel/PanelText.h"
#include "support/TestSupport.h"

#include <QtTest>

namespace {

// An untouched row is 20 blanks, not an empty string.
const QString Blank20 = QString(20, QLatin1Char(' '));

// Four rows of 20: "ABCDEFGHIJKLMNOPQRST" over "abcdefghijklmnopqrst",
// then "row3" and "row4", padded.
TPanelText Filled()
{
    TPanelText text(4, 20);
    text.SetLines({QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("abcdefghijklmnopqrst"),
                   QStringLiteral("row3"), QStringLiteral("row4")});
    return text;
}

// Pads but does not cut: leftJustified returns a line longer than 20 unchanged, so expected values
// for over-long text must be given at their cut length.
QString Pad(const QString &line)
{
    return line.leftJustified(20, QLatin1Char(' '));
}

} // namespace

class TestPanelDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void cellRectangles();
    void translateCoordinates_data();
    void translateCoordinates();
    void typing();
    void insertTyping();
    void newLine();
    void backspaceAndDelete();
    void textNormalisedAndCentred();
    void contrast_data();
    void contrast();
    void snap_data();
    void snap();
    void fixedAndInsertCells();
    void helpAddresses_data();
    void helpAddresses();
    void scrollBar();
    void pasteDecisions();
};

void TestPanelDisplay::sizes_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size");
    // Cells are 16 x 25 pixels and repeat every 19 x 28, with 12 pixels before the first and after
    // the last. 20 columns: 12 + 20 * 19 - 3 + 12 = 401; 4 rows: 12 + 4 * 28 - 3 + 12 = 133. The 3
    // comes off because no gap follows the last cell.
    QTest::newRow("4 x 20") << 4 << 20 << QSize(401, 133);
    QTest::newRow("2 x 16") << 2 << 16 << QSize(325, 77);
    QTest::newRow("4 x 40") << 4 << 40 << QSize(781, 133);
}

void TestPanelDisplay::sizes()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QSize, size);
    QCOMPARE(TPanelGeometry(rows, columns).Size(), size);
    // A field is one row with 2 pixels of border on its sides: 6 * 19 - 3 + 4 = 115 wide and 25 +
    // 4 = 29 high; 10 columns give 190 - 3 + 4 = 191.
    QCOMPARE(TFieldGeometry(6).Size(), QSize(115, 29));
    QCOMPARE(TFieldGeometry(10).Size().width(), 191);
}

void TestPanelDisplay::cellRectangles()
{
    const TPanelGeometry geometry;
    // Two gaps inside the LCD area before the first cell and after the last.
    QCOMPARE(geometry.CellRect(1, 1), QRect(12, 12, 16, 25));
    // The row comes first: row 2 is one step of 28 down, column 3 two steps of 19 to the right.
    QCOMPARE(geometry.CellRect(2, 3), QRect(12 + 2 * 19, 12 + 28, 16, 25));
    const QRect last = geometry.CellRect(4, 20);
    // Uses left + width because QRect::right() is one less than that. Column 20 starts at 12 + 19
    // * 19 = 373, and 373 + 16 + 6 = 395 = 401 - 6.
    QCOMPARE(last.left() + last.width() + 2 * TPanelGeometry::HGap, 401 - TPanelGeometry::Border);
    QCOMPARE(last.top() + last.height() + 2 * TPanelGeometry::VGap, 133 - TPanelGeometry::Border);
    // A field placed on a cell covers the display's cells from there on.
    const TFieldGeometry field(6);
    // The field moves up and left by its own border so that its characters, not its frame, line up
    // with the display. Cell {2, 3} starts at (50, 40), so the field goes to (48, 38).
    const QPoint at = geometry.FieldPosition({2, 3}, TFieldGeometry::Border);
    QCOMPARE(field.CellRect(1, 1).translated(at), geometry.CellRect(2, 3));
    QCOMPARE(field.CellRect(1, 6).translated(at), geometry.CellRect(2, 8));
}

void TestPanelDisplay::translateCoordinates_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // (36 - 12) / 19 is one whole step, so column 2; (45 - 12) / 28 is one too, so row 2.
    QTest::newRow("inside a cell") << QPoint(12 + 19 + 5, 12 + 28 + 5) << 2 << 2;
    // A gap counts with the cell before it: x 29 is past column 1 (12 to 27) and short of column 2
    // at 31.
    QTest::newRow("in the gap after a cell") << QPoint(12 + 16 + 1, 20) << 1 << 1;
    // Points on the frame are clamped, not rejected: (131 - 12) / 28 = 4 steps would be row 5 and
    // becomes 4.
    QTest::newRow("frame below the last row") << QPoint(100, 131) << 4 << 5;
    QTest::newRow("frame above the first row") << QPoint(100, 2) << 1 << 5;
    QTest::newRow("left of column 1") << QPoint(2, 12 + 28 + 5) << 2 << 1;
    // (399 - 12) / 19 = 20 steps would be column 21 and becomes 20.
    QTest::newRow("right of the last column") << QPoint(399, 20) << 1 << 20;
    QTest::newRow("corner below and left") << QPoint(1, 132) << 4 << 1;
}

void TestPanelDisplay::translateCoordinates()
{
    QFETCH(QPoint, point);
    QFETCH(int, row);
    QFETCH(int, column);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(TPanelGeometry().TranslateCoordinates(point), (TPanelCell{row, column}));
}

void TestPanelDisplay::typing()
{
    TPanelText text;
    QCOMPARE(text.Lines(), QStringList(4, Blank20));
    // The last column stores the character and carries the cursor to the next row. In the very
    // last cell there is nowhere to go, so the cursor stays, yet Y is still stored.
    text.SetCursor(1, 20);
    text.TypeChar(QLatin1Char('X'));
    QCOMPARE(text.Lines()[0].at(19), QLatin1Char('X'));
    QCOMPARE(text.CursorRow(), 2);
    QCOMPARE(text.CursorColumn(), 1);
    text.SetCursor(4, 20);
    text.TypeChar(QLatin1Char('Y'));
    QCOMPARE(text.CursorRow(), 4);
    QCOMPARE(text.CursorColumn(), 20);
    QCOMPARE(text.Lines()[3].at(19), QLatin1Char('Y'));
    // "^" is shown blank, accents go; the cursor still moves on.
    text.SetCursor(2, 1);
    for (QChar c : QStringLiteral("a^é"))
        text.TypeChar(c);
    QCOMPARE(text.Lines()[1].left(4), QStringLiteral("a e "));
    // Cursor moves wrap between rows and stop at the ends.
    text.SetCursor(2, 1);
    text.CursorLeft();
    QCOMPARE((TPanelCell{text.CursorRow(), text.CursorColumn()}), (TPanelCell{1, 20}));
    text.SetCursor(1, 1);
    text.CursorLeft();
    text.CursorUp();
    QCOMPARE((TPanelCell{text.CursorRow(), text.CursorColumn()}), (TPanelCell{1, 1}));
    text.CursorEnd();
    QCOMPARE(text.CursorColumn(), 20);
    text.CursorHome();
    text.SetCursor(4, 3);
    text.CursorDown();
    QCOMPARE(text.CursorRow(), 4);
}

void TestPanelDisplay::insertTyping()
{
    TPanelText text = Filled();
    // A new text starts in overwrite mode, so one toggle gives insert mode.
    text.ToggleEditMode();
    QCOMPARE(text.EditMode(), demInsert);
    text.SetCursor(1, 2);
    text.TypeChar(QLatin1Char('x'));
    // The row keeps its 20 cells: x pushes the rest to the right and the T falls off the end.
    QCOMPARE(text.Lines()[0], QStringLiteral("AxBCDEFGHIJKLMNOPQRS"));
    QCOMPARE(text.CursorColumn(), 3);
    // A line shorter than the cursor column is padded before the insert.
    TPanelText shortLine;
    shortLine.ToggleEditMode();
    shortLine.SetLines({QStringLiteral("ab")});
    shortLine.SetCursor(1, 3);
    // SetLines has padded "ab" to 20, and DeleteChar does not refill the row, so 18 deletions at
    // column 3 leave just two characters.
    for (int i = 0; i < 18; ++i)
        shortLine.DeleteChar();
    QCOMPARE(shortLine.Lines()[0], QStringLiteral("ab"));
    // Column 6 needs five characters before it, so three blanks are added to "ab" before z. The
    // row is not filled up to 20 afterwards.
    shortLine.SetCursor(1, 6);
    shortLine.TypeChar(QLatin1Char('z'));
    QCOMPARE(shortLine.Lines()[0], QStringLiteral("ab   z"));
}

void TestPanelDisplay::newLine()
{
    TPanelText text = Filled();
    // The row is split before the cursor: a to d stay, e onwards becomes row 3, and "row4" drops
    // off because the panel keeps 4 rows.
    text.SetCursor(2, 5);
    text.NewLine();
    QCOMPARE(text.Lines(), (QStringList{QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                                        QStringLiteral("abcd") + QString(16, QLatin1Char(' ')),
                                        Pad(QStringLiteral("efghijklmnopqrst")), Pad(QStringLiteral("row3"))}));
    QCOMPARE((TPanelCell{text.CursorRow(), text.CursorColumn()}), (TPanelCell{3, 1}));
    const QStringList before = text.Lines();
    // The last row has no row below to split into, so neither the text nor the cursor changes.
    text.SetCursor(4, 2);
    text.NewLine();
    QCOMPARE(text.Lines(), before);
    QCOMPARE((TPanelCell{text.CursorRow(), text.CursorColumn()}), (TPanelCell{4, 2}));
}

void TestPanelDisplay::backspaceAndDelete()
{
    TPanelText text = Filled();
    // From column 1 the cursor steps back to the end of the row above and removes the character
    // there; the rows are not joined.
    text.SetCursor(2, 1);
    text.Backspace();
    QCOMPARE((TPanelCell{text.CursorRow(), text.CursorColumn()}), (TPanelCell{1, 20}));
    QCOMPARE(text.Lines()[0], QStringLiteral("ABCDEFGHIJKLMNOPQRS "));
    // Inside a row the rest closes up and a blank refills it to 20, whereas DeleteChar further
    // down leaves 19 characters.
    text.SetCursor(2, 3);
    text.Backspace();
    QCOMPARE(text.Lines()[1], QStringLiteral("acdefghijklmnopqrst "));
    QCOMPARE(text.CursorColumn(), 2);
    text.SetCursor(1, 1);
    const QStringList before = text.Lines();
    text.Backspace();
    QCOMPARE(text.Lines(), before);
    text.SetCursor(3, 2);
    text.DeleteChar();
    QCOMPARE(text.Lines()[2], Pad(QStringLiteral("rw3")).left(19));
}

void TestPanelDisplay::textNormalisedAndCentred()
{
    TPanelText text;
    // CR LF and LF both end a line, the 25 x are cut to 20, and the rows not given are filled with
    // blanks.
    text.SetText(QStringLiteral("one\r\n") + QString(25, QLatin1Char('x')) + QStringLiteral("\n"));
    QCOMPARE(text.Lines(), (QStringList{Pad(QStringLiteral("one")), QString(20, QLatin1Char('x')), Blank20, Blank20}));
    QCOMPARE(text.Text(), text.Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // A fifth line is kept as it is, so Lines() can be longer than the panel has rows.
    text.SetLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                   QStringLiteral("fifth stays")});
    QCOMPARE(text.Lines().size(), 5);
    QCOMPARE(text.Lines()[4], QStringLiteral("fifth stays"));
    text.SetLines({QString(), QStringLiteral("\t  Hello  ")});
    // The text is trimmed, tab included, then gets (20 - 5) / 2 = 7 blanks in front. None follow
    // it, so the line holds 12 characters.
    text.CentralizeLineText(2);
    QCOMPARE(text.Lines()[1], QStringLiteral("       Hello"));
    // Row 9 is past the end and has to be tolerated. ClearText then returns the text to exactly 4
    // blank rows.
    text.CentralizeLineText(9);
    text.ClearText();
    QCOMPARE(text.Lines(), QStringList(4, Blank20));
    QCOMPARE(text.CellChar(1, 25), QLatin1Char(' '));
    QCOMPARE(PositionText(2, 15), QStringLiteral("2,15"));
    QCOMPARE(EditModeText(demOverwrite), QStringLiteral("Overwrite"));
    QCOMPARE(EditModeText(demInsert), QStringLiteral("Insert"));
}

void TestPanelDisplay::contrast_data()
{
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("percent");
    // The percentage runs against the green value: (255 - 222) * 100 / (255 - 219) = 91.67,
    // rounded to 92. The minimum is therefore 100 % and the maximum 0 %.
    QTest::newRow("defaults") << 222 << 219 << 255 << 92;
    QTest::newRow("at the minimum") << 219 << 219 << 255 << 100;
    QTest::newRow("at the maximum") << 255 << 219 << 255 << 0;
    QTest::newRow("below the minimum clamps") << 100 << 219 << 255 << 100;
    // Equal limits would mean dividing by zero; the answer is 0 instead.
    QTest::newRow("equal limits") << 222 << 230 << 230 << 0;
}

void TestPanelDisplay::contrast()
{
    QFETCH(int, green);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, percent);
    // Only bits 8 to 15 are replaced: 222 put into 0x6000CA gives 0x60DECA, which is the 6348490
    // used below.
    const quint32 back = PanelContrast::With(0x6000CA, green);
    QCOMPARE(PanelContrast::Of(back), green);
    QCOMPARE(PanelContrast::Percentual(back, minimum, maximum), percent);
    // The default colour: 92 % reads back and writes green 222 again.
    QCOMPARE(PanelContrast::Percentual(6348490, 219, 255), 92);
    QCOMPARE(PanelContrast::WithPercentual(6348490, 92, 219, 255), quint32(6348490));
    // Half-way values go to the even neighbour: 50 % of 219..255 is 237.
    QCOMPARE(PanelContrast::Of(PanelContrast::WithPercentual(0, 50, 219, 255)), 237);
    // 50 % of 0..5 is 2.5: even 2.
    QCOMPARE(PanelContrast::Of(PanelContrast::WithPercentual(0, 50, 0, 5)), 2);
    // Equal limits leave the green byte; the top byte is cleared.
    QCOMPARE(PanelContrast::WithPercentual(0xFF60DECA, 10, 230, 230), quint32(0x0060DECA));
}

void TestPanelDisplay::snap_data()
{
    const TPanelGeometry geometry;
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const QSize eight = TFieldGeometry(8).Size();
    // The whole field must fit in the row: 8 columns can start no later than 20 - 8 + 1 = 13, so
    // column 15 is pulled back.
    QTest::newRow("8 columns over column 15")
        << QRect(geometry.CellRect(3, 15).topLeft() + QPoint(2, 2), eight) << 8 << 3 << 13;
    // The field's corner is at x 67, two pixels before cell 4 at 69. TranslateCoordinates would
    // count that point with column 3; SnapCell must give 4, or a field dropped where it was would
    // creep left.
    QTest::newRow("on a cell") << QRect(geometry.FieldPosition({2, 4}, 2), eight) << 8 << 2 << 4;
    // Row and column are clamped separately: y -40 becomes row 1 while x 88 still gives column 5.
    QTest::newRow("above the LCD") << QRect(QPoint(12 + 19 * 4, -40), eight) << 8 << 1 << 5;
    QTest::newRow("below the LCD") << QRect(QPoint(12 + 19 * 4, 200), eight) << 8 << 4 << 5;
    QTest::newRow("left and below") << QRect(QPoint(-200, 200), eight) << 8 << 4 << 1;
    QTest::newRow("right, pulled back") << QRect(QPoint(500, 20), eight) << 8 << 1 << 13;
}

void TestPanelDisplay::snap()
{
    QFETCH(QRect, bounds);
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(int, column);
    QCOMPARE(TPanelGeometry().SnapCell(bounds, columns), (TPanelCell{row, column}));
}

void TestPanelDisplay::fixedAndInsertCells()
{
    const TPanelGeometry geometry;
    THMIWidgetText text;
    text.SetRow(3);
    text.SetColumn(7);
    // Column 11 starts at 12 + 10 * 19 = 202, so x 200 is where a field with a border of 2 sits on
    // it.
    const QRect far(QPoint(200, 12), TFieldGeometry(6).Size());
    QCOMPARE(PanelFieldEdits::SnapCell(geometry, text, far, 6), (TPanelCell{1, 11}));
    // A fixed field answers with its own row and column, whatever the bounds say.
    text.SetFixedPosition(true);
    QCOMPARE(PanelFieldEdits::SnapCell(geometry, text, far, 6), (TPanelCell{3, 7}));
    const QSize size = TFieldGeometry(20).Size();
    // The point lies in row 1, but an on/off field goes to column 1 of the last row regardless.
    QCOMPARE(PanelFieldEdits::InsertCell(geometry, QLatin1String(THMIWidgetOnOff::ClassName), QPoint(50, 20), size, 20),
             (TPanelCell{4, 1}));
    QCOMPARE(PanelFieldEdits::InsertCell(geometry, QLatin1String(THMIWidgetText::ClassName),
                                         geometry.CellRect(2, 5).topLeft(), TFieldGeometry(6).Size(), 6),
             (TPanelCell{2, 5}));
}

void TestPanelDisplay::helpAddresses_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("page");
    const QString folder = QStringLiteral("/help/pt/k7_help/ihm/Programa__o_de_Telas");
    QTest::newRow("text") << "THMIWidgetText" << folder + "/Campo_Field.htm";
    QTest::newRow("bar graph") << "THMIWidgetBargraph" << folder + "/Campo_Bargraph.htm";
    QTest::newRow("selector") << "THMIWidgetSelector" << folder + "/Campo_Seletora.htm";
    QTest::newRow("strings") << "THMIWidgetStrings" << folder + "/Campo_Strings.htm";
    QTest::newRow("on/off") << "THMIWidgetOnOff" << folder + "/Campo_Liga_Desliga.htm";
    QTest::newRow("animation") << "THMIWidgetAnimation" << folder + "/Campo_Animation.htm";
    QTest::newRow("no field") << QString() << QStringLiteral("/help/pt/k7_help/k7_help.htm#ihm/config_hardware.htm");
}

void TestPanelDisplay::helpAddresses()
{
    QFETCH(QString, className);
    QFETCH(QString, page);
    const QString program = QStringLiteral("/opt/k7");
    // The empty class name yields a null pointer. Address must accept it and give the general
    // page, while KindAddress is compared only for a real field.
    std::unique_ptr<THMIWidget> widget = CreateHMIWidget(className);
    QCOMPARE(PanelHelp::Address(program, widget.get()), QStringLiteral("file:///opt/k7") + page);
    if (widget)
        QCOMPARE(PanelHelp::KindAddress(program, className), QStringLiteral("file:///opt/k7") + page);
}

void TestPanelDisplay::scrollBar()
{
    TPanelScrollBar bar;
    // The arguments are the display's width and the width available, and the result tells whether
    // anything changed. Here 781 - 500 = 281 pixels do not fit; Maximum is larger than that.
    QVERIFY(bar.Refresh(781, 500));
    QVERIFY(bar.Visible);
    QCOMPARE(bar.Maximum, 426);
    QCOMPARE(bar.PageSize, 85);
    QCOMPARE(bar.Position, 0);
    // Position is a plain field that the next Refresh brings back into range; DisplayLeft is its
    // negative.
    bar.Position = 400;
    QCOMPARE(bar.DisplayLeft(), -400);
    // A wider area: the maximum shrinks and the position follows it.
    QVERIFY(bar.Refresh(781, 700));
    QCOMPARE(bar.Maximum, 176);
    QCOMPARE(bar.Position, 176);
    QVERIFY(!bar.Refresh(781, 700));
    // Wide enough: hidden and reset, the display back at the left edge.
    bar.Refresh(781, 781);
    QVERIFY(!bar.Visible);
    QCOMPARE(bar.DisplayLeft(), 0);
    QCOMPARE((std::tuple{bar.Position, bar.PageSize, bar.Maximum}), (std::tuple{0, 0, 100}));
}

void TestPanelDisplay::pasteDecisions()
{
    TFakePanelServices services;
    THMIScreens screens;
    TFakeDisplay display(4, 20);
    screens.SetDisplay(&display);
    THMIScreen *screen = screens.Add();
    // Attaching comes first, so that the pasted field has a control at once, as checked below.
    screen->VisualAttach(&display);

    THMIWidgetBargraph bar;
    bar.SetVariable(QStringLiteral("LEVEL"));
    // The record to paste is a field's own XML, written under a data element and parsed again.
    const QByteArray field = K7Test::ElementText(u"data", bar);
    const TXmlRecord data = FieldRecord(field);
    // Column comes before row here: 4, 3 ends as row 3, column 4 and overrides the row 1 stored in
    // the XML.
    const PanelFieldEdits::TPasteOutcome pasted = PanelFieldEdits::Paste(*screen, data, 4, 3);
    QCOMPARE(pasted.Result, PanelFieldEdits::TPasteResult::Pasted);
    QCOMPARE(pasted.Widget->ClassToString(), QStringLiteral("THMIWidgetBargraph"));
    QCOMPARE(pasted.Widget->Variable(), QStringLiteral("LEVEL"));
    QCOMPARE((TPanelCell{pasted.Widget->Row(), pasted.Widget->Column()}), (TPanelCell{3, 4}));
    QVERIFY(pasted.Widget->Marked());
    QVERIFY(pasted.Widget->Control());

    // No type, or a type that is no field kind: nothing, silently.
    QCOMPARE(PanelFieldEdits::Paste(*screen, FieldRecord("<data/>"), 1, 1).Result,
             PanelFieldEdits::TPasteResult::Ignored);
    QCOMPARE(PanelFieldEdits::Paste(*screen, FieldRecord("<data><type>TButton</type></data>"), 1, 1).Result,
             PanelFieldEdits::TPasteResult::Ignored);

    // A damaged field adds nothing and says why.
    const TXmlRecord damaged = FieldRecord(QByteArray(field).replace("<row>1</row>", "<row>two</row>"));
    // This relies on a new field being written with row 1. Otherwise the replacement finds nothing
    // and the paste succeeds.
    const PanelFieldEdits::TPasteOutcome failed = PanelFieldEdits::Paste(*screen, damaged, 1, 1);
    QCOMPARE(failed.Result, PanelFieldEdits::TPasteResult::Failed);
    QVERIFY(!failed.Message.isEmpty());
    QCOMPARE(screen->WidgetCount(), 1);

    // At the limit even the data that was pasted above is refused, now with a message.
    while (screen->WidgetCount() < PanelFieldEdits::MaxWidgets)
        screen->AddWidget(QLatin1String(THMIWidgetText::ClassName));
    const PanelFieldEdits::TPasteOutcome full = PanelFieldEdits::Paste(*screen, data, 1, 1);
    QCOMPARE(full.Result, PanelFieldEdits::TPasteResult::Full);
    QCOMPARE(full.Message, QStringLiteral("Up to 15 controls per screen are allowed"));
    QCOMPARE(screen->WidgetCount(), 15);
    // The display was declared after the screens and is destroyed before them, so the controls are
    // dropped while it still exists.
    screen->HideWidgets();
}

// A core application is enough, since QRect, QPoint and QSize belong to Qt Core. The moc include
// is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPanelDisplay)
#include "tst_paneldisplay.moc"
