/*
 * Runs the trend chart into an in-memory image and checks it from the inside out: the ring that
 * stores samples, the mapping of values and times to pixels, the joining of samples into vertical
 * runs per column, and the finished picture. Samples enter a pen's queue as raw bytes, a Tick,
 * Repaint or changed setting brings them into the image, and the tests find the pixels to look at
 * through the chart's own geometry. A fixture supplies a fixed size, scale and clock so that
 * positions and time texts are repeatable. A pen's data type has to be set before samples are
 * pushed, since changing it empties the ring.
 */
#include "comm/graphs/ColumnRuns.h"
#include "comm/graphs/Graph.h"
#include "comm/graphs/GraphGeometry.h"
#include "comm/graphs/QueueScroll.h"

#include <QtTest>
#include <cmath>
#include <cstring>

namespace {

// The red byte is the lowest and the blue one the highest, the reverse of QRgb, so colours go
// through ToQColor before they are compared with pixels.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Magenta = 0xFF00FF;

// Copies the low bytes of the value, so -5 in 4 bytes gives FB FF FF FF. The size may not exceed
// 8, or the copy would read past the value.
QByteArray Bytes(qint64 value, int size)
{
    QByteArray bytes(size, '\0');
    std::memcpy(bytes.data(), &value, size_t(size)); // little-endian machine
    return bytes;
}

QByteArray RealBytes(float value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// Sizes the sample by the pen's current type, so the type must be set first. Not for REAL pens:
// the integer's bytes would be read as a float pattern, which is what RealBytes is for.
void Push(TPenGraph &pen, qint64 value)
{
    pen.Queue().Add(Bytes(value, pen.Queue().DataTypeSize()));
}

// Looks for the exact colour, so a blended pixel would not count as a match.
bool HasColor(const QImage &image, TColor color)
{
    const QRgb wanted = ToQColor(color).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == wanted)
                return true;
    return false;
}

// An 800 x 400 chart on a fixed clock, scale +-1000, sampling every 100 ms
// over 60 s, not yet drawn into.
struct TChartFixture {
    TGraph Chart;
    QTime Clock{12, 0, 0};
    TChartFixture()
    {
        // The clock captures this, so a fixture must stay where it was built: a copy's chart would
        // still read the first object's Clock. Moving Clock forward in a test changes the time the
        // chart sees.
        Chart.SetClock([this] { return Clock; });
        Chart.SetMaxY(1000);
        Chart.SetMinY(-1000);
        Chart.SetSize(QSize(800, 400));
    }
    // Names follow the number of pens, P1, P2 and so on, and appear in the flag texts. The type is
    // set before enabling and before the caller pushes samples, because SetDataType empties the
    // queue.
    TPenGraph *Pen(TGraphDataType type, TColor color)
    {
        TPenGraph *pen = Chart.Add();
        pen->SetVariable(QStringLiteral("P%1").arg(Chart.Count()));
        pen->SetColor(color);
        pen->Queue().SetDataType(type);
        pen->SetEnabled(true);
        return pen;
    }
    QRgb Pixel(int x, int y) const { return Chart.Image().pixel(x, y); }
};

} // namespace

// The trend chart without a window: the ring of samples, the geometry and
// the picture, compared pixel by pixel.
class TestTrendChart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samplesReadBackByType_data();
    void samplesReadBackByType();
    void ringKeepsTheNewestSamples();
    void stepsAcrossTheWindow_data();
    void stepsAcrossTheWindow();
    void scaleYMapsValuesToRows_data();
    void scaleYMapsValuesToRows();
    void scaleAndTimeTexts();
    void scaleTextsAreDistinct_data();
    void scaleTextsAreDistinct();
    void boolPenDrawsOnItsOwnScale_data();
    void boolPenDrawsOnItsOwnScale();
    void columnRunsOfALine_data();
    void columnRunsOfALine();
    void columnRunsFillInsideTheImage();
    void picturePutsSamplesOnTheirRows();
    void lineIsOneConnectedRunAColumn();
    void windowLongerThanTheRingPlotsZero();
    void ticksLeaveTheFullRepaintsPicture_data();
    void ticksLeaveTheFullRepaintsPicture();
    void equalLimitsDrawNoLine();
    void flagRowsKeepFlagsApart_data();
    void flagRowsKeepFlagsApart();
    void flagsOfEqualValuesBothShow();
    void longFlagShowsWhole();
    void settingsDrawOnceAndOnlyWhenChanged();
};

