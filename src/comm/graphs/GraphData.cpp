/*
 * Ties the stored definition of a trend chart to its live parts: a page, a chart and tags
 * registered with the supervision. SetActive creates the page and chart and takes them down;
 * RunOrStop goes on to UpdateTags, which looks up each pen's variable, registers a tag and
 * supplies a chart pen. GetItemValues then copies tag values into the chart pens' queues.
 * Registration and sampling take the supervision lock. A pen refers to its tag and chart pen by
 * plain pointers, so code that gives either up must also make the pen forget it. The last methods
 * write and read the definition as XML.
 */
#include "comm/graphs/GraphData.h"

#include "comm/graphs/Graph.h"
#include "comm/graphs/GraphWindows.h"
#include "comm/graphs/Graphs.h"
#include "comm/supervision/Tag.h"
#include "comm/watch/WatchTags.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/pou/ControllerHost.h"
#include "model/settings/Color.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlFields.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <iterator>

using namespace XmlValues;

namespace {

// The same table serves writing, the list of names to collect and reading, so an entry added here
// takes part in all three. The graph's name is handled apart from it.
const std::initializer_list<TField<TGraphData>> GraphFields = {
    {"max", &TGraphData::Maxy},
    {"min", &TGraphData::Miny},
    {"backcolor", &TGraphData::BackgroundColor},
    {"gridcolor", &TGraphData::GridColor},
    {"enablegrid", &TGraphData::EnableGrid},
    {"interval", &TGraphData::Interval},
    {"update_time", &TGraphData::UpdateTime},
};

// A text that is no value keeps the value as it was; a switch is only
// "true" or "false".
template <typename TOwner>
void ReadGraphFields(const TXmlRecord &record, TOwner &owner, std::initializer_list<TField<TOwner>> fields)
{
    ReadFields(record, owner, fields, KeepValue, false);
}

// A batch of tag registrations: the lock windows hold while registering is
// held throughout, and the supervision's frames are rebuilt once, at the end.
class TTagBatch {
public:
    // The lock is the last member, so it is taken before BeginUpdate and let go only after the
    // destructor's EndUpdate. Without tags the locker gets nullptr and locks nothing.
    TTagBatch(IWatchTags *tags, IControllerHost *controller)
        : FTags(tags), FController(controller), FLock(tags ? tags->GetSemaphore(controller) : nullptr)
    {
        if (FTags)
            FTags->BeginUpdate(FController);
    }
    ~TTagBatch()
    {
        if (FTags)
            FTags->EndUpdate(FController);
    }
    TTagBatch(const TTagBatch &) = delete;
    TTagBatch &operator=(const TTagBatch &) = delete;

private:
    IWatchTags *FTags;
    IControllerHost *FController;
    QMutexLocker<QRecursiveMutex> FLock;
};

IWatchTags *SupervisionTags()
{
    IGraphWindows *windows = GraphWindows();
    return windows ? windows->Tags() : nullptr;
}

// A BOOL is on while bit 0 of its byte is clear; the chart plots it as
// IEC 61131-3 reads it, 1 for TRUE and 0 for FALSE (on a 0-1 scale of its
// own), so its flag says "Lamp [1]". None while the tag holds no value read
// from the controller: a new tag's zeros are no sample, and plotting them
// drew a retained value starting from 0.
std::optional<QByteArray> Sample(const TTag &tag, TGraphDataType type)
{
    std::optional<QByteArray> value = tag.ReadValue();
    if (value && type == dtBool)
        return QByteArray(1, (!value->isEmpty() && (value->front() & 1)) ? char(0) : char(1));
    return value;
}

} // namespace

TGraphData::TGraphData(TGraphs *owner) : FOwner(owner), FItems(this)
{
}

TGraphData::~TGraphData()
{
    // Has to run in the destructor's body, while the pens and the chart still exist. For an active
    // graph the owner must still be alive too, since releasing the tags asks it for the
    // controller.
    SetActive(false);
}

IControllerHost *TGraphData::Controller() const
{
    return FOwner ? FOwner->Controller : nullptr;
}

TGraphItem *TGraphData::Add()
{
    TGraphItem *item = FItems.Add(NextFreeItemName(), QString(), nullptr, NextFreePenColor(), true);
    if (!item)
        return nullptr;
    // An inactive graph stops at this mark; its pens get their tags when UpdateTags runs.
    item->SetModified(true);
    if (FActive)
        UpdateTags(*item);
    return item;
}

