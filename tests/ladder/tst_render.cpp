// The core ladder drawing with the registered fonts: golden pictures of
// the example program offline and online, pixel probes at computed
// coordinates, and the drawing cost following the rungs in view.

#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/pou/POULadder.h"
#include "ladder/render/LadderFonts.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"

#include <QFontInfo>
#include <QMutex>
#include <QtTest>

using namespace K7Test;

namespace {

// Values by operand name; connectors by their parameter name.
struct TTagStub : ILadderTagValues {
    QMap<QString, QString> Values;
    bool ValueText(const TLadderSimpleBlock &block, QString &text) const override
    {
        text = Values.value(block.Variable);
        return Values.contains(block.Variable);
    }
    bool ValueText(const TLadderConnector &connector, QString &text) const override
    {
        text = Values.value(connector.FParamName);
        return Values.contains(connector.FParamName);
    }
};

QColor Pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

TLadderBlock *FindBlock(const TRung &rung, TLadderBlockStyle style)
{
    for (TLadderBlock *block : rung.LadderBlocks)
        if (block->Style() == style)
            return block;
    return nullptr;
}

// The example program at zoom 70 in a 1000 × 700 area.
struct TRenderFixture {
    TExampleLadder example;
    TLadderEditor editor{*example.Program};
    TTagStub tags;
    TRenderFixture()
    {
        editor.SetZoom(70);
        editor.SetWindow(QSize(1000, 700), 0);
    }
    TRung &Rung(int index) const { return *example.Program->Rungs.Items(index); }
    const TRungGeometry &Geometry(const TRung &rung) const { return editor.Geometry(&rung); }
};

} // namespace

class TstRender : public QObject {
    Q_OBJECT

private slots:
    void fontsAreRegistered()
    {
        QVERIFY(RegisterLadderFonts());
        QCOMPARE(QFontInfo(LadderQFont({TLadderFont::Ladder, 7, false})).family(), QString("Tahoma"));
        QCOMPARE(QFontInfo(LadderQFont({TLadderFont::Comment, 7, false})).family(), QString("Liberation Mono"));
        // 7 points at 96 dots per inch.
        QCOMPARE(LadderQFont({TLadderFont::Ladder, 7, false}).pixelSize(), 9);
    }

    void exampleOffline()
    {
        TRenderFixture f;
        f.editor.Paint();
        const QImage &image = f.editor.Picture();
        QCOMPARE(f.editor.View().Rungs.size(), size_t(3));
        const QString differs = CompareGolden(image, "example-offline");
        QVERIFY2(differs.isEmpty(), qPrintable(differs));

        // Probes that do not depend on glyphs.
        const QColor black(Qt::black);
        const QColor white(Qt::white);
        QCOMPARE(Pixel(image, 84, 690), black); // power rail
        QCOMPARE(Pixel(image, 83, 690), black);
        QCOMPARE(Pixel(image, 86, 690), white);
        const TRung &latch = f.Rung(0);
        const TLadderBlock *contact = FindBlock(latch, lbsContact);
        const TRungGeometry &g = f.Geometry(latch);
        const QRect &r = g.DrawRect(contact);
        QCOMPARE(Pixel(image, r.x(), r.y() + 2), black);         // left bar
        QCOMPARE(Pixel(image, RightEdge(r), r.y() + 2), black);  // right bar
        QCOMPARE(Pixel(image, r.x() + 4, r.y() + 2), white);     // open inside
        QCOMPARE(Pixel(image, g.Lastx(), BottomEdge(r)), black); // end mark
        // "Running" takes two columns: the coil at column 12 pushes the end.
        QCOMPARE(g.Lastx(), 84 + 15 * 42);

        // The timer box of the second rung, recomputed from height 0.
        const auto *timer = static_cast<const TLadderComplexBlock *>(FindBlock(f.Rung(1), lbsFunctionBlock));
        QVERIFY(timer->Height >= 2);
        const QRect &box = f.Geometry(f.Rung(1)).DrawRect(timer);
        QCOMPARE(Pixel(image, box.x(), box.y() + box.height() / 2), black);
        QCOMPARE(Pixel(image, RightEdge(box) - 1, box.y() + box.height() / 2), black);
        QCOMPARE(Pixel(image, RightEdge(box), box.y() + box.height() / 2), white);
        // The cursor bar at the start of the current (first) rung.
        const int rowLine = r.y() + r.height() / 2;
        QCOMPARE(Pixel(image, 90, rowLine), QColor(0, 0x80, 0x80));
    }