void TestTrendChart::samplesReadBackByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("sample");
    QTest::addColumn<int>("expected");
    QTest::newRow("INT FFFF") << int(dtInt) << QByteArray::fromHex("ffff") << -1;
    QTest::newRow("UINT FFFF") << int(dtUInt) << QByteArray::fromHex("ffff") << 65535;
    QTest::newRow("WORD FFFF") << int(dtWORD) << QByteArray::fromHex("ffff") << 65535;
    QTest::newRow("DINT -5") << int(dtDInt) << Bytes(-5, 4) << -5;
    // Get returns an int, so the unsigned value keeps its bit pattern and comes back as the
    // smallest int.
    QTest::newRow("UDINT 0x80000000") << int(dtUDInt) << QByteArray::fromHex("00000080") << int(0x80000000);
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A value beyond the int
    // range is held at the limit instead of overflowing.
    QTest::newRow("REAL 2.5") << int(dtReal) << RealBytes(2.5f) << 2;
    QTest::newRow("REAL 3.5") << int(dtReal) << RealBytes(3.5f) << 4;
    QTest::newRow("REAL -2.5") << int(dtReal) << RealBytes(-2.5f) << -2;
    QTest::newRow("REAL 1e20") << int(dtReal) << RealBytes(1e20f) << std::numeric_limits<int>::max();
    QTest::newRow("BOOL 255") << int(dtBool) << QByteArray(1, char(255)) << 255;
    // A queue without a type has samples of zero bytes; adding an empty one succeeds and it reads
    // as 0.
    QTest::newRow("none") << int(dtNone) << QByteArray() << 0;
}

void TestTrendChart::samplesReadBackByType()
{
    QFETCH(int, type);
    QFETCH(QByteArray, sample);
    QFETCH(int, expected);
    TQueueScroll queue;
    queue.SetDataType(TGraphDataType(type));
    QCOMPARE(queue.DataTypeSize(), int(sample.size()));
    QVERIFY(queue.Add(sample));
    QCOMPARE(queue.Get(0), expected);
}

void TestTrendChart::ringKeepsTheNewestSamples()
{
    TQueueScroll queue;
    QCOMPARE(queue.Size(), 3600);
    QCOMPARE(queue.Get(0), 0);
    QCOMPARE(queue.Get(3599), 0);
    // A sample narrower than the type is not taken.
    QVERIFY(!queue.Add(QByteArray(1, '\x01')));
    // The newest position starts at the last slot, so the first accepted sample lands in slot 0. A
    // refused sample must not move it.
    QCOMPARE(queue.Last(), 3599);

    // Samples 1 to 3600 fill slots 0 to 3599, and 3601 overwrites slot 0. Get counts back from the
    // newest, so Get(3599) is 2, the oldest one left, and positions outside the ring read 0.
    for (int i = 1; i <= 3601; ++i)
        QVERIFY(queue.Add(Bytes(i, 2)));
    QCOMPARE(queue.Last(), 0); // wrapped once, the first sample overwritten
    QCOMPARE(queue.Get(0), 3601);
    QCOMPARE(queue.Get(1), 3600);
    QCOMPARE(queue.Get(3599), 2);
    QCOMPARE(queue.Get(3600), 0);
    QCOMPARE(queue.Get(-1), 0);

    // Shrinking keeps the newest position inside the ring.
    for (int i = 0; i < 100; ++i)
        queue.Add(Bytes(7, 2));
    QCOMPARE(queue.Last(), 100);
    // Last was 100, which no longer exists in a ring of 10, so it moves to slot 9. That slot holds
    // a 7, as the loop above filled slots 1 to 100.
    queue.SetSize(10);
    QCOMPARE(queue.Last(), 9);
    QCOMPARE(queue.Get(0), 7);
    QCOMPARE(queue.Get(10), 0);
    // A size of 0 becomes 1, so there is still a slot to write to.
    queue.SetSize(0);
    QCOMPARE(queue.Size(), 1);
    QVERIFY(queue.Add(Bytes(-3, 2)));
    QCOMPARE(queue.Get(0), -3);

    queue.Reset();
    QCOMPARE(queue.Get(0), 0);
    // A new type empties the ring.
    queue.SetSize(5);
    queue.Add(Bytes(9, 2));
    queue.SetDataType(dtDInt);
    QCOMPARE(queue.Get(0), 0);
}

