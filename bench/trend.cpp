// Drawing cost of the trend chart on a 1,600 x 600 picture, for 1, 5 and 20
// pens over windows of 1,200 and 7,200 sample steps: a full repaint, one
// tick (erase by drawing the lines and flags again in the background
// colour, then the grid, lines, flags, time scale and frame) with its share
// of a 50 ms update time, and line segments drawn per second, beside a
// plain QPainter polyline through the same points. Prints figures only.

#include "comm/graphs/Graph.h"
#include "comm/graphs/GraphGeometry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Width = 1600, Height = 600;
constexpr int UpdateTime = 50;              // milliseconds
constexpr int MinRounds = 10;               // every figure is a mean of at least
constexpr qint64 MeasureMilliseconds = 600; // this many rounds, or this long

// Mean milliseconds of one call.
template <typename Step> double Measure(Step step)
{
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    while (rounds < MinRounds || clock.elapsed() < MeasureMilliseconds) {
        step();
        ++rounds;
    }
    return double(clock.nsecsElapsed()) / 1e6 / rounds;
}

void Push(TPenGraph &pen, int value)
{
    const qint16 sample = qint16(value);
    pen.Queue().Add(QByteArrayView(reinterpret_cast<const char *>(&sample), sizeof sample));
}

// A chart whose window spans `steps` samples, with `pens` pens each holding
// a full ring of a moving signal.
void Fill(TGraph &chart, int pens, int steps)
{
    chart.SetUpdateTime(UpdateTime);
    chart.SetInterval(steps * UpdateTime / 1000);
    chart.SetMaxY(1000);
    chart.SetMinY(-1000);
    for (int p = 0; p < pens; ++p) {
        TPenGraph *pen = chart.Add();
        pen->SetVariable(QStringLiteral("PEN%1").arg(p));
        pen->SetColor(TColor(0x10101 * (p * 11 % 200)));
        for (int i = 0; i < pen->Queue().Size(); ++i)
            Push(*pen, int(900 * std::sin((i + p * 40) / 50.0)));
        pen->SetEnabled(true);
    }
}

// The same lines as one plain polyline a pen, into a picture of the same
// size.
double PlainPolylines(const TGraph &chart)
{
    const TGraphGeometry geometry = chart.Geometry();
    std::vector<std::vector<QPoint>> lines;
    for (int p = 0; p < chart.Count(); ++p) {
        std::vector<QPoint> &points = lines.emplace_back();
        for (int age = 0; age <= chart.IndBuff(); ++age)
            points.emplace_back(geometry.X(age), *geometry.ScaleY(chart.Pen(p)->Queue().Get(age)));
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return Measure([&] {
        QPainter painter(&image);
        for (const std::vector<QPoint> &points : lines) {
            painter.setPen(QPen(Qt::red, 1));
            painter.drawPolyline(points.data(), int(points.size()));
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    std::printf("trend chart %d x %d, update time %d ms\n", Width, Height, UpdateTime);
    std::printf("%5s %6s %12s %10s %9s %14s %14s %16s\n", "pens", "steps", "repaint ms", "tick ms", "of 50 ms",
                "segments/s", "polyline ms", "polyline seg/s");
    for (int steps : {1200, 7200}) {
        for (int pens : {1, 5, 20}) {
            TGraph chart;
            chart.SetSize(QSize(Width, Height));
            Fill(chart, pens, steps);
            int value = 0;
            chart.OnGetNewValues = [&](TGraph &sender) {
                value = (value + 37) % 1800;
                for (int p = 0; p < sender.Count(); ++p)
                    Push(*sender.Pen(p), value - 900);
            };
            const double repaint = Measure([&] { chart.Repaint(); });
            const double tick = Measure([&] { chart.Tick(); });
            const double plain = PlainPolylines(chart);
            // A tick draws every line twice (erase and draw).
            const double segments = double(pens) * steps;
            std::printf("%5d %6d %12.2f %10.2f %8.1f%% %14.0f %14.2f %16.0f\n", pens, steps, repaint, tick,
                        100.0 * tick / UpdateTime, 2 * segments / (tick / 1000.0), plain, segments / (plain / 1000.0));
        }
    }
    std::printf("goal: a 20-pen, 7,200-step tick under 16 ms\n");
    return 0;
}
