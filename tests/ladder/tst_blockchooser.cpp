// The core of the ladder's small dialogs, without a window: which blocks
// the chooser lists for its boxes and search text, its row texts and
// sorting, the preview's heights, scroll rules and picture, and the check
// of a desired number of repeated-parameter groups.

#include "ladder/dialogs/BlockFilter.h"
#include "ladder/dialogs/BlockPreview.h"
#include "ladder/dialogs/PreviewScrollBar.h"
#include "ladder/dialogs/QuantityCheck.h"
#include "ladder/render/LadderFonts.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/FunctionGroups.h"
#include "model/library/SystemLibraries.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"

#include <QImage>
#include <QtTest>

using namespace K7Test;

namespace {

// Calls the functions behind the chooser, its preview and the quantity check directly, and
// compares what they return or paint with fixed expectations. The filter, row and pin tests build
// small block collections of their own, while the TON picture needs the system libraries loaded
// and the ladder fonts registered first. A test with a partner ending in _data runs once per row
// added there, and its locals are built anew for every row, so no block carries over. DialogColour
// is the background handed to the painter and the colour expected wherever the box and its pins
// leave the image free.
const QColor DialogColour(0xF0, 0xF0, 0xF0);

// A few blocks of two libraries and the application, two groups.
struct TBlocksFixture {
    // Members are built in the order they are declared, so groups must stand before the two
    // pointers whose initialisers call groups.Add. Destruction runs backwards, so blocks goes
    // before the groups its declarations point to.
    TFunctionGroups groups;
    TAvailableBlocks blocks;
    TFunctionGroup *arithmetic = groups.Add("arithmetic", "Arithmetic");
    TFunctionGroup *timers = groups.Add("timers", "Timers");

    // The order of these calls is part of the expectations: the unfiltered list must show the
    // names exactly as added. ADD, ADD_TIME, ADJUST and AdderFn share the letters "ad" in
    // differing case, and ADJUST is the one that "add" drops.
    TBlocksFixture()
    {
        Add("ADD", bkFunction, arithmetic, "IEC61131");
        Add("ADD_TIME", bkFunction, arithmetic, "IEC61131");
        Add("ADJUST", bkFunctionBlock, nullptr, "K7M");
        Add("TON", bkFunctionBlock, timers, "IEC61131");
        Add("TOF", bkFunctionBlock, timers, "K7M");
        Add("SUB", bkFunction, arithmetic, "IEC61131");
        // An application block has no location name, so choosing any library in the filter
        // excludes it.
        Add("MyFb", bkFunctionBlock, nullptr, QString(), scApplication);
        Add("AdderFn", bkFunction, arithmetic, QString(), scApplication);
        // A block that is neither function nor function block passes only while the type filter is
        // off; its row reads "Unknown" with image -1.
        Add("Oddity", bkNone, nullptr, "K7M");
    }
    // Owner follows from the scope, so a caller cannot declare an application block owned by the
    // system. The lower-case name serves as description, which lets the row texts show that both
    // fields arrive in their own column.
    TAvailableBlock *Add(const QString &name, TBlockKind kind, TFunctionGroup *group, const QString &location,
                         TScope scope = scLibrary)
    {
        TBlockDeclaration d;
        d.Name = name;
        d.Kind = kind;
        d.Group = group;
        d.LocationName = location;
        d.Scope = scope;
        d.Owner = scope == scApplication ? loUser : loSystem;
        d.Description = name.toLower();
        return blocks.Add(d);
    }
    // Keeps the order FilterBlocks returns, so a comparison checks order as well as content. No
    // fixture name contains a space, so the joined text is unambiguous, and an empty list gives an
    // empty string.
    QString Names(const TBlockFilter &filter, const TAvailableBlock *calling = nullptr) const
    {
        QStringList names;
        for (const TAvailableBlock *block : FilterBlocks(blocks, filter, calling))
            names << block->Name;
        return names.join(' ');
    }
};

// A block with that many input and output definitions.
TAvailableBlock *PinBlock(TAvailableBlocks &blocks, TBlockKind kind, int inputs, int outputs)
{
    TBlockDeclaration d;
    d.Name = QStringLiteral("PINS");
    d.Kind = kind;
    TAvailableBlock *block = blocks.Add(d);
    // Definitions alternate while both sides last: 6 inputs and 2 outputs give I0 Q0 I1 Q1 I2 I3
    // I4 I5. Code that reads them must therefore go by direction, not by position.
    for (int i = 0; i < std::max(inputs, outputs); ++i) {
        TParameterDefinition definition;
        if (i < inputs) {
            definition.FName = QStringLiteral("I%1").arg(i);
            definition.FDirection = dirIn;
            block->Params->AddDefinition(definition);
        }
        if (i < outputs) {
            definition.FName = QStringLiteral("Q%1").arg(i);
            definition.FDirection = dirOut;
            block->Params->AddDefinition(definition);
        }
    }
    return block;
}

// Turns an empty table cell into "no choice", which is different from a choice of an empty name.
// The result holds its own QString, so the text passed in need not outlive the call.
std::optional<QString> Choice(const char *text)
{
    return *text ? std::optional<QString>(QString::fromLatin1(text)) : std::nullopt;
}

} // namespace