void TestTrendChart::stepsAcrossTheWindow_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("updateTime");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("runsAt");
    // Steps are the window divided by the update time: 60000 ms / 100 ms = 600.
    QTest::newRow("60 s at 100 ms") << 60 << 100 << 600 << 100;
    QTest::newRow("60 s at 50 ms") << 60 << 50 << 1200 << 50;
    QTest::newRow("360 s at 50 ms") << 360 << 50 << 7200 << 50;
    // An update time of 0 runs at 5 ms, giving 60000 / 5 = 12000 steps. An interval of 0 counts as
    // one second for the steps, 1000 / 100 = 10, though Interval() still returns 0. The last row
    // would give a fifth of a step and is raised to 1.
    QTest::newRow("update time 0") << 60 << 0 << 12000 << 5;
    QTest::newRow("interval 0") << 0 << 100 << 10 << 100;
    QTest::newRow("1 s at 5000 ms") << 1 << 5000 << 1 << 5000;
}

void TestTrendChart::stepsAcrossTheWindow()
{
    QFETCH(int, interval);
    QFETCH(int, updateTime);
    QFETCH(int, steps);
    QFETCH(int, runsAt);
    TGraph chart;
    QCOMPARE(chart.IndBuff(), 600); // a new chart: 60 s at 100 ms
    int timerChanges = 0;
    chart.OnTimerChanged = [&timerChanges] { ++timerChanges; };
    chart.SetInterval(interval);
    chart.SetUpdateTime(updateTime);
    QCOMPARE(chart.IndBuff(), steps);
    QCOMPARE(chart.UpdateTime(), runsAt);
    QCOMPARE(chart.Interval(), interval);
    // One notification is expected for both setters together, even in the first row, where the
    // values are those a new chart already has.
    QCOMPARE(timerChanges, 1);
}

void TestTrendChart::scaleYMapsValuesToRows_data()
{
    // 800 x 400: the plot area is 360 pixels high, its bottom edge at 380.
    QTest::addColumn<int>("maxY");
    QTest::addColumn<int>("minY");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("row");
    QTest::newRow("top") << 1000 << -1000 << 1000 << 19;
    QTest::newRow("bottom") << 1000 << -1000 << -1000 << 379;
    QTest::newRow("zero") << 1000 << -1000 << 0 << 199;
    // (500 + 1000) * 360 / 2000 = 270 pixels above the bottom edge, and 380 - 270 - 1 = 109.
    QTest::newRow("500") << 1000 << -1000 << 500 << 109;
    // On a scale of 720 each unit is half a pixel. Value 1 lies 0.5 above the edge and rounds to
    // 0, value 3 lies 1.5 above and rounds to 2, hence rows 379 and 377.
    QTest::newRow("half pixel rounds down to even") << 720 << 0 << 1 << 379;
    QTest::newRow("half pixel rounds up to even") << 720 << 0 << 3 << 377;
    // Values off the scale stay on the first or last row, so their line runs along the edge.
    QTest::newRow("above") << 1000 << -1000 << 2000 << 19;
    QTest::newRow("below") << 1000 << -1000 << -70000 << 379;
    QTest::newRow("inverted scale") << -1000 << 1000 << -1000 << 19;
    QTest::newRow("BOOL on 0..255") << 255 << 0 << 255 << 19;
}

void TestTrendChart::scaleYMapsValuesToRows()
{
    QFETCH(int, maxY);
    QFETCH(int, minY);
    QFETCH(int, value);
    QFETCH(int, row);
    TGraphScale scale;
    scale.MaxY = maxY;
    scale.MinY = minY;
    const TGraphGeometry geometry(QSize(800, 400), scale);
    // The result is optional because a scale with equal limits has no row to give.
    QCOMPARE(geometry.ScaleY(value), std::optional<int>(row));
}

