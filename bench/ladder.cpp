// Laying out and drawing a large ladder program: 1,000 mixed rungs (series,
// branches, boxes, comments and labels) in the example project's program.
// Prints the first layout of the whole program, repaints of the visible
// area (cached layout, and with the visible rungs invalidated), and beside
// them a plain QPainter drawing of the same number of primitives. Asserts
// nothing about time.
#include "app/CoreWiring.h"
#include "bench/support/BenchRun.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRungs = 1000;
constexpr int kRepaints = 200;
const QSize kWindow(1000, 700);

template <class T> T *Add(TRung &rung, TLadderBlockStyle style)
{
    return static_cast<T *>(rung.LadderBlocks.Add(style));
}

// b in parallel with a: hangs from a's left point and joins at its right.
void Parallel(TLadderBlock *a, TLadderBlock *b)
{
    LinkBranchStart(a, b);
    LinkBranchJoin(a, b);
}

TLadderContact *Contact(TRung &rung, const QString &operand)
{
    auto *contact = Add<TLadderContact>(rung, lbsContact);
    contact->Variable = operand;
    return contact;
}

TLadderCoil *Coil(TRung &rung, const QString &operand)
{
    auto *coil = Add<TLadderCoil>(rung, lbsCoil);
    coil->Variable = operand;
    return coil;
}

// One rung of four shapes in turn.
void FillRung(TRung &rung, int i)
{
    const QString n = QString::number(i % 500 + 1);
    switch (i % 4) {
    case 0: { // three contacts in series and a coil
        TLadderContact *a = Contact(rung, "%MX" + n);
        TLadderContact *b = Contact(rung, "Running");
        TLadderContact *c = Contact(rung, "%MX" + QString::number(i % 300 + 2));
        LinkSeries(a, b);
        LinkSeries(b, c);
        LinkSeries(c, Coil(rung, "%MX" + QString::number(i % 200 + 3)));
        break;
    }
    case 1: { // a latch: a contact with a branch under it
        TLadderContact *start = Contact(rung, "%MX" + n);
        Parallel(start, Contact(rung, "Running"));
        TLadderContact *stop = Contact(rung, "%MX2");
        stop->ContactStyle = csClosedContact;
        LinkSeries(start, stop);
        LinkSeries(stop, Coil(rung, "Running"));
        break;
    }
    case 2: { // a timer box
        TLadderContact *in = Contact(rung, "Running");
        auto *timer = Add<TLadderFunctionBlock>(rung, lbsFunctionBlock);
        timer->Name = "TON";
        timer->InstanceName = "Delay";
        timer->Connectors.Add("IN", "", dirIn);
        timer->Connectors.Add("PT", "T#5S", dirIn);
        timer->Connectors.Add("Q", "%MX4", dirOut);
        timer->Connectors.Add("ET", "", dirOut);
        LinkSeries(in, timer);
        break;
    }
    default: { // comment, label, two branches and a set coil
        rung.FComment = QStringList{QString("Rung %1").arg(i), "second line"};
        rung.FLabelName = "L" + n;
        TLadderContact *a = Contact(rung, "%MX" + n);
        Parallel(a, Contact(rung, "%MX7"));
        TLadderContact *b = Contact(rung, "%MX8");
        Parallel(b, Contact(rung, "%MX9"));
        LinkSeries(a, b);
        TLadderCoil *coil = Coil(rung, "%MX10");
        coil->CoilStyle = csSetCoil;
        LinkSeries(b, coil);
        break;
    }
    }
    rung.FMustRefreshBlocksWidth = true;
}

double Ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The same number of primitives drawn straight with QPainter: lines,
// rectangles and short texts in turn, aliased.
double PlainPainter(long primitives)
{
    QImage image(kWindow, QImage::Format_RGB32);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(Qt::black);
    for (long i = 0; i < primitives; ++i) {
        const int x = int(i * 37 % 900);
        const int y = int(i * 53 % 650);
        switch (i % 3) {
        case 0:
            painter.drawLine(x, y, x + 40, y);
            break;
        case 1:
            painter.drawRect(x, y, 12, 10);
            break;
        default:
            painter.drawText(x, y + 10, QStringLiteral("%MX12"));
            break;
        }
    }
    painter.end();
    return Ms(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    WireCore();
    try {
        std::unique_ptr<TGlobalHardware> catalog = ProgramCatalog();
        TProject project;
        BuildExampleProject(project, *catalog);
        TApp &application = *project.Controllers()[0]->App();
        TPOULadder *program = nullptr;
        for (int i = 0; i < application.GetPOUCount() && !program; ++i)
            if (auto *pou = dynamic_cast<TPOULadder *>(application.GetItem(i)); pou && pou->Kind() == kinProgram)
                program = pou;
        if (!program)
            throw K7Exception(QStringLiteral("the example project has no ladder program"));
        program->Rungs.Clear();
        program->SetCurrentRung(nullptr);
        program->SetReferenceRung(nullptr);
        for (int i = 0; i < kRungs; ++i)
            FillRung(*program->Rungs.Add(), i);

        TLadderEditor editor(*program);
        editor.SetZoom(70);
        editor.SetWindow(kWindow, 0);

        // First layout of every rung: widths, placement, rectangles.
        QElapsedTimer timer;
        timer.start();
        const TLadderView all =
            LayOutView(editor.Layout(), program->Rungs, program->Rungs.Items(0), 0, QSize(kWindow.width(), 1 << 30));
        const double firstLayout = Ms(timer);
        int blocks = 0;
        for (int i = 0; i < program->Rungs.Count(); ++i)
            blocks += program->Rungs.Items(i)->LadderBlocks.Count();

        // Repaints of the visible area at positions through the program.
        std::vector<double> cached;
        std::vector<double> invalidated;
        long primitives = 0;
        int drawn = 0;
        for (int i = 0; i < kRepaints; ++i) {
            program->SetReferenceRung(program->Rungs.Items(i * (kRungs - 20) / kRepaints));
            program->RlPosition = 0;
            timer.start();
            editor.Paint();
            cached.push_back(Ms(timer));
            for (const TViewRung &rung : editor.View().Rungs)
                rung.Rung->InvalidateBlocksPositions();
            timer.start();
            editor.Paint();
            invalidated.push_back(Ms(timer));
            drawn = int(editor.View().Rungs.size());
        }
        // The primitives of one repaint, counted by a last pass.
        {
            QImage image(kWindow, QImage::Format_RGB32);
            TFontTextMetrics fonts;
            TLadderRenderer renderer(editor.Layout(), fonts);
            renderer.Paint(image, editor.View(), editor.Context);
            primitives = renderer.Primitives();
        }
        std::vector<double> plain;
        for (int i = 0; i < 50; ++i)
            plain.push_back(PlainPainter(primitives));

        const TSpread c = SpreadOf(cached);
        const TSpread v = SpreadOf(invalidated);
        const TSpread p = SpreadOf(plain);
        std::printf("program: %d rungs, %d elements, %d rows; window %dx%d at zoom 70, %d rungs in view\n", kRungs,
                    blocks, program->FHeight, kWindow.width(), kWindow.height(), drawn);
        std::printf("first layout of the whole program: %.1f ms (%zu rungs)\n", firstLayout, all.Rungs.size());
        std::printf("%-34s %9s %9s %9s\n", "", "mean ms", "median", "max");
        std::printf("%-34s %9.2f %9.2f %9.2f\n", "repaint, layout cached", c.Mean, c.Median, c.Max);
        std::printf("%-34s %9.2f %9.2f %9.2f\n", "repaint, visible rungs laid out", v.Mean, v.Median, v.Max);
        std::printf("%-34s %9.2f %9.2f %9.2f\n", qPrintable(QString("QPainter, %1 primitives").arg(primitives)), p.Mean,
                    p.Median, p.Max);
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