class TstBlockChooser : public QObject {
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH lines in filter(), which look them up by name
    // at run time. The enumerations travel as int and are cast back there.
    void filter_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("listed");
        // One zero stands for "no restriction" in both the type and the scope column.
        const int all = 0;
        QTest::newRow("everything, in the collection's order") << ""
                                                               << "" << all << all << ""
                                                               << "ADD ADD_TIME ADJUST TON TOF SUB MyFb AdderFn Oddity";
        QTest::newRow("ad lower case") << ""
                                       << "" << all << all << "ad"
                                       << "ADD ADD_TIME ADJUST AdderFn";
        QTest::newRow("AD upper case") << ""
                                       << "" << all << all << "AD"
                                       << "ADD ADD_TIME ADJUST AdderFn";
        // The third letter now counts, so ADJUST drops out while AdderFn stays.
        QTest::newRow("aDd mixed") << ""
                                   << "" << all << all << "aDd"
                                   << "ADD ADD_TIME AdderFn";
        QTest::newRow("prefix matching nothing") << ""
                                                 << "" << all << all << "x"
                                                 << "";
        QTest::newRow("library") << "IEC61131"
                                 << "" << all << all << ""
                                 << "ADD ADD_TIME TON SUB";
        QTest::newRow("library under scope Libraries") << "K7M"
                                                       << "" << all << int(bsfLibraries) << ""
                                                       << "ADJUST TOF Oddity";
        // TOF belongs to K7M, so it can appear only because the IEC61131 choice is dropped under
        // this scope. The scope does not itself remove library blocks: both timers listed are
        // declared scLibrary.
        QTest::newRow("library ignored under scope Application") << "IEC61131"
                                                                 << "" << all << int(bsfApplication) << "TO"
                                                                 << "TON TOF";
        // The filter carries the group's second text from groups.Add, the capitalised one. Blocks
        // without a group, such as ADJUST and MyFb, drop out.
        QTest::newRow("group") << ""
                               << "Arithmetic" << all << all << ""
                               << "ADD ADD_TIME SUB AdderFn";
        QTest::newRow("functions") << ""
                                   << "" << int(btfFunctions) << all << ""
                                   << "ADD ADD_TIME SUB AdderFn";
        QTest::newRow("function blocks") << ""
                                         << "" << int(btfFunctionBlocks) << all << ""
                                         << "ADJUST TON TOF MyFb";
        QTest::newRow("function blocks of a group: none without group")
            << ""
            << "Timers" << int(btfFunctionBlocks) << all << ""
            << "TON TOF";
        QTest::newRow("function blocks of a group without them") << ""
                                                                 << "Arithmetic" << int(btfFunctionBlocks) << all << ""
                                                                 << "";
        // The conditions apply together: the library drops AdderFn, and the prefix drops SUB,
        // which passes the other three.
        QTest::newRow("all four") << "IEC61131"
                                  << "Arithmetic" << int(btfFunctions) << all << "add"
                                  << "ADD ADD_TIME";
    }
    void filter()
    {
        QFETCH(QString, library);
        QFETCH(QString, group);
        QFETCH(int, type);
        QFETCH(int, scope);
        QFETCH(QString, prefix);
        QFETCH(QString, listed);
        TBlocksFixture f;
        TBlockFilter filter;
        // The temporary byte array lives until the end of this statement, long enough for Choice
        // to copy the text.
        filter.Library = Choice(library.toLatin1().constData());
        filter.Group = Choice(group.toLatin1().constData());
        filter.Type = TBlockTypeFilter(type);
        filter.Scope = TBlockScopeFilter(scope);
        filter.Prefix = prefix;
        QCOMPARE(f.Names(filter), listed);
    }

    // The POU being edited never lists its own block.
    void callingBlockIsNeverListed()
    {
        // The same filter without a calling block also lists MyFb, as the "function blocks" row
        // shows, so the missing name is due to the second argument alone.
        TBlocksFixture f;
        const TAvailableBlock *own = f.blocks.Find(QStringLiteral("MyFb"));
        TBlockFilter filter;
        filter.Type = btfFunctionBlocks;
        QCOMPARE(f.Names(filter, own), QString("ADJUST TON TOF"));
    }

    void rowsAndSorting()
    {
        TBlocksFixture f;
        std::vector<TBlockRow> rows;
        for (const char *name : {"TON", "Oddity", "AdderFn", "ADD", "MyFb"})
            rows.push_back(BlockRow(*f.blocks.Find(QString::fromLatin1(name))));
        // Captures rows by reference, so each call describes their present order. The three texts
        // are filled in by one arg call, which keeps a percent sign in a name from being taken for
        // a placeholder.
        const auto texts = [&rows] {
            QStringList t;
            for (const TBlockRow &row : rows)
                t << QStringLiteral("%1:%2:%3:%4").arg(row.Name, row.TypeText, row.Description).arg(row.Image);
            return t.join(' ');
        };
        // Images run 0 for a library function, 1 for an application function, 2 and 3 for the
        // function blocks likewise, and -1 for a block of no kind.
        QCOMPARE(texts(), QString("TON:Function Block:ton:2 Oddity:Unknown:oddity:-1 AdderFn:Function:adderfn:1 "
                                  "ADD:Function:add:0 MyFb:Function Block:myfb:3"));
        // The description column is not sortable: the call returns false and the rows keep their
        // order. Sorted by description, "add" would come first instead of TON.
        QVERIFY(!SortBlockRows(rows, bcDescription));
        QVERIFY(texts().startsWith("TON:"));
        // Ignoring case: ADD before AdderFn before MyFb.
        QVERIFY(SortBlockRows(rows, bcName));
        QCOMPARE(texts(), QString("ADD:Function:add:0 AdderFn:Function:adderfn:1 MyFb:Function Block:myfb:3 "
                                  "Oddity:Unknown:oddity:-1 TON:Function Block:ton:2"));
        // Types sort by their text: Function, Function Block, Unknown. Names stay in order within
        // a type, but the rows were already sorted by name, so this check fits both a stable sort
        // and one with the name as second key.
        QVERIFY(SortBlockRows(rows, bcType));
        QCOMPARE(texts(), QString("ADD:Function:add:0 AdderFn:Function:adderfn:1 MyFb:Function Block:myfb:3 "
                                  "TON:Function Block:ton:2 Oddity:Unknown:oddity:-1"));
    }

    void quantityCheck_data()
    {
        QTest::addColumn<QString>("desired");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<int>("accepted"); // the quantity, or -1 refused
        QTest::newRow("zero below the minimum") << "0"
                                                << "1"
                                                << "8" << -1;
        QTest::newRow("empty") << ""
                               << "1"
                               << "8" << -1;
        QTest::newRow("no integer") << "four"
                                    << "1"
                                    << "8" << -1;
        QTest::newRow("above the maximum") << "9"
                                           << "1"
                                           << "8" << -1;
        QTest::newRow("the minimum") << "1"
                                     << "1"
                                     << "8" << 1;
        QTest::newRow("the maximum") << "8"
                                     << "1"
                                     << "8" << 8;
        QTest::newRow("spaces around") << " 4 "
                                       << "1"
                                       << "8" << 4;
        // Neither the desired text nor the minimum is a number here. The refusal still quotes the
        // limit as given: "Valid values between x to 8".
        QTest::newRow("never below zero") << "x"
                                          << "x"
                                          << "8" << -1;
    }
    void quantityCheck()
    {
        QFETCH(QString, desired);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(int, accepted);
        // No row accepts 0, so a call that returned true without writing the quantity would fail.
        int quantity = 0;
        QString refusal;
        const bool ok = CheckDesiredQuantity(desired, minimum, maximum, quantity, refusal);
        QCOMPARE(ok, accepted >= 0);
        if (ok) {
            QCOMPARE(quantity, accepted);
            QVERIFY(refusal.isEmpty());
        } else {
            // The limits enter the message as the original texts, not as parsed numbers.
            QCOMPARE(refusal, QStringLiteral("Valid values between %1 to %2").arg(minimum, maximum));
        }
    }

    void previewHeights_data()
    {
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("scrolls");
        // The expected heights follow 90 plus 20 for each pin row, and the content is 25 taller
        // than the box: 90 + 5 * 20 = 190, then 215, which fits in 225.
        QTest::newRow("5 in, 2 out fit") << 5 << 2 << 190 << 215 << false;
        QTest::newRow("6 in scroll") << 6 << 2 << 210 << 235 << true;
        // The longer side decides: 6 outputs give the same 210 as 6 inputs, and 235 exceeds 225.
        QTest::newRow("6 out scroll") << 1 << 6 << 210 << 235 << true;
        QTest::newRow("no pins") << 0 << 0 << 90 << 115 << false;
    }
    void previewHeights()
    {
        QFETCH(int, inputs);
        QFETCH(int, outputs);
        QFETCH(int, box);
        QFETCH(int, content);
        QFETCH(bool, scrolls);
        TAvailableBlocks blocks;
        const TPreviewHeights heights = PreviewHeights(*PinBlock(blocks, bkFunctionBlock, inputs, outputs));
        QCOMPARE(heights.Box, box);
        QCOMPARE(heights.Content, content);
        // Starts from a default bar, with 225 as the visible height, the same as the image height
        // in the painting tests.
        const TPreviewScrollBar bar = AdjustPreviewScrollBar({}, content, 225);
        QCOMPARE(bar.Maximum, content);
        QCOMPARE(bar.PageSize, std::min(content, 225));
        QCOMPARE(bar.Scrolls(), scrolls);
        // The offset follows the bar only when the content does not fit.
        QCOMPARE(PreviewOffset(content, 225, 10), scrolls ? 10 : 0);
    }

    void scrollRules()
    {
        // A position beyond the new content comes back within the range.
        TPreviewScrollBar bar{300, 100, 400};
        bar = AdjustPreviewScrollBar(bar, 235, 225);
        // The fields are position, page and maximum. The last valid position is 235 - 225 = 10, so
        // 300 comes back to 10.
        QCOMPARE(bar, (TPreviewScrollBar{10, 225, 235}));
        // A page as large as the content shrinks to the preview.
        bar = AdjustPreviewScrollBar({0, 500, 500}, 235, 225);
        // The position moves too: from 0 it lands on 10, the end of the new range, rather than
        // staying at the top.
        QCOMPARE(bar, (TPreviewScrollBar{10, 225, 235}));
        // A smaller content drops the range to nothing.
        bar = AdjustPreviewScrollBar(bar, 215, 225);
        // The page cannot exceed the content, so it becomes 215. That leaves 215 - 215 = 0 as the
        // only position, and the old 10 is dropped.
        QCOMPARE(bar, (TPreviewScrollBar{0, 215, 215}));
        // Scrolling stays between 0 and maximum - page.
        const TPreviewScrollBar scrolled{0, 225, 235};
        QCOMPARE(ClampPreviewPosition(scrolled, 30), 10);
        QCOMPARE(ClampPreviewPosition(scrolled, -30), 0);
        QCOMPARE(ClampPreviewPosition(scrolled, 4), 4);
    }

    // The timer's preview at the chooser's size, against the golden picture
    // (Tahoma from fonts-wine, registered as the ladder drawing does).
    void previewOfTon()
    {
        // Must come before the lookup, since AvailableBlocks() finds TON only once the libraries
        // are loaded. The object stays in scope until the picture has been painted and compared.
        TLoadedLibraries libraries;
        QVERIFY(RegisterLadderFonts());
        const TAvailableBlock *ton = AvailableBlocks()->Find(QStringLiteral("TON"));
        QVERIFY(ton);
        QImage image(193, 225, QImage::Format_RGB32);
        PaintBlockPreview(image, ton, 0, DialogColour);
        // An empty text means the picture matches; otherwise it says what differs and becomes the
        // failure message.
        const QString differs = CompareGolden(image, QStringLiteral("chooser-preview-ton"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));

        // Probes that do not depend on glyphs: the box from x 25 to 143 and
        // y 20 to 150 (2 pin rows: EN and ENO have their own row, not one
        // more among the pins), EN's pin line left of it, the output pin
        // lines right of it.
        const QColor black(Qt::black);
        // The probes come in pairs, one on each side of an edge, so a shift by a single pixel
        // fails. Height 100 is the top of the second pin row, while pin lines run through the
        // middle of a row, so none crosses these points.
        QCOMPARE(image.pixelColor(24, 100), DialogColour);
        QCOMPARE(image.pixelColor(25, 100), black);
        QCOMPARE(image.pixelColor(142, 100), black);
        QCOMPARE(image.pixelColor(143, 100), DialogColour);
        QCOMPARE(image.pixelColor(80, 20), black);
        QCOMPARE(image.pixelColor(80, 149), black);
        QCOMPARE(image.pixelColor(80, 150), DialogColour);
        // White directly beside the black edge shows a frame one pixel wide and a box filled in
        // its own colour, not the dialog's.
        QCOMPARE(image.pixelColor(26, 100), QColor(Qt::white));
    }

    // Pins and scrolling, measured where the texts are not.
    void previewPinsAndScrolling()
    {
        TAvailableBlocks blocks;
        const QColor black(Qt::black);
        const QFontMetrics metrics(LadderQFont({TLadderFont::Ladder, 8, false}));
        // Pin lines lie half a text height below the top of their row. Taking this from the font
        // keeps the probes right when the font's metrics differ.
        const int middle = metrics.height() / 2;
        QImage image(193, 225, QImage::Format_RGB32);

        // Six inputs: scrolled by 10 the box starts at y 10.
        const TAvailableBlock *six = PinBlock(blocks, bkFunctionBlock, 6, 2);
        PaintBlockPreview(image, six, 10, DialogColour);
        QCOMPARE(image.pixelColor(80, 10), black);
        QCOMPARE(image.pixelColor(80, 9), DialogColour);
        // EN's line from x 7 to the box, an input's line from x 17.
        QCOMPARE(image.pixelColor(6, 40 + middle), DialogColour);
        // Unscrolled, the EN row starts at 50 and the first pin row at 80; the offset of 10 moves
        // them to 40 and 70.
        QCOMPARE(image.pixelColor(7, 40 + middle), black);
        QCOMPARE(image.pixelColor(16, 70 + middle), DialogColour);
        QCOMPARE(image.pixelColor(17, 70 + middle), black);
        // ENO's line to x W - 32, an output's line to x W - 42.
        QCOMPARE(image.pixelColor(193 - 33, 40 + middle), black);
        // Column ends are exclusive: ENO's line is black up to x 160 and gone at 161, an ordinary
        // output's up to 150 and gone at 151.
        QCOMPARE(image.pixelColor(193 - 32, 40 + middle), DialogColour);
        QCOMPARE(image.pixelColor(193 - 43, 70 + middle), black);
        QCOMPARE(image.pixelColor(193 - 42, 70 + middle), DialogColour);

        // Five inputs fit: the scroll position is ignored.
        const TAvailableBlock *five = PinBlock(blocks, bkFunctionBlock, 5, 2);
        PaintBlockPreview(image, five, 10, DialogColour);
        // The content is 215 high in an image of 225, so the offset of 10 is dropped and the top
        // edge is back at 20.
        QCOMPARE(image.pixelColor(80, 20), black);

        // A function's output carries no name, a function block's does.
        const auto outputInk = [&](TBlockKind kind) {
            TAvailableBlocks own;
            PaintBlockPreview(image, PinBlock(own, kind, 1, 1), 0, DialogColour);
            int ink = 0;
            // Columns 100 to 137 lie inside the box, short of its right edge at 142, and the rows
            // cover the first pin row only. Neither frame nor pin lines are counted, just the dark
            // pixels of a name.
            for (int x = 100; x < 193 - 55; ++x)
                for (int y = 80; y < 80 + metrics.height(); ++y)
                    ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            return ink;
        };
        QCOMPARE(outputInk(bkFunction), 0);
        QVERIFY(outputInk(bkFunctionBlock) > 0);

        // Without a block only the background.
        PaintBlockPreview(image, nullptr, 0, DialogColour);
        // The image still holds the last box, whose inside covers this point, so the painter must
        // clear the old picture even when there is no block.
        QCOMPARE(image.pixelColor(80, 100), DialogColour);
    }
};

// Supplies main with the application object that fonts need. The .moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstBlockChooser)
#include "tst_blockchooser.moc"