void TestTrendChart::scaleAndTimeTexts()
{
    TGraphScale scale;
    scale.MaxY = 1000;
    scale.MinY = -1000;
    const TGraphGeometry geometry(QSize(800, 400), scale);
    QStringList values, times;
    for (int i = 0; i <= scale.GridY; ++i)
        values << geometry.ScaleText(i);
    // Four grid parts over 60 s make steps of 15 s, counted back from the clock. The indexes run
    // opposite ways: TimeText(0) is the newest time, while GridColumn(0) is the left edge.
    for (int i = 0; i <= scale.GridX; ++i)
        times << geometry.TimeText(i, QTime(0, 0, 30));
    QCOMPARE(values, (QStringList{"1000", "500", "0", "-500", "-1000"}));
    // The newest at the right edge; the clock turns past midnight.
    QCOMPARE(times, (QStringList{"00:00:30", "00:00:15", "00:00:00", "23:59:45", "23:59:30"}));
    QCOMPARE(geometry.GridColumn(0), 50);
    QCOMPARE(geometry.GridColumn(4), 680);
    // Step 0 is the newest sample at the right and step 600 the oldest at the left. The area is
    // 630 pixels wide, so step 300 lies 315 pixels from the edge: 680 - 315 - 1 = 364.
    QCOMPARE(geometry.X(0), 679);
    QCOMPARE(geometry.X(600), 49);
    QCOMPARE(geometry.X(300), 364);
    scale.MaxY = scale.MinY = 7;
    QCOMPARE(TGraphGeometry(QSize(800, 400), scale).ScaleY(7), std::nullopt);
}

void TestTrendChart::scaleTextsAreDistinct_data()
{
    QTest::addColumn<int>("maxY");
    QTest::addColumn<int>("minY");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("+-1000") << 1000 << -1000 << QStringList{"1000", "500", "0", "-500", "-1000"};
    // Steps below one keep their decimals: rounded, 2 .. 0 read 2 2 1 0 0.
    QTest::newRow("0..2") << 2 << 0 << QStringList{"2", "1.5", "1", "0.5", "0"};
    QTest::newRow("0..1") << 1 << 0 << QStringList{"1", "0.75", "0.5", "0.25", "0"};
    QTest::newRow("-1..1") << 1 << -1 << QStringList{"1", "0.5", "0", "-0.5", "-1"};
    // Text i is MaxY less i quarters of the range: 6 - 6 / 4 = 4.5. The decimals depend on the
    // step, not on the size of the range, so 0..2500 with steps of 625 needs none.
    QTest::newRow("0..6") << 6 << 0 << QStringList{"6", "4.5", "3", "1.5", "0"};
    QTest::newRow("inverted") << -1 << 1 << QStringList{"-1", "-0.5", "0", "0.5", "1"};
    QTest::newRow("0..2500") << 2500 << 0 << QStringList{"2500", "1875", "1250", "625", "0"};
}

void TestTrendChart::scaleTextsAreDistinct()
{
    QFETCH(int, maxY);
    QFETCH(int, minY);
    QFETCH(QStringList, texts);
    TGraphScale scale;
    scale.MaxY = maxY;
    scale.MinY = minY;
    const TGraphGeometry geometry(QSize(800, 400), scale);
    QStringList shown;
    for (int i = 0; i <= scale.GridY; ++i)
        shown << geometry.ScaleText(i);
    QCOMPARE(shown, texts);
}

void TestTrendChart::boolPenDrawsOnItsOwnScale_data()
{
    // 800 x 400: the plot area is 360 pixels high, its bottom edge at 380;
    // FALSE lies 36 pixels above it, TRUE 324, whatever the graph's scale.
    QTest::addColumn<int>("maxY");
    QTest::addColumn<int>("minY");
    QTest::newRow("+-1000") << 1000 << -1000;
    QTest::newRow("0..2500") << 2500 << 0;
    // A BOOL pen still gets its rows here, whereas an INT pen on equal limits draws nothing.
    QTest::newRow("equal limits") << 5 << 5;
}

