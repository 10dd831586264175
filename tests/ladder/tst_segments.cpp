// Ladder segments: runs of elements in series between branch points, their
// neighbours, placement and the parallel rules.

#include "ladder/elements/CursorLadder.h"
#include "ladder/segments/LadderSegments.h"
#include "ladder/segments/ParallelRules.h"
#include "support/LadderBuild.h"

#include <QtTest>

using namespace K7Test;

namespace {

// A - B - coil C, with D in parallel with A.
struct TBranchRung {
    // Members are initialised in the order they are declared, so blocks must stay first: the
    // contacts and the coil are added to it. A, B, C, D is also the order in which the blocks
    // enter the list.
    TLadderBlocks blocks;
    TLadderContact *a = AddContact(blocks, "A");
    TLadderContact *b = AddContact(blocks, "B");
    TLadderCoil *c = AddCoil(blocks, "C");
    TLadderContact *d = AddContact(blocks, "D");
    TBranchRung()
    {
        LinkSeries(a, b);
        LinkSeries(b, c);
        // D starts at A's left and joins at A's right. The join falls between A and B, so A and B
        // are in series but not in one segment.
        LinkBranchStart(a, d);
        LinkBranchJoin(a, d);
    }
};

// Turns each segment into the list of its variables, so a whole parse can be compared at once. The
// cast is unchecked: use it only where each block is a TLadderSimpleBlock, such as a contact or a
// coil.
QList<QStringList> SegmentTexts(const TLadderSegments &segments)
{
    QList<QStringList> texts;
    for (int i = 0; i < segments.Count(); ++i) {
        QStringList segment;
        for (int j = 0; j < segments.Items(i)->Count(); ++j)
            segment << static_cast<TLadderSimpleBlock *>(segments.Items(i)->Items(j))->Variable;
        texts << segment;
    }
    return texts;
}

} // namespace

// The class has no fields; each test builds its own blocks and segments, so the tests don't depend
// on their order.
class TstSegments : public QObject {
    Q_OBJECT

private slots:
    void parseSplitsAtBranchPoints()
    {
        TBranchRung rung;
        TLadderSegments segments;
        segments.Parse(rung.blocks);
        // The join after A ends the first run. Nothing branches between B and C, so they stay
        // together, and D is a run of its own. The order of the segments is compared too.
        QCOMPARE(SegmentTexts(segments), QList<QStringList>({{"A"}, {"B", "C"}, {"D"}}));
        TLadderSegment *first = segments.GetSegment(rung.a);
        TLadderSegment *wire = segments.GetSegment(rung.c);
        TLadderSegment *branch = segments.GetSegment(rung.d);
        QVERIFY(first->IsFirstSegment());
        QVERIFY(!branch->IsFirstSegment());
        QCOMPARE(segments.GetRightSeries(first), wire);
        QCOMPARE(segments.GetLeftSeries(wire), first);
        QCOMPARE(segments.GetLeftTopParallel(branch), first);
        QCOMPARE(segments.GetRightTopParallel(branch), first);
        QCOMPARE(segments.GetLeftTopBranchParallel(branch), first);
        // B and C have no branch beside them, so there is no parallel to find, yet the segment to
        // their left is still A.
        QCOMPARE(segments.GetLeftTopBranchParallel(wire), nullptr);
        QCOMPARE(segments.GetLeftBranchSegment(wire), first);
        QVERIFY(segments.HasAnyParallel(first));
        QVERIFY(!segments.HasAnyParallel(wire));
        QCOMPARE(segments.GetSegment(nullptr), nullptr);
    }

    void openBranch()
    {
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *d = AddContact(blocks, "D");
        // The branch ends in a bare node that isn't joined to A's right side. D and the node form
        // one segment, which with A makes two.
        TLadderBlock *node = blocks.Add(lbsNode);
        LinkBranchStart(a, d);
        LinkSeries(d, node);
        TLadderSegments segments;
        segments.Parse(blocks);
        QCOMPARE(segments.Count(), 2);
        QVERIFY(segments.GetSegment(node)->IsParallelOpened());
        QVERIFY(!segments.GetSegment(a)->IsParallelOpened());
    }

