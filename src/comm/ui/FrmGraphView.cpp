/*
 * Shows one graph's chart in a widget and paces its sampling with a single-shot timer. SetChart
 * ties the page to a chart through callbacks: new values are fetched from the graph data, a
 * finished picture updates the paint box, and a changed timer setting goes to SyncTimer. The page
 * and its graph refer to each other, so closing and destruction act on the graph only while its
 * Form() is still this page; SetChart(nullptr) drops both pointers.
 */
#include "comm/ui/FrmGraphView.h"

#include "comm/graphs/Graph.h"
#include "comm/graphs/GraphData.h"
#include "platform/BusyCursor.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the chart's picture and gives the chart its size.
class TGraphPaintBox : public QWidget {
public:
    explicit TGraphPaintBox(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        // Qt no longer clears the background with this attribute, so paintEvent has to fill the
        // box itself, even without a picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    TGraph *Chart = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (Chart && !Chart->Image().isNull())
            painter.drawImage(0, 0, Chart->Image());
        else
            painter.fillRect(rect(), palette().window());
    }
    void resizeEvent(QResizeEvent *) override
    {
        if (Chart)
            Guarded([this] { Chart->SetSize(size()); });
    }
};

} // namespace

TFrmGraphView::TFrmGraphView(TGraphData &graph, QWidget *parent) : QWidget(parent), FGraphData(&graph)
{
    setObjectName(QStringLiteral("FrmGraphView"));
    setWindowTitle(graph.Name);
    FPaintBox = new TGraphPaintBox(this);
    FRunButton = new QPushButton(this);
    FRunButton->setObjectName(QStringLiteral("ButtonRun"));
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 4, 0);
    bar->addStretch();
    bar->addWidget(FRunButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(FPaintBox, 1);
    connect(FRunButton, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            if (FGraphData)
                FGraphData->RunOrStop();
        });
    });
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TFrmGraphView::TimerTick);
    ShowRunning(false);
}

TFrmGraphView::~TFrmGraphView()
{
    // A page freed with its window (the main window closing) lets go of
    // its graph as a closed page would.
    FIsClosing = true;
    if (FGraphData && FGraphData->Form() == this)
        Guarded([this] { FGraphData->SetActive(false); });
}

void TFrmGraphView::SetChart(TGraph *chart)
{
    // These callbacks capture this page: a chart that outlives the tie must not call into it.
    if (FChart) {
        FChart->OnGetNewValues = nullptr;
        FChart->OnPainted = nullptr;
        FChart->OnTimerChanged = nullptr;
    }
    FChart = chart;
    // The graph lets go of its page only when it becomes inactive.
    if (!chart)
        FGraphData = nullptr;
    static_cast<TGraphPaintBox *>(FPaintBox)->Chart = chart;
    if (chart) {
        chart->OnGetNewValues = [this](TGraph &) { GetItemValues(); };
        chart->OnPainted = [this] { FPaintBox->update(); };
        chart->OnTimerChanged = [this] { SyncTimer(); };
        // The box may have got its size before it had a chart, and no further resize event need
        // follow.
        chart->SetSize(FPaintBox->size());
    }
    SyncTimer();
    FPaintBox->update();
}

void TFrmGraphView::ShowRunning(bool running)
{
    FRunning = running;
    FRunButton->setText(running ? _("Stop") : _("Run"));
}

void TFrmGraphView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ShowRunning(FRunning);
    QWidget::changeEvent(event);
}

void TFrmGraphView::GetItemValues()
{
    if (FGraphData)
        FGraphData->GetItemValues();
}

void TFrmGraphView::SyncTimer()
{
    if (!FChart || !FChart->Enabled()) {
        FTimer.stop();
        return;
    }
    // A running timer takes a new interval at once; only a stopped one needs start().
    FTimer.setInterval(FChart->UpdateTime());
    if (!FTimer.isActive())
        FTimer.start();
}

void TFrmGraphView::TimerTick()
{
    FTimer.stop();
    Guarded([this] {
        if (FChart)
            FChart->Tick();
    });
    // The interval counts from the end of a step: with an update time of 500 ms and a step of 200
    // ms, samples come about 700 ms apart, unless the chart reports a timer change during the
    // step.
    SyncTimer();
}

void TFrmGraphView::closeEvent(QCloseEvent *event)
{
    Guarded([this] { Close(); });
    event->accept();
}

void TFrmGraphView::Close()
{
    if (!FGraphData || FGraphData->Form() != this)
        return;
    const TBusyCursor busy;
    FGraphData->SetRunning(false);
    // Handlers run here can call SetChart(nullptr) on this page, so the graph pointer checked
    // above is tested again before its next use.
    QCoreApplication::processEvents();
    FIsClosing = true;
    // Pending events may have let go of the graph already.
    if (FGraphData && FGraphData->Active())
        FGraphData->SetActive(false);
}