void TestTrendChart::boolPenDrawsOnItsOwnScale()
{
    QFETCH(int, maxY);
    QFETCH(int, minY);
    TChartFixture f;
    f.Chart.SetMaxY(maxY);
    f.Chart.SetMinY(minY);
    f.Chart.SetEnabledGrid(false);
    TPenGraph *lamp = f.Pen(dtBool, Red);
    const TGraphGeometry geometry = f.Chart.Geometry();
    QCOMPARE(geometry.ScaleY(0, dtBool), std::optional<int>(343));
    QCOMPARE(geometry.ScaleY(1, dtBool), std::optional<int>(55));
    // Half of the 600 steps are filled with TRUE. Step 100 therefore lies on the upper row, 380 -
    // 324 - 1 = 55, and step 400, from before the first sample, on the FALSE row, 380 - 36 - 1 =
    // 343.
    for (int i = 0; i < 300; ++i)
        Push(*lamp, 1);
    f.Chart.Tick();
    QCOMPARE(lamp->FlagText(), QStringLiteral("P1 [1]"));
    const int x = geometry.X(100);
    QCOMPARE(f.Pixel(x, 55), ToQColor(Red).rgb());
    QCOMPARE(f.Pixel(geometry.X(400), 343), ToQColor(Red).rgb());
    QCOMPARE(f.Pixel(x, 343), QColor(Qt::white).rgb());
}

// The runs as "column:top-bottom", right to left.
void TestTrendChart::columnRunsOfALine_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QString>("runs");
    QTest::newRow("flat") << QList<QPoint>{{10, 5}, {9, 5}, {8, 5}} << "10:5-5 9:5-5 8:5-5";
    // Each column reaches the row where the line crosses its edge.
    QTest::newRow("steep") << QList<QPoint>{{10, 0}, {9, 10}} << "10:0-5 9:5-10";
    QTest::newRow("steep upwards") << QList<QPoint>{{3, 9}, {2, 0}} << "3:5-9 2:0-5";
    // The line falls half a row per column and crosses the column edges at 0.25, 0.75, 1.25 and
    // 1.75, which round to 0, 1, 1 and 2.
    QTest::newRow("gentle over columns") << QList<QPoint>{{4, 0}, {0, 2}} << "4:0-0 3:0-1 2:1-1 1:1-2 0:2-2";
    // Several samples in one column make one run from the lowest to the
    // highest.
    QTest::newRow("samples in one column") << QList<QPoint>{{5, 3}, {5, 8}, {5, 1}, {4, 4}} << "5:1-8 4:2-4";
    QTest::newRow("single point") << QList<QPoint>{{7, 2}} << "7:2-2";
}

void TestTrendChart::columnRunsOfALine()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QString, runs);
    TColumnRuns line;
    // Start sets the first column and must come before Add. Points go from right to left, which is
    // why the runs are read from Right() down to Left().
    line.Start(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        line.Add(points[i]);
    QStringList texts;
    for (int column = line.Right(); column >= line.Left(); --column)
        texts << QStringLiteral("%1:%2-%3").arg(column).arg(line.Run(column).Top).arg(line.Run(column).Bottom);
    QCOMPARE(texts.join(QLatin1Char(' ')), runs);
}

// Runs reaching past the picture are cut at its edges.
void TestTrendChart::columnRunsFillInsideTheImage()
{
    TColumnRuns line;
    // The line begins right of and above the 4 x 4 image and ends left of it, so columns 4, -1 and
    // -2 must be skipped and the other runs clipped. Column 2 runs -1..2 and fills rows 0 to 2;
    // columns 3 and 0 lie wholly above and below.
    line.Start(QPoint(4, -5));
    line.Add(QPoint(0, 7));
    line.Add(QPoint(-2, 0));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    line.Fill(image, qRgb(255, 0, 0));
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += image.pixel(x, y) == qRgb(255, 0, 0) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    // Columns 4 to -2 run -5..-4, -4..-1, -1..2, 2..5, 5..7, 2..5, 0..2.
    QCOMPARE(rows, (QStringList{"..#.", "..#.", ".##.", ".#.."}));
}

void TestTrendChart::picturePutsSamplesOnTheirRows()
{
    TChartFixture f;
    TPenGraph *known = f.Pen(dtInt, Red);
    for (int i = 0; i < 600; ++i)
        Push(*known, 500);
    f.Pen(dtInt, Green); // no sample yet: its line lies at 0
    TPenGraph *hidden = f.Pen(dtInt, Blue);
    for (int i = 0; i < 600; ++i)
        Push(*hidden, -700);
    // Disabling comes after the samples are in, so the missing blue shows that the pen is left
    // out, not that it has no data. Enabling it below brings the line back without an explicit
    // Repaint.
    hidden->SetEnabled(false);
    const TGraphGeometry geometry = f.Chart.Geometry();
    const int x = geometry.X(300);
    QCOMPARE(f.Pixel(x, *geometry.ScaleY(500)), ToQColor(Red).rgb());
    QCOMPARE(f.Pixel(x, *geometry.ScaleY(0)), ToQColor(Green).rgb());
    // The row above the line is still background, so the line is one pixel thick here.
    QCOMPARE(f.Pixel(x, *geometry.ScaleY(500) - 1), QColor(Qt::white).rgb());
    QVERIFY(!HasColor(f.Chart.Image(), Blue));
    // The flag of the newest value at the right edge, filled in its colour.
    QCOMPARE(f.Pixel(geometry.Right() + 3, *geometry.ScaleY(500)), ToQColor(Red).rgb());
    hidden->SetEnabled(true);
    QVERIFY(HasColor(f.Chart.Image(), Blue));
}