void TGraphData::DeletePen(TGraphItem *pen)
{
    if (!pen)
        return;
    SetModified(true);
    pen->SetEnabled(false);
    IWatchTags *tags = SupervisionTags();
    {
        // The inner scope ends the batch, and with it the lock, before DropPenGraph redraws the
        // chart.
        TTagBatch batch(tags, Controller());
        ReleaseTag(*pen, tags);
    }
    DropPenGraph(*pen);
    // Comes last, because the tag and the chart pen are found through the pen that is freed here.
    FItems.Delete(pen);
}

void TGraphData::SetActive(bool active)
{
    IGraphWindows *windows = GraphWindows();
    if (active) {
        if (FActive) {
            if (FForm && windows)
                windows->ShowTabForm(*FForm);
            return;
        }
        if (!windows)
            return;
        // Set before CreateTab, so a page that asks during its creation already finds the graph
        // active.
        FActive = true;
        FGraph = std::make_unique<TGraph>();
        FForm = windows->CreateTab(*this);
        // The chart gets its scale, timing and colours before the page sees it.
        SetGraphData();
        FForm->SetChart(FGraph.get());
        return;
    }
    if (!FActive)
        return;
    // Cleared first, so that closing the page can call SetActive(false) again and return at once.
    FActive = false;
    if (FRunning)
        SetRunning(false);
    ReleaseTags();
    // The pens let go of their chart pens before FGraph.reset() frees them.
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Item(i)->ForgetPenGraph();
    // FForm is emptied before the page is told anything, so later calls here cannot reach a
    // closing page. The page gives up the chart before the chart is freed.
    IGraphView *form = std::exchange(FForm, nullptr);
    if (form)
        form->SetChart(nullptr);
    FGraph.reset();
    if (form && windows && !form->IsClosing())
        windows->CloseTabForm(*form);
}

void TGraphData::RunOrStop()
{
    // Stopping leaves tags, chart pens and samples in place, so the curve stays visible; the next
    // start discards them in UpdateTags.
    if (FRunning) {
        SetRunning(false);
        return;
    }
    IWatchTags *tags = SupervisionTags();
    IControllerHost *controller = Controller();
    // Checked before SetActive, so an offline attempt opens no page.
    if (!tags || !tags->IsOnline(controller)) {
        Dialogs().ShowMessage(_("Start online mode or enter simulation to run the graph"));
        return;
    }
    SetActive(true);
    UpdateTags(controller);
}

void TGraphData::SetRunning(bool running)
{
    // Only stopping is passed on to the chart here. Starting it is left to UpdateTags, which
    // enables sampling once the pens are registered.
    if (FGraph && !running)
        FGraph->SetEnabled(false);
    if (FForm)
        FForm->ShowRunning(running);
    FRunning = running;
}

void TGraphData::UpdateTags(IControllerHost *controller)
{
    if (!FGraph)
        return;
    // Clear, new pens and the final Repaint would each draw; the hold merges them into one drawing
    // when the method returns, after the supervision lock is released.
    TGraphRepaintBatch batch(*FGraph);
    FGraph->Clear();
    IWatchTags *tags = SupervisionTags();
    {
        TTagBatch batch(tags, controller);
        for (int i = 0; i < FItems.Count(); ++i) {
            TGraphItem &pen = *FItems.Item(i);
            // Clear has just freed the chart pens, so the old pointer is dropped before
            // RegisterPen could take it for one to keep.
            pen.ForgetPenGraph();
            // The old tag goes first, because RegisterPen overwrites the pen's only pointer to it.
            ReleaseTag(pen, tags);
            RegisterPen(pen, tags);
        }
    }
    SetRunning(true);
    FGraph->SetEnabled(true);
    FGraph->Repaint();
}

void TGraphData::UpdateTags(TGraphItem &pen)
{
    if (!FGraph)
        return;
    IWatchTags *tags = SupervisionTags();
    {
        TTagBatch batch(tags, Controller());
        ReleaseTag(pen, tags);
        RegisterPen(pen, tags);
    }
    FGraph->Repaint();
}

