// Rung layout and geometry with deterministic text metrics: zoom metrics,
// cell widths, placement of series and branches, rung heights, box sizes,
// rectangles, and damaged rungs that must lay out in bounded time.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/layout/LadderGrid.h"
#include "ladder/layout/LadderLayout.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/rungs/Rung.h"
#include "model/archive/SaveState.h"
#include "support/LadderBuild.h"
#include "support/LadderTextStub.h"

#include <QtTest>

using namespace K7Test;

namespace {

// A layout at zoom 70 over the stub metrics.
struct TLayoutFixture {
    // Declaration order matters here: layout is constructed from text and operands, and members
    // are initialised from top to bottom, so both must stay above it. A test can still change text
    // afterwards, as some do with CharWidth, provided it happens before anything is measured.
    TLadderTextStub text;
    TPlainOperands operands;
    TLadderLayout layout{text, operands};
    TRung rung;
    // LayOut writes its results here, so a test reads rectangles and Lastx from it after calling
    // LayOut, not before.
    TRungGeometry geometry;

    // Like a rung read from a document: widths are measured first.
    TLayoutFixture() { rung.FMustRefreshBlocksWidth = true; }
    TLadderBlocks &Blocks() { return rung.LadderBlocks; }
    // Widths, positions and rectangles as a drawing pass at row 0 makes them.
    bool LayOut()
    {
        // The steps build on one another: block widths first, then the rows taken by comment and
        // label, then the cells, and the pixel rectangles last, because they follow from both the
        // cells and the row where the elements start.
        layout.PrepareRung(rung, geometry);
        layout.MeasureCommentAndLabel(rung, 0, geometry);
        // The result is kept until the end instead of returning early, so rectangles are also
        // computed for a rung whose blocks could not all be placed. The damaged rungs below go
        // through that path.
        const bool complete = layout.ValidateBlocksPositions(rung, false);
        layout.CalcBlockRects(rung, TLadderLayout::FirstElementRow(rung, 0), geometry);
        return complete;
    }
};

// Adds a box with pins I0, I1 and so on, then Q0, Q1 and so on, inputs ahead of outputs in the
// list. The names and operands are short enough to keep one column per side and a body of 4, which
// boxSize counts on.
TLadderFunctionBlock *AddBox(TLadderBlocks &blocks, int inputs, int outputs)
{
    auto *box = static_cast<TLadderFunctionBlock *>(blocks.Add(lbsFunctionBlock));
    box->Name = "TON";
    box->InstanceName = "T1";
    for (int i = 0; i < inputs; ++i)
        box->Connectors.Add(QString("I%1").arg(i), "In", dirIn);
    for (int i = 0; i < outputs; ++i)
        box->Connectors.Add(QString("Q%1").arg(i), "Out", dirOut);
    return box;
}

// Column and row as one value, so a single comparison covers both and a failure prints both.
QPoint Cell(const TLadderBlock *block)
{
    return {block->x, block->y};
}

} // namespace