// Many samples a column on a moving signal: each column of the window
// holds one unbroken run of the line, and neighbouring runs touch.
void TestTrendChart::lineIsOneConnectedRunAColumn()
{
    TChartFixture f;
    f.Chart.SetEnabledGrid(false);
    // 300 s at 100 ms are 3000 steps on 630 columns, nearly five samples a column. The signal
    // stays between -700 and 940, inside the scale, so clamping does not flatten it.
    f.Chart.SetInterval(300);
    TPenGraph *pen = f.Pen(dtInt, Red);
    for (int i = 0; i < 3000; ++i)
        Push(*pen, qint64(700 * std::sin(i / 40.0) + (i % 5) * 60));
    f.Chart.Repaint();
    const TGraphGeometry geometry = f.Chart.Geometry();
    const QRgb red = ToQColor(Red).rgb();
    int previousTop = -1, previousBottom = -1;
    // Inside the plot area's outline, which is drawn over the line; the
    // flag's tip lies in the newest column.
    for (int x = geometry.Left() + 1; x < geometry.Right() - 1; ++x) {
        int top = -1, bottom = -1, runs = 0;
        for (int y = 0; y < f.Chart.Image().height(); ++y) {
            if (f.Pixel(x, y) != red)
                continue;
            // A red pixel that does not directly follow the last red one opens a new run; bottom
            // starts at -1, so the first one counts as well.
            if (bottom != y - 1)
                ++runs;
            top = top < 0 ? y : top;
            bottom = y;
        }
        QVERIFY2(runs == 1, qPrintable(QStringLiteral("column %1: %2 runs").arg(x).arg(runs)));
        // Neighbouring runs must share at least one row: 100-110 followed by 110-115 passes,
        // 111-115 would fail.
        if (previousTop >= 0)
            QVERIFY2(top <= previousBottom && bottom >= previousTop, qPrintable(QStringLiteral("column %1").arg(x)));
        previousTop = top;
        previousBottom = bottom;
    }
}

void TestTrendChart::windowLongerThanTheRingPlotsZero()
{
    TChartFixture f;
    f.Chart.SetInterval(360);
    f.Chart.SetUpdateTime(50);
    QCOMPARE(f.Chart.IndBuff(), 7200);
    TPenGraph *pen = f.Pen(dtInt, Red);
    for (int i = 0; i < 3600; ++i)
        Push(*pen, 500);
    f.Chart.Repaint();
    const TGraphGeometry geometry = f.Chart.Geometry();
    // The ring holds 3600 of the 7200 steps. Step 1000 is still in it and shows 500; step 5000 is
    // beyond it, reads 0 and is plotted on the zero row.
    QCOMPARE(f.Pixel(geometry.X(1000), *geometry.ScaleY(500)), ToQColor(Red).rgb());
    QCOMPARE(f.Pixel(geometry.X(5000), *geometry.ScaleY(0)), ToQColor(Red).rgb());
    QCOMPARE(f.Pixel(geometry.X(5000), *geometry.ScaleY(500)), QColor(Qt::white).rgb());
}

void TestTrendChart::ticksLeaveTheFullRepaintsPicture_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("interval");
    QTest::newRow("grid, 600 steps") << true << 60;
    QTest::newRow("no grid, 1800 steps") << false << 180;
    QTest::newRow("grid, 7200 steps") << true << 720;
}