void TGraphData::ForgetVariable(const TIECReference *variable)
{
    IWatchTags *tags = SupervisionTags();
    bool changed = false;
    {
        TTagBatch batch(tags, Controller());
        for (int i = 0; i < FItems.Count(); ++i) {
            TGraphItem &pen = *FItems.Item(i);
            // A pen without a resolved variable has nothing to lose; for a structure, pens on its
            // members match as well.
            if (!pen.Reference || !pen.Reference->IsPartOf(variable))
                continue;
            ReleaseTag(pen, tags);
            DropPenGraph(pen);
            // Cleared so that GetItemValues skips the pen and no pointer to the deleted variable
            // stays behind. The name is kept, and a later RegisterPen looks it up again.
            pen.Reference = nullptr;
            pen.Pou = nullptr;
            changed = true;
        }
    }
    if (changed && FGraph)
        FGraph->Repaint();
}

void TGraphData::RegisterPen(TGraphItem &pen, IWatchTags *tags)
{
    IControllerHost *controller = Controller();
    // The variable is looked up by name at each registration. The call also fills in Pou, which
    // decides between a local and a global tag below.
    pen.Reference = pen.PlottableVariable(pen.VariableName(), &pen.Pou);
    TTag *tag = nullptr;
    if (pen.Reference && tags)
        tag =
            pen.Pou ? tags->AddLocalTag(controller, *pen.Pou, pen.Reference) : tags->AddTag(controller, pen.Reference);
    // A name that leads to no variable, or a missing supervision, takes the pen off the chart but
    // leaves it in the definition.
    if (!tag) {
        DropPenGraph(pen);
        return;
    }
    pen.SetTag(tag);
    // An existing chart pen is reused, so registering a single pen again does not put a second
    // line on the chart.
    TPenGraph *chartPen = pen.PenGraph() ? pen.PenGraph() : FGraph->Add();
    pen.SetPenData(chartPen);
    // A pen stored switched off is shown too when the graph starts.
    if (chartPen->Queue().DataType() != dtNone)
        chartPen->SetEnabled(true);
}

void TGraphData::ReleaseTag(TGraphItem &pen, IWatchTags *tags)
{
    // Without a supervision there is nobody to hand the tag back to, and the pointer is simply
    // dropped.
    if (pen.Tag() && tags)
        tags->DeleteTag(Controller(), pen.Tag());
    pen.SetTag(nullptr);
}

void TGraphData::DropPenGraph(TGraphItem &pen)
{
    if (FGraph && pen.PenGraph())
        FGraph->Delete(pen.PenGraph());
    // Needed after Delete, which frees the object this pointer refers to.
    pen.ForgetPenGraph();
}

void TGraphData::ReleaseTags()
{
    IWatchTags *tags = SupervisionTags();
    TTagBatch batch(tags, Controller());
    for (int i = 0; i < FItems.Count(); ++i)
        ReleaseTag(*FItems.Item(i), tags);
}

void TGraphData::ForgetTags()
{
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Item(i)->SetTag(nullptr);
}

void TGraphData::GetItemValues()
{
    IWatchTags *tags = SupervisionTags();
    IControllerHost *controller = Controller();
    // Held through the whole loop, so the online check and the samples of one tick are made under
    // a single lock.
    QMutexLocker lock(tags ? tags->GetSemaphore(controller) : nullptr);
    if (!tags || !tags->IsOnline(controller)) {
        SetRunning(false);
        return;
    }
    if (!FRunning)
        return;
    for (int i = 0; i < FItems.Count(); ++i) {
        const TGraphItem &pen = *FItems.Item(i);
        TPenGraph *chartPen = pen.PenGraph();
        const TGraphDataType type = chartPen ? chartPen->Queue().DataType() : dtNone;
        // Pens without a tag, a variable or a data type take no sample.
        if (!pen.Tag() || !pen.Reference || type == dtNone)
            continue;
        // A tag without a value adds nothing, so that pen's queue does not advance in this tick.
        if (const std::optional<QByteArray> sample = Sample(*pen.Tag(), type))
            chartPen->Queue().Add(*sample);
    }
}

void TGraphData::SetGraphData()
{
    if (!FGraph)
        return;
    TGraphRepaintBatch batch(*FGraph);
    FGraph->SetMaxY(Maxy);
    FGraph->SetMinY(Miny);
    FGraph->SetInterval(Interval);
    // The chart applies its own lower limit: an UpdateTime of 0 runs at 5 ms while the field here
    // stays 0.
    FGraph->SetUpdateTime(UpdateTime);
    FGraph->SetBackColor(TColor(BackgroundColor));
    FGraph->SetGridColor(TColor(GridColor));
    FGraph->SetEnabledGrid(EnableGrid);
}

