/*
 * Connects the graphs to the main window: their views become pages, and their tags come from the
 * supervision engine in use. The object registers itself as the graph windows when made and
 * withdraws when destroyed.
 */
#include "shell/ui/GraphPages.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/online/SupervisoryWatchTags.h"
#include "comm/ui/FrmGraphView.h"
#include "project/controller/Controller.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/online/ShellSupervision.h"
#include "shell/ui/PageArea.h"

TGraphPages::TGraphPages(TPageArea &pages, TShellSupervision &supervision, QObject *parent)
    : QObject(parent), FPages(pages), FSupervision(supervision)
{
    SetGraphWindows(this);
    connect(&supervision, &TShellSupervision::ControllerLeaving, this,
            [this](TController *controller) { Guarded([&] { ControllerLeaving(controller); }); });
}

TGraphPages::~TGraphPages()
{
    // Withdraws only its own registration, so another object installed in the meantime stays in
    // place.
    if (GraphWindows() == this)
        SetGraphWindows(nullptr);
}

IGraphView *TGraphPages::CreateTab(TGraphData &graph)
{
    auto *form = new TFrmGraphView(graph);
    FPages.CreateTab(form);
    return form;
}

void TGraphPages::ShowTabForm(IGraphView &view)
{
    // The cast relies on the view being a TFrmGraphView, as those made by CreateTab are.
    FPages.ShowTabForm(static_cast<TFrmGraphView *>(&view));
}

void TGraphPages::CloseTabForm(IGraphView &view)
{
    FPages.CloseTabForm(static_cast<TFrmGraphView *>(&view));
}

// The tags are made anew when the engine differs from the last one, which frees the old set. A
// pointer from here is therefore good only until a later call meets another engine.
IWatchTags *TGraphPages::Tags()
{
    TSupervisory *engine = FSupervision.Supervisory();
    if (engine != FEngine) {
        FTags = engine ? std::make_unique<TSupervisoryWatchTags>(*engine) : nullptr;
        FEngine = engine;
    }
    return FTags.get();
}

void TGraphPages::ControllerLeaving(TController *controller)
{
    TGraphs *graphs = controller ? controller->Graphs() : nullptr;
    for (int i = 0; graphs && i < graphs->Count(); ++i)
        graphs->Item(i)->ForgetTags();
}