void TestTrendChart::ticksLeaveTheFullRepaintsPicture()
{
    QFETCH(bool, grid);
    QFETCH(int, interval);
    TChartFixture f;
    f.Chart.SetEnabledGrid(grid);
    f.Chart.SetInterval(interval);
    TPenGraph *integer = f.Pen(dtInt, Red);
    TPenGraph *boolean = f.Pen(dtBool, Green);
    TPenGraph *real = f.Pen(dtReal, Magenta);
    TPenGraph *still = f.Pen(dtDInt, Blue);
    // This pen gets one sample and no more, so the ticks also cover a queue that stands still
    // while the others move on.
    Push(*still, 250);
    int step = 0;
    f.Chart.OnGetNewValues = [&](TGraph &sender) {
        // A failing QCOMPARE here returns from the handler alone, before the step is counted, so
        // the step check after the loop fails too.
        QCOMPARE(&sender, &f.Chart);
        ++step;
        // Lines that cross the limits, the flags at the top and bottom, and
        // a clock that moves on.
        Push(*integer, qint64(1500 * std::sin(step / 4.0)));
        Push(*boolean, step % 7 < 3 ? 1 : 0);
        // REAL samples bypass Push, which would store integer bytes. The first values lie near
        // -1162, below the lower limit.
        real->Queue().Add(RealBytes(float(step * 37 % 2400 - 1200) + 0.5f));
        f.Clock = f.Clock.addMSecs(700);
    };
    for (int i = 0; i < 50; ++i)
        f.Chart.Tick();
    QCOMPARE(step, 50);
    // A deep copy, so the repaint that follows cannot touch the picture it is compared with.
    const QImage ticked = f.Chart.Image().copy();
    f.Chart.Repaint();
    QCOMPARE(ticked, f.Chart.Image());
}

void TestTrendChart::equalLimitsDrawNoLine()
{
    TChartFixture f;
    f.Chart.SetMaxY(100);
    f.Chart.SetMinY(100);
    Push(*f.Pen(dtInt, Red), 100);
    f.Chart.Tick();
    // Covers the flag as well as the line: a value without a row must leave no red anywhere.
    QVERIFY(!HasColor(f.Chart.Image(), Red));
    // Frame and grid are there.
    const TGraphGeometry geometry = f.Chart.Geometry();
    QCOMPARE(f.Pixel(geometry.Left(), geometry.Top() + 5), ToQColor(0x808080).rgb());
}

void TestTrendChart::flagRowsKeepFlagsApart_data()
{
    // The 800 x 400 chart: flag middles from row 20 to 379; flags of half
    // height 7 need 15 rows between middles.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("apart") << QList<int>{100, 200} << QList<int>{100, 200};
    // Two half heights plus the middle row make 2 * 7 + 1 = 15, so the second flag moves from 110
    // to 115.
    QTest::newRow("touching") << QList<int>{100, 110} << QList<int>{100, 115};
    QTest::newRow("three at one value") << QList<int>{60, 60, 60} << QList<int>{60, 75, 90};
    // The flags are placed from the top row down: 190 stays and 200 moves to 205. The results come
    // back in the order of the input, so each pen finds its own row.
    QTest::newRow("in the order of their rows") << QList<int>{200, 190} << QList<int>{205, 190};
    // There is no room below 379, so the upper flag gives way and moves up by 15.
    QTest::newRow("at the bottom") << QList<int>{379, 379} << QList<int>{364, 379};
    QTest::newRow("none") << QList<int>{} << QList<int>{};
}

void TestTrendChart::flagRowsKeepFlagsApart()
{
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, expected);
    TChartFixture f;
    const std::vector<int> middles = f.Chart.Geometry().FlagRows(std::vector<int>(rows.begin(), rows.end()), 7);
    QCOMPARE(QList<int>(middles.begin(), middles.end()), expected);
}

