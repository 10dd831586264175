// The core ladder drawing with the registered fonts: golden pictures of
// the example program offline and online, pixel probes at computed
// coordinates, and the drawing cost following the rungs in view.

#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/layout/LadderRect.h"
#include "ladder/pou/POULadder.h"
#include "ladder/render/LadderCanvas.h"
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

// The ink columns (first, last) of each character of a text as the canvas
// draws it whole: the pixels that turn dark when the character is added.
std::vector<std::pair<int, int>> GlyphBoxes(const TLadderFont &font, const QString &text)
{
    const TFontTextMetrics metrics;
    const auto draw = [&](const QString &part) {
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        TLadderCanvas canvas(image, metrics);
        canvas.Font = font;
        canvas.FontColor = Qt::black;
        canvas.BrushColor = Qt::white;
        canvas.TextOut(10, 10, part);
        return image;
    };
    std::vector<std::pair<int, int>> boxes;
    QImage before = draw(QString());
    for (int i = 1; i <= text.size(); ++i) {
        const QImage after = draw(text.left(i));
        std::pair<int, int> box{after.width(), -1};
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (qGray(after.pixel(x, y)) < 128 && qGray(before.pixel(x, y)) >= 128)
                    box = {std::min(box.first, x), std::max(box.second, x)};
        boxes.push_back(box);
        before = after;
    }
    return boxes;
}

// The rows of ink of a text drawn alone.
int GlyphHeight(const TLadderFont &font, const QString &text)
{
    const TFontTextMetrics metrics;
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TLadderCanvas canvas(image, metrics);
        canvas.Font = font;
        canvas.FontColor = Qt::black;
        canvas.BrushColor = Qt::white;
        canvas.TextOut(10, 10, text);
    }
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width(); ++x)
            ink = ink || qGray(image.pixel(x, y)) < 128;
        rows += ink;
    }
    return rows;
}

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

    void operandGlyphsStandApart_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("text");
        for (const int zoom : {70, 100})
            for (const char *text : {"%MX1", "Motor", "Running", "%IX0.2"})
                QTest::addRow("%d %s", zoom, text) << zoom << QString::fromLatin1(text);
    }

    // Each character of an operand is drawn where the font that measured
    // it puts it, so that no two glyphs run into each other.
    void operandGlyphsStandApart()
    {
        QFETCH(int, zoom);
        QFETCH(QString, text);
        TRenderFixture f;
        f.editor.SetZoom(zoom);
        const auto boxes = GlyphBoxes(f.editor.Layout().Metrics().Font(), text);
        for (size_t i = 0; i + 1 < boxes.size(); ++i) {
            QVERIFY2(boxes[i].second >= boxes[i].first, qPrintable(text.mid(int(i), 1) + " draws nothing"));
            QVERIFY2(boxes[i].second < boxes[i + 1].first, qPrintable(text.mid(int(i), 2) + " overlap"));
        }
    }

    // A timer whose enabling is on has EN and ENO among its pins: each is
    // written once, where its pin is.
    void enableNamesAreWrittenOnce()
    {
        TRenderFixture f;
        TRung &rung = *f.example.Program->Rungs.Add();
        auto *timer = static_cast<TLadderFunctionBlock *>(rung.LadderBlocks.Add(lbsFunctionBlock));
        timer->Name = QStringLiteral("TON");
        timer->InstanceName = QStringLiteral("Pause");
        timer->AutoEnable = true;
        timer->EnableIn = QStringLiteral("EN");
        timer->EnableOut = QStringLiteral("ENO");
        for (const auto &[name, direction] :
             {std::pair{"EN", dirIn}, {"IN", dirIn}, {"PT", dirIn}, {"ENO", dirOut}, {"Q", dirOut}, {"ET", dirOut}})
            timer->Connectors.Add(QLatin1String(name), QString(), direction);
        rung.FMustRefreshBlocksWidth = true;
        // Tall enough for every rung.
        f.editor.SetWindow(QSize(1000, 2000), 0);
        f.editor.Paint();
        const QImage &image = f.editor.Picture();
        const QRect &box = f.Geometry(rung).DrawRect(timer);
        QVERIFY(!box.isEmpty());
        const TLadderFont font = f.editor.Layout().Metrics().Font();
        const int title = box.y() + 1 + TFontTextMetrics().TextHeight(QStringLiteral("P"), font);
        // The rows of ink between the title line and the second pin's row,
        // in the strip where "EN" stands, and in the strip where "ENO" does.
        const auto inkRows = [&](int left, int right) {
            int rows = 0;
            for (int y = title + 2; y < f.editor.Layout().PinTop(box, 1); ++y) {
                bool ink = false;
                for (int x = left; x <= right; ++x)
                    ink = ink || qGray(image.pixel(x, y)) < 128;
                rows += ink;
            }
            return rows;
        };
        const int glyph = GlyphHeight(font, QStringLiteral("EN"));
        const int width = TFontTextMetrics().TextWidth(QStringLiteral("ENO"), font);
        QVERIFY(glyph > 0);
        QVERIFY(inkRows(box.x() + 3, box.x() + 3 + width) <= glyph);
        QVERIFY(inkRows(RightEdge(box) - 4 - width, RightEdge(box) - 3) <= glyph);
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