// QtTest runs a slot ending in _data first and then the slot of the same name once for every row
// it added. Each test builds its own fixture, so no rung or scroll position carries over from one
// row to the next.
class TstLayout : public QObject {
    Q_OBJECT

private slots:
    void zoomMetrics_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("stepx");
        QTest::addColumn<int>("stepy");
        QTest::addColumn<int>("fontSize");
        // Columns are zoom, Stepx, Stepy and font size. Stepx is zoom · 3 / 5 and Stepy is zoom /
        // 2 rounded down: 175 gives 105 and 87. The font size follows no such formula, as 100 and
        // 110 share 10. The last two rows, 24 and 0, are not supported zooms and fall back to the
        // values of 70.
        const int rows[][4] = {{25, 15, 12, 2},   {40, 24, 20, 5},    {50, 30, 25, 6},     {60, 36, 30, 7},
                               {70, 42, 35, 7},   {80, 48, 40, 8},    {90, 54, 45, 8},     {100, 60, 50, 10},
                               {110, 66, 55, 10}, {120, 72, 60, 11},  {130, 78, 65, 12},   {140, 84, 70, 13},
                               {150, 90, 75, 14}, {175, 105, 87, 18}, {200, 120, 100, 20}, {24, 42, 35, 7},
                               {0, 42, 35, 7}};
        for (const auto &r : rows)
            QTest::addRow("zoom %d", r[0]) << r[0] << r[1] << r[2] << r[3];
    }
    void zoomMetrics()
    {
        QFETCH(int, zoom);
        TLadderTextStub text;
        // Metrics need a zoom and a text measurer but no layout object, so they can be checked on
        // their own.
        const TLadderMetrics m = TLadderMetrics::ForZoom(zoom, text);
        QFETCH(int, stepx);
        QFETCH(int, stepy);
        QFETCH(int, fontSize);
        QCOMPARE(m.Stepx, stepx);
        QCOMPARE(m.Stepy, stepy);
        QCOMPARE(m.FontSize, fontSize);
    }

    void zoom70CheckValues()
    {
        TLayoutFixture f;
        f.layout.LoadCoordinates(70);
        const TLadderMetrics &m = f.layout.Metrics();
        QCOMPARE(f.layout.InitialPowerx, 84);
        QCOMPARE(m.ContactWidth, 12);
        QCOMPARE(m.ContactHeight, 11);
        QCOMPARE(m.CoilWidth, 21);
        QCOMPARE(m.NodeRadius, 3);
        QCOMPARE(m.CursorThickness, 4);
        QCOMPARE(m.PinLength, 10);
        QCOMPARE(m.BoxTopOffset, 17);
        // "(CALL)" measured one point larger: 6 characters + 1.
        QCOMPARE(m.CallWidth, 37);
        // Scrolling by 3 columns moves everything 3 · 42 = 126 pixels to the left. InitialPowerx
        // already contains the shift, 84 - 126 = -42, while Offx holds the shift alone.
        f.layout.SetHScrollPos(3);
        QCOMPARE(f.layout.InitialPowerx, 84 - 126);
        QCOMPARE(f.layout.Offx, -126);
    }

    // The rows fit 1 + (pixels + 12) / 42 in whole numbers: 29 gives 41 / 42 and stays at 1, 30
    // gives 42 / 42 and becomes 2, 72 gives 84 / 42 and becomes 3.
    void cellWidth_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("columns");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("threshold") << 29 << 1;
        QTest::newRow("past threshold") << 30 << 2;
        QTest::newRow("one column") << 42 << 2;
        QTest::newRow("72") << 72 << 3;
    }
    void cellWidth()
    {
        QFETCH(int, pixels);
        QFETCH(int, columns);
        TLayoutFixture f;
        // With one pixel per character the length of the operand is its width in pixels, so the
        // same number can be put to Columns directly and to a contact through RefreshBlockWidth.
        f.text.CharWidth = 1;
        QCOMPARE(f.layout.Metrics().Columns(pixels), columns);
        TLadderContact *contact = AddContact(f.Blocks(), QString(pixels, 'x'));
        f.layout.RefreshBlockWidth(*contact);
        // An empty operand shows "????", four pixels here: one column.
        QCOMPARE(contact->Width, columns);
    }

    // The coil stands in column 12 unless the contact reaches it. A contact starts in column 1, so
    // 11 columns end in column 11 and leave the coil alone, while 12 columns fill column 12 and
    // move the coil to 13.
    void contactAndCoil_data()
    {
        QTest::addColumn<int>("contactColumns");
        QTest::addColumn<int>("coilColumn");
        QTest::newRow("short contact") << 1 << 12;
        QTest::newRow("contact up to the coil column") << 11 << 12;
        QTest::newRow("long contact pushes the coil") << 12 << 13;
    }
    void contactAndCoil()
    {
        QFETCH(int, contactColumns);
        QFETCH(int, coilColumn);
        TLayoutFixture f;
        f.text.CharWidth = 1;
        // n columns wide: (n - 1)·Stepx + 1 pixels.
        TLadderContact *contact = AddContact(f.Blocks(), QString((contactColumns - 1) * 42 + 1, 'x'));
        TLadderCoil *coil = AddCoil(f.Blocks(), "Q");
        LinkSeries(contact, coil);
        QVERIFY(f.LayOut());
        QCOMPARE(contact->Width, contactColumns);
        QCOMPARE(Cell(contact), QPoint(1, 0));
        QCOMPARE(Cell(coil), QPoint(coilColumn, 0));
        QCOMPARE(f.rung.Height, 1);
        // Symbols centred in their cell on the row line (row 0 at y 35).
        QCOMPARE(f.geometry.DrawRect(contact), Edges(84 + 42 + 15, 35 - 5, 84 + 42 + 15 + 12, 35 + 5));
        // The connection rectangle begins at the left edge of the cell, is one column wide and has
        // no height: it lies on the line of row 0, at y 35.
        QCOMPARE(f.geometry.ConnectionRect(coil), QRect(84 + coilColumn * 42, 35, 42, 0));
    }

    // Lastx lies one column past the end of the coil. A coil in column 12 that is one column wide
    // ends at 13, hence 14 · 42. LongOutput has 10 characters of 6 pixels; 60 pixels need two
    // columns, which adds another 42.
    void endMark_data()
    {
        QTest::addColumn<QString>("coilOperand");
        QTest::addColumn<int>("lastx");
        QTest::newRow("coil of one column") << "Q" << 84 + 14 * 42;
        QTest::newRow("wide coil") << "LongOutput" << 84 + 14 * 42 + 42;
    }
    void endMark()
    {
        QFETCH(QString, coilOperand);
        TLayoutFixture f;
        TLadderContact *contact = AddContact(f.Blocks(), "A");
        LinkSeries(contact, AddCoil(f.Blocks(), coilOperand));
        QVERIFY(f.LayOut());
        QFETCH(int, lastx);
        QCOMPARE(f.geometry.Lastx(), lastx);
    }

    // The smallest branch: D starts and joins around A alone. It takes the same column one row
    // lower, so the rung grows to two rows and the coil keeps its place.
    void branchUnderContact()
    {
        TLayoutFixture f;
        TLadderContact *a = AddContact(f.Blocks(), "A");
        TLadderCoil *coil = AddCoil(f.Blocks(), "Q");
        TLadderContact *d = AddContact(f.Blocks(), "D");
        LinkSeries(a, coil);
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
        QVERIFY(f.LayOut());
        QCOMPARE(Cell(a), QPoint(1, 0));
        QCOMPARE(Cell(d), QPoint(1, 1));
        QCOMPARE(Cell(coil), QPoint(12, 0));
        QCOMPARE(f.rung.Height, 2);
    }

    void branchAcrossTwoContacts()
    {
        // A - B - coil, D in parallel with A and B: D goes under A, below
        // the lowest element between them.
        TLayoutFixture f;
        TLadderContact *a = AddContact(f.Blocks(), "A");
        TLadderContact *b = AddContact(f.Blocks(), "B");
        TLadderCoil *coil = AddCoil(f.Blocks(), "Q");
        TLadderContact *d = AddContact(f.Blocks(), "D");
        LinkSeries(a, b);
        LinkSeries(b, coil);
        LinkBranchStart(a, d);
        // The start is tied to A but the join to B, so D spans both contacts. It still goes in the
        // column where the branch starts, not where it ends.
        LinkBranchJoin(b, d);
        QVERIFY(f.LayOut());
        QCOMPARE(Cell(b), QPoint(2, 0));
        QCOMPARE(Cell(d), QPoint(1, 1));
    }

    // A node that opens a branch keeps cell (1, 1) in the placement but is drawn at the right end
    // of that cell. Placement and drawing are therefore checked separately.
    void openBranchNodeIsShifted()
    {
        TLayoutFixture f;
        TLadderContact *a = AddContact(f.Blocks(), "A");
        TLadderCoil *coil = AddCoil(f.Blocks(), "Q");
        TLadderBlock *node = f.Blocks().Add(lbsNode);
        node->Width = 1;
        LinkSeries(a, coil);
        LinkBranchStart(a, node);
        QVERIFY(f.LayOut());
        QCOMPARE(Cell(node), QPoint(1, 1));
        QVERIFY(TLadderLayout::OpensBranch(*node));
        QCOMPARE(f.geometry.ConnectionRect(node).x(), 84 + 2 * 42);
        // The node is a square of twice the NodeRadius of 3. Its right edge is at 84 + 2 · 42 =
        // 168 and it is centred on the line of row 1, at y 70.
        QCOMPARE(f.geometry.DrawRect(node), QRect(84 + 2 * 42 - 6, 2 * 35 - 3, 6, 6));

        // A node closing a series run of its branch stays in its cell.
        TLadderContact *c = AddContact(f.Blocks(), "C");
        LinkBranchStart(a, c);
        LinkSeries(c, node);
        // The first pass left the positions valid, and changing links does not go through a width
        // change that would mark them stale. They have to be invalidated by hand before the rung
        // is placed again.
        f.rung.InvalidateBlocksPositions();
        QVERIFY(f.LayOut());
        QCOMPARE(Cell(c), QPoint(1, 1));
        QCOMPARE(Cell(node), QPoint(2, 1));
        QVERIFY(!TLadderLayout::OpensBranch(*node));
        // The same x as before, reached differently: the node now stands in column 2 and is not
        // shifted, where earlier it stood in column 1 and was.
        QCOMPARE(f.geometry.ConnectionRect(node).x(), 84 + 2 * 42);
    }

    // Height is one row for the elements, plus the comment rows, plus one for a label, plus a free
    // row when comment and label are both present: 1 + 2 + 1 + 1 = 5 in the last case.
    void rungHeight_data()
    {
        QTest::addColumn<int>("commentLines");
        QTest::addColumn<bool>("label");
        QTest::addColumn<int>("commentRows");
        QTest::addColumn<int>("height");
        QTest::newRow("bare") << 0 << false << 0 << 1;
        QTest::newRow("label") << 0 << true << 0 << 1 + 1;
        // Five lines of 11 pixels + one more: 66 pixels, two rows.
        QTest::newRow("two-row comment") << 5 << false << 2 << 1 + 2;
        QTest::newRow("two-row comment and label") << 5 << true << 2 << 1 + 2 + 1 + 1;
    }
    void rungHeight()
    {
        QFETCH(int, commentLines);
        QFETCH(bool, label);
        TLayoutFixture f;
        LinkSeries(AddContact(f.Blocks(), "A"), AddCoil(f.Blocks(), "Q"));
        // The second line is left empty, so measuring also meets a comment line without text.
        for (int i = 0; i < commentLines; ++i)
            f.rung.FComment << (i == 1 ? QString() : QString("line %1").arg(i));
        if (label)
            f.rung.FLabelName = "L1";
        QVERIFY(f.LayOut());
        QFETCH(int, commentRows);
        QCOMPARE(f.rung.FCommentHeight, commentRows);
        QFETCH(int, height);
        QCOMPARE(f.rung.Height, height);
        if (label) {
            // The label row follows the comment rows and one free row.
            const int row = commentLines ? 2 + 1 : 0;
            // The label starts half a column right of InitialPowerx and is 4 columns wide: x from
            // 105 to 273. Its top is 10 pixels into its row, so at 10 without a comment and at 3 ·
            // 35 + 10 = 115 below the two-row comment.
            QCOMPARE(f.geometry.LabelRect(), Edges(84 + 21, row * 35 + 10, 84 + 21 + 4 * 42, row * 35 + 10 + 11 + 8));
        }
    }

    // n is the larger of the two pin counts, not their sum. Four inputs and two outputs give n =
    // 4, raised to 5: (29 + 131) / 35 = 4 rows. No pins count as a multiple of 4 too, so n becomes
    // 1 and the box keeps one row.
    void boxSize_data()
    {
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("rows");
        // (29 + 3·n·35/4) / 35, n raised by one when a multiple of 4.
        QTest::newRow("no pins") << 0 << 0 << 1;
        QTest::newRow("two inputs, one output") << 2 << 1 << 2;
        QTest::newRow("three outputs") << 1 << 3 << 3;
        QTest::newRow("four inputs") << 4 << 2 << 4;
    }
    void boxSize()
    {
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        TLayoutFixture f;
        TLadderFunctionBlock *box = AddBox(f.Blocks(), inputs, outputs);
        box->Height = 0; // as the example generator wrote boxes
        TLadderContact *a = AddContact(f.Blocks(), "A");
        LinkSeries(a, box);
        QVERIFY(f.LayOut());
        QFETCH(int, rows);
        QCOMPARE(box->Height, rows);
        QCOMPARE(f.rung.Height, rows);
        // "In" / "Out" (12 / 18 pixels) + the 10-pixel pin: one column each;
        // "TON" is short: a body of 4.
        QCOMPARE(box->Connectors.FLeftParamsWidth, 1);
        // This holds for the row without pins as well: a side takes its one column even when it is
        // empty.
        QCOMPARE(box->Connectors.FRightParamsWidth, 1);
        QCOMPARE(box->Width, 6);
        QCOMPARE(Cell(box), QPoint(2, 0));
        // The body starts one column right of the cell, past the left parameters, and is drawn two
        // columns wide. Its top is BoxTopOffset, 17 pixels, above the line of row 0; with two rows
        // its bottom is at 3 · 35 = 105.
        QCOMPARE(f.geometry.DrawRect(box), Edges(84 + 3 * 42, 35 - 17, 84 + 3 * 42 + 2 * 42, (rows + 1) * 35));
    }

    // Each expected width is written as left parameters + right parameters + body, which shows the
    // part a long text affects: operands widen their side, while instance and parameter names
    // widen the body from 4 to 6.
    void boxWidth_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::newRow("short") << "T1"
                               << "IN"
                               << "A" << 1 << 1 + 1 + 4;
        // 12 pixels of name + 12 reach 2·Stepx at 72 pixels.
        QTest::newRow("long instance name") << "Timer1234567"
                                            << "IN"
                                            << "A" << 1 << 1 + 1 + 6;
        // Nine characters of 6 pixels are 54, more than the 42 of a column. The name is written
        // inside the body, so the left side stays at one column.
        QTest::newRow("parameter name wider than a column") << "T1"
                                                            << "LONGPARAM"
                                                            << "A" << 1 << 1 + 1 + 6;
        // 60 + 10 pixels: one column, 28 more than 42 (not past 29).
        QTest::newRow("long operand") << "T1"
                                      << "IN"
                                      << "OperandTen" << 2 << 2 + 1 + 4;
    }
    void boxWidth()
    {
        QFETCH(QString, instance);
        QFETCH(QString, parameter);
        QFETCH(QString, operand);
        TLayoutFixture f;
        auto *box = static_cast<TLadderFunctionBlock *>(f.Blocks().Add(lbsFunctionBlock));
        box->Name = "TON";
        box->InstanceName = instance;
        box->Connectors.Add(parameter, operand, dirIn);
        box->Connectors.Add("Q", "B", dirOut);
        f.layout.RefreshBlockWidth(*box);
        QFETCH(int, left);
        QCOMPARE(box->Connectors.FLeftParamsWidth, left);
        QFETCH(int, width);
        QCOMPARE(box->Width, width);
    }

    // Covers a rung that was already laid out: measuring again must notice that a width differs
    // and withdraw the old positions, or the coil would stay where the shorter contact allowed it.
    void changedWidthMarksRungNotLaidOut()
    {
        TLayoutFixture f;
        TLadderContact *a = AddContact(f.Blocks(), "A");
        LinkSeries(a, AddCoil(f.Blocks(), "Q"));
        QVERIFY(f.LayOut());
        a->Variable = "AVeryLongOperandName";
        f.rung.FMustRefreshBlocksWidth = true;
        // PrepareRung runs alone here so that the state between measuring and placing can be seen:
        // the refresh request is used up and the positions are no longer valid.
        f.layout.PrepareRung(f.rung);
        QVERIFY(!f.rung.FMustRefreshBlocksWidth);
        QVERIFY(!f.rung.BlocksPositionsAreAllValid());
        QVERIFY(f.LayOut());
        // Twenty characters of 6 pixels are 120 pixels, which need 4 columns.
        QCOMPARE(a->Width, 4);
    }

    void damagedRungsLayOutInBoundedTime_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("series cycle") << 0;
        QTest::newRow("branch cycle") << 1;
        QTest::newRow("branch hanging from nowhere") << 2;
    }
    void damagedRungsLayOutInBoundedTime()
    {
        QFETCH(int, shape);
        TLayoutFixture f;
        TLadderContact *a = AddContact(f.Blocks(), "A");
        TLadderContact *b = AddContact(f.Blocks(), "B");
        TLadderContact *c = AddContact(f.Blocks(), "C");
        // In the series cycle every contact has a left neighbour, so there is no element to start
        // placing from. The branch cycle lets B and C each hang from the other.
        if (shape == 0) {
            LinkSeries(a, b);
            LinkSeries(b, c);
            LinkSeries(c, a);
        } else if (shape == 1) {
            LinkSeries(a, b);
            LinkBranchStart(b, c);
            LinkBranchStart(c, b);
            LinkBranchJoin(c, a);
        } else {
            LinkSeries(a, b);
            c->FLeftFromBlock = b; // b does not know c: c belongs nowhere
        }
        // Returns: a rung the rules never build is laid out as far as it
        // goes, and says so.
        const bool complete = f.LayOut();
        // The series cycle must report an incomplete layout. For the other two shapes either
        // answer passes, and what counts is that the call returns and leaves a height of at least
        // one row.
        QCOMPARE(complete, shape == 0 ? false : complete);
        QVERIFY(f.rung.Height >= 1);
    }

    void hugeWidthsAreClampedWhenRead()
    {
        // 2147483647 is the largest 32-bit signed integer, so adding even one column to it would
        // overflow. The limits therefore have to be applied while reading, before any layout sums
        // widths or heights.
        const QByteArray text = "<rung><comment/><label/><height>2147483647</height><blocks>"
                                "<block><id>0</id><height>2147483647</height><width>2147483647</width>"
                                "<style>5</style><right_to>1</right_to></block>"
                                "<block><id>1</id><height>1</height><width>2147483647</width>"
                                "<style>0</style><variable>A</variable><left_from>0</left_from></block>"
                                "</blocks></rung>";
        TLayoutFixture f;
        TSaveState context;
        QVERIFY(ReadRungText(text, f.rung, context));
        QCOMPARE(f.Blocks().Count(), 2);
        for (const TLadderBlock *block : f.Blocks()) {
            QVERIFY(block->Width <= MaxBlockColumns);
            QVERIFY(block->Height <= MaxBlockRows);
        }
        f.LayOut();
        // A sum of widths that had wrapped round would show up as a negative end position.
        QVERIFY(f.geometry.Lastx() > 0);
        QVERIFY(f.rung.Height <= 2 * MaxBlockRows);
    }
};

// No GUI application is needed, since text is measured by the stub and nothing is drawn.
QTEST_GUILESS_MAIN(TstLayout)
#include "tst_layout.moc"