// Two switches both on: each flag shows its own colour and caption, none
// hides under the other.
void TestTrendChart::flagsOfEqualValuesBothShow()
{
    TChartFixture f;
    Push(*f.Pen(dtBool, Red), 1);
    Push(*f.Pen(dtBool, Green), 1);
    f.Chart.Repaint();
    const TGraphGeometry geometry = f.Chart.Geometry();
    const QFontMetrics metrics(f.Chart.Font());
    // Half of a flag's height from the font. A body then spans 2 * h + 1 rows, of which the two
    // outlines leave 2 * h - 1, the count required below.
    const int h = (metrics.height() + 2) / 2;
    // The rows of the flags' bodies (right of their tips) where each
    // colour shows: a body's height but its outlines.
    const int w = metrics.horizontalAdvance(f.Chart.Pen(0)->FlagText());
    int red = 0, green = 0;
    for (int y = 0; y < f.Chart.Image().height(); ++y) {
        bool hasRed = false, hasGreen = false;
        // Starts h pixels right of the plot area to leave out the tips. One pixel of the colour is
        // enough for a row, so caption pixels on top do not disturb the count.
        for (int x = geometry.Right() + h; x <= geometry.Right() + h + w; ++x) {
            hasRed = hasRed || f.Pixel(x, y) == ToQColor(Red).rgb();
            hasGreen = hasGreen || f.Pixel(x, y) == ToQColor(Green).rgb();
        }
        red += hasRed ? 1 : 0;
        green += hasGreen ? 1 : 0;
    }
    QVERIFY2(red >= 2 * h - 1 && green >= 2 * h - 1, qPrintable(QStringLiteral("%1 %2").arg(red).arg(green)));
}

// A flag wider than the usual room on the right (a timer's elapsed time
// with its program's name) shows whole, from the first picture on and when
// a tick brings a wider value.
void TestTrendChart::longFlagShowsWhole()
{
    TChartFixture f;
    TPenGraph *pen = f.Pen(dtDInt, Red);
    pen->SetVariable(QStringLiteral("Program0.Elapsed"));
    Push(*pen, 5000);
    f.Chart.Repaint();
    const QFontMetrics metrics(f.Chart.Font());
    const int h = (metrics.height() + 2) / 2;
    // Works out the flag's right end afresh at each call, because Right() may move left to make
    // room for a wider text.
    auto flagEnd = [&] { return f.Chart.Geometry().Right() - 1 + h + metrics.horizontalAdvance(pen->FlagText()) + 2; };
    QVERIFY2(flagEnd() < f.Chart.Image().width() - 1, qPrintable(QString::number(flagEnd())));
    // 5000 is above the scale, so its flag sits at the top row; -12345678 below ends at the bottom
    // row in the same way.
    QCOMPARE(f.Pixel(flagEnd() - 1, *f.Chart.Geometry().ScaleY(5000)), ToQColor(Red).rgb());

    f.Chart.OnGetNewValues = [&](TGraph &) { Push(*pen, -12345678); };
    f.Chart.Tick();
    QVERIFY2(flagEnd() < f.Chart.Image().width() - 1, qPrintable(QString::number(flagEnd())));
    QCOMPARE(f.Pixel(flagEnd() - 1, *f.Chart.Geometry().ScaleY(-12345678)), ToQColor(Red).rgb());
    // A tick that changes the room for the flags must leave the same picture as drawing from
    // scratch.
    const QImage ticked = f.Chart.Image().copy();
    f.Chart.Repaint();
    QCOMPARE(ticked, f.Chart.Image());
}

void TestTrendChart::settingsDrawOnceAndOnlyWhenChanged()
{
    TChartFixture f;
    TPenGraph *pen = f.Pen(dtInt, Red);
    int paints = 0;
    // Set after the pen is created, so paints caused by the set-up are not counted.
    f.Chart.OnPainted = [&paints] { ++paints; };
    // These three calls repeat values already in force and must not cause a paint.
    f.Chart.SetMaxY(1000);
    f.Chart.SetGridX(f.Chart.Scale().GridX);
    pen->SetEnabled(true);
    QCOMPARE(paints, 0);
    {
        // Holds back painting until it goes out of scope. The inner braces matter: its destructor
        // runs at their end and turns four changes into one paint.
        TGraphRepaintBatch batch(f.Chart);
        f.Chart.SetMaxY(500);
        f.Chart.SetMinY(-500);
        f.Chart.SetGridColor(Blue);
        pen->SetEnabled(false);
        QCOMPARE(paints, 0);
    }
    QCOMPARE(paints, 1);
    const TGraphGeometry geometry = f.Chart.Geometry();
    // The frame shows the new grid colour, so the one paint came after the changes were made.
    QCOMPARE(f.Pixel(geometry.Left(), geometry.Top() + 5), ToQColor(Blue).rgb());
}

// Unlike a guiless test, this one needs a GUI application, since it measures and draws text with
// fonts.
QTEST_MAIN(TestTrendChart)
#include "tst_trendchart.moc"