    void coilGoesToCoilColumn_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("column");
        // A coil goes to column 12, or further right if its wire reaches beyond that. With start
        // 3, A stands in column 2 and C still goes to 12; with start 13, A takes column 12 itself
        // and C moves on to 13.
        QTest::newRow("short wire") << 3 << 12;
        QTest::newRow("long wire") << 13 << 13;
    }
    void coilGoesToCoilColumn()
    {
        QFETCH(int, start);
        QFETCH(int, column);
        TLadderBlocks blocks;
        auto *a = AddContact(blocks, "A");
        auto *c = AddCoil(blocks, "C");
        LinkSeries(a, c);
        TLadderSegment segment;
        segment.Parse(a);
        segment.SetPosition({start - 1, 2});
        QCOMPARE(a->x, start - 1);
        QCOMPARE(c->x, column);
        QCOMPARE(c->y, 2);
        QVERIFY(segment.IsPositioned());
    }

    void rightConnectionPoint()
    {
        TBranchRung rung;
        TLadderSegment first;
        first.Parse(rung.a);
        rung.a->x = 0;
        rung.a->y = 0;
        // The point depends on each parallel run, so one unplaced run gives (-1, -1) even though A
        // has its position.
        QCOMPARE(first.RightConnectionPoint(), QPoint(-1, -1)); // D not placed
        rung.d->x = 0;
        rung.d->y = 1;
        rung.d->Width = 3;
        // The widest run decides the column: D starts at 0 and is 3 wide, so 0 + 3 = 3. The row
        // stays A's own, 0.
        QCOMPARE(first.RightConnectionPoint(), QPoint(3, 0));
    }

    void currentSegmentOfCursor()
    {
        TBranchRung rung;
        TLadderSegments segments;
        segments.Parse(rung.blocks);
        TCursorLadder cursor;
        cursor.FLeftLadderBlock = rung.b;
        cursor.FRightLadderBlock = rung.c;
        QCOMPARE(segments.GetCurrentSegment(cursor), segments.GetSegment(rung.b));
        // After A's join node the cursor stands in B's run.
        cursor.FLeftLadderBlock = rung.a;
        cursor.FRightLadderBlock = rung.b;
        cursor.FBeforeNode = false;
        QCOMPARE(segments.GetCurrentSegment(cursor), segments.GetSegment(rung.b));
        cursor.FBeforeNode = true;
        QCOMPARE(segments.GetCurrentSegment(cursor), segments.GetSegment(rung.a));
        // At the left rail before A's branch start.
        cursor.FLeftLadderBlock = nullptr;
        cursor.FRightLadderBlock = rung.a;
        // FBeforeNode is still true here. With nothing to the left, the position could belong to A
        // or D, so there is no segment until FLadderBlock names one.
        QCOMPARE(segments.GetCurrentSegment(cursor), nullptr);
        cursor.FLadderBlock = rung.d;
        QCOMPARE(segments.GetCurrentSegment(cursor), segments.GetSegment(rung.d));
    }

    void bottomMostBlockInside()
    {
        TBranchRung rung;
        // Column and row of each block, in the sequence of the order array below.
        const int rows[][2] = {{0, 0}, {1, 0}, {12, 0}, {0, 1}};
        TLadderBlock *order[] = {rung.a, rung.b, rung.c, rung.d};
        for (int i = 0; i < 4; ++i) {
            order[i]->x = rows[i][0];
            order[i]->y = rows[i][1];
        }
        TLadderSegments segments;
        segments.Parse(rung.blocks);
        // A new branch from A's left to B's right goes below D.
        TLadderBlocks extra;
        auto *e = AddContact(extra, "E");
        TLadderSegment branch;
        branch.Parse(e);
        // The new branch would span columns 0 to 1. D lies in column 0, row 1, so it is the lowest
        // block in the way. E has its own list and isn't part of the rung searched.
        QCOMPARE(segments.GetBottomMostBlockInside(rung.blocks, &branch, rung.b, rung.a), rung.d);
        // Column -1 marks D as not placed, and its row 1 no longer counts. The blocks left, in row
        // 0, aren't reported.
        rung.d->x = -1;
        QCOMPARE(segments.GetBottomMostBlockInside(rung.blocks, &branch, rung.b, rung.a), nullptr);
    }

    void parallelRules()
    {
        TLadderBlocks blocks;
        QVERIFY(BlockAllowedInParallel(AddContact(blocks, "A", csClosedContact)));
        // The kind of contact matters, not just its style: a closed contact may stand in a
        // parallel, a transition contact may not.
        QVERIFY(!BlockAllowedInParallel(AddContact(blocks, "A", csPositiveTransitionContact)));
        QVERIFY(!BlockAllowedInParallel(AddCoil(blocks, "C")));
        QVERIFY(BlockAllowedInParallel(blocks.Add(lbsNode)));
        QVERIFY(!BlockAllowedInParallel(blocks.Add(lbsFunction)));
        QVERIFY(StyleAllowedInParallel(lbsContact));
        QVERIFY(!StyleAllowedInParallel(lbsContact, csNegativeTransitionContact));
        QVERIFY(!StyleAllowedInParallel(lbsReturn));
        QVERIFY(StyleAllowedInParallel(lbsNode));

        TLadderSegment segment;
        auto *a = AddContact(blocks, "A");
        auto *c = AddCoil(blocks, "C");
        LinkSeries(a, c);
        segment.Parse(a);
        segment.SetPosition({0, 0});
        QVERIFY(!segment.HasNotAllowedParallelBlockAtLeft(a));
        // The answer depends on the block asked about: false at the contact that begins the run,
        // true at the coil that ends it.
        QVERIFY(segment.HasNotAllowedParallelBlockAtLeft(c));
    }
};

QTEST_GUILESS_MAIN(TstSegments)
#include "tst_segments.moc"