    void exampleOnline()
    {
        TRenderFixture f;
        f.editor.Paint();
        f.tags.Values = {{"%MX1", "TRUE"}, {"%MX2", "FALSE (f)"}, {"Running", "TRUE"},
                         {"PT", "T#5S"},   {"Q", "FALSE"},        {"IN", "TRUE"}};
        f.editor.Context.Online = true;
        f.editor.Context.Tags = &f.tags;
        QMutex paintLock;
        f.editor.PaintOnline(&paintLock);
        QVERIFY(!f.example.Program->FIsPaintingOnline);
        QVERIFY(paintLock.tryLock());
        paintLock.unlock();
        const QImage &image = f.editor.Picture();
        const QString differs = CompareGolden(image, "example-online");
        QVERIFY2(differs.isEmpty(), qPrintable(differs));

        const QColor green(0, 0x80, 0);
        const TRung &latch = f.Rung(0);
        const TLadderBlock *start = latch.LadderBlocks.Items(0);
        const TLadderBlock *stop = latch.LadderBlocks.Items(1);
        // An open contact on TRUE and a closed contact on FALSE conduct.
        const TRungGeometry &g = f.Geometry(latch);
        QCOMPARE(Pixel(image, g.DrawRect(start).x() + 4, g.DrawRect(start).y() + 2), green);
        QCOMPARE(Pixel(image, g.DrawRect(stop).x() + 3, g.DrawRect(stop).y() + 1), green);
        // The energised coil is filled in its middle.
        const TLadderBlock *coil = FindBlock(latch, lbsCoil);
        const QRect &c = g.DrawRect(coil);
        QCOMPARE(Pixel(image, c.x() + c.width() / 2, c.y() + c.height() / 2), green);
    }

    void paintDrawsOnlyTheRungsInView()
    {
        TRenderFixture f;
        TRungs &rungs = f.example.Program->Rungs;
        for (int i = 0; i < 500; ++i) {
            TRung *rung = rungs.Add();
            LinkSeries(AddContact(rung->LadderBlocks, "A"), AddCoil(rung->LadderBlocks, "B"));
            rung->FMustRefreshBlocksWidth = true;
        }
        f.editor.Paint();
        // 700 pixels of 35-pixel rows: rungs of 1 row + 2 free rows.
        QVERIFY(f.editor.View().Rungs.size() <= 8);
        QVERIFY(f.editor.View().VerticalBar);
        QVERIFY(!f.editor.View().HorizontalBar);
        // Rungs out of view are not laid out.
        QCOMPARE(rungs.Items(400)->LadderBlocks.Items(0)->x, -1);
        // Row totals count every rung once.
        int rows = 0;
        for (int i = 0; i < rungs.Count(); ++i)
            rows += rungs.Items(i)->Height + 2;
        QCOMPARE(f.example.Program->FHeight, rows);
        QVERIFY(rows >= 503 * 3);
    }

    void pageDownMovesTheCurrentRung()
    {
        TRenderFixture f;
        f.editor.Paint();
        TPOULadder &pou = *f.example.Program;
        QCOMPARE(pou.CurrentRung(), &f.Rung(0));
        f.editor.MoveNextRung();
        QCOMPARE(pou.CurrentRung(), &f.Rung(1));
        QCOMPARE(pou.ClPosition, f.Rung(0).Height + 2);
        QCOMPARE(pou.Cursor.FRightLadderBlock, f.Rung(1).GetFirstBlock());
        f.editor.MoveNextRung();
        f.editor.MoveNextRung(); // nothing after the last rung
        QCOMPARE(pou.CurrentRung(), &f.Rung(2));
        f.editor.MovePreviousRung();
        QCOMPARE(pou.CurrentRung(), &f.Rung(1));
        QCOMPARE(pou.ClPosition, f.Rung(0).Height + 2);
    }
};

QTEST_MAIN(TstRender)
#include "tst_render.moc"