void TGraphData::Reset()
{
    if (!FActive || !FGraph)
        return;
    // Walks the chart's pens rather than the items, as an item may have no chart pen.
    for (int i = 0; i < FGraph->Count(); ++i)
        FGraph->Pen(i)->Queue().Reset();
    FGraph->Repaint();
}

QString TGraphData::NextFreeItemName() const
{
    const QString base = _("Item");
    // Gaps are filled: with Item1 and Item3 present the result is Item2. The search ends because
    // the pens are finite in number.
    for (int number = 1;; ++number) {
        const QString name = base + QString::number(number);
        if (!FItems.Find(name))
            return name;
    }
}

int TGraphData::NextFreePenColor() const
{
    static constexpr TColor Colors[] = {clBlue, clRed,   clGreen,  clFuchsia, clNavy, clMaroon,
                                        clTeal, clOlive, clPurple, clBlack,   clGray};
    for (const TColor color : Colors) {
        bool used = false;
        for (int i = 0; i < FItems.Count() && !used; ++i)
            used = FItems.Item(i)->PenColor() == int(color);
        if (!used)
            return int(color);
    }
    // Reached only when all 11 colours are in use: with 13 pens the index is 13 % 11 = 2, which is
    // green.
    return int(Colors[size_t(FItems.Count()) % std::size(Colors)]);
}

void TGraphData::SetModified(bool value)
{
    FModified = value;
    // Only setting the mark notifies the owner; clearing it stays silent.
    if (value && FOwner)
        FOwner->NotifyModified();
}

void TGraphData::GetAsXmlStream(TXmlWriter &graph) const
{
    graph.ShortText(u"name", Name);
    WriteFields(graph, *this, GraphFields);
    graph.Start(u"items");
    for (int i = 0; i < FItems.Count(); ++i) {
        const TGraphItem *pen = FItems.Item(i);
        graph.Start(u"item");
        graph.ShortText(u"name", pen->Name);
        graph.ShortText(u"variable", pen->VariableName());
        graph.Integer(QLatin1StringView("color"), pen->PenColor());
        graph.Boolean(QLatin1StringView("enabled"), pen->Enabled());
        graph.End();
    }
    graph.End();
}

void TGraphData::ReadRecord(TXmlStreamParser &parser, TGraphRecord &record)
{
    // Built once, on the first call, and shared by later reads.
    static const std::vector<QLatin1StringView> graphNames = FieldNames(GraphFields, {QLatin1StringView("name")});
    static const std::vector<QLatin1StringView> itemNames = {QLatin1StringView("name"), QLatin1StringView("variable"),
                                                             QLatin1StringView("color"), QLatin1StringView("enabled")};
    ReadFieldsAndList(parser, record.Fields, graphNames, QLatin1StringView("items"), [&] {
        if (parser.IsNamed(QLatin1StringView("item")))
            record.Items.emplace_back().Read(parser, itemNames);
    });
}

// Appends the record's pens to those already present. Add first gives each pen a free name and
// colour, so an item that lacks a field keeps a usable default: without a colour, the second pen
// after a blue one becomes red.
void TGraphData::SetFromXmlStream(const TGraphRecord &graph)
{
    ChildText(graph.Fields, QLatin1StringView("name"), Name);
    ReadGraphFields(graph.Fields, *this, GraphFields);
    for (const TXmlRecord &item : graph.Items) {
        TGraphItem *pen = Add();
        // A full graph takes no more pens, so the remaining items are ignored.
        if (!pen)
            break;
        ChildText(item, QLatin1StringView("name"), pen->Name);
        QString variable;
        if (ChildText(item, QLatin1StringView("variable"), variable))
            pen->SetVariableName(variable);
        int color = pen->PenColor();
        ReadInteger(item, QLatin1StringView("color"), color, KeepValue);
        pen->SetPenColor(color);
        bool enabled = pen->Enabled();
        ReadFlag(item, QLatin1StringView("enabled"), enabled, KeepValue, false);
        pen->SetEnabled(enabled);
    }
}
