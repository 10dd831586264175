/*
 * Shows a simulated controller's points in a two-column tree and turns clicks, the Space key and
 * slider moves into writes queued through supervision. RefreshIOSim parses the devices and
 * registers their tags, then Rebuild makes the rows, whose value cells hold pointers into
 * FDevicesSim; ClearView therefore empties both together. In the other direction DataDelivered
 * starts a short timer, and PaintOnline copies the tags' values into the cells. An input just set
 * by the user keeps its shown value until a later pass has read, which Awaiting decides from the
 * counts in FWrittenAt.
 */
#include "comm/ui/FrmIOSim.h"

#include "comm/online/Supervisory.h"
#include "comm/supervision/Tag.h"
#include "comm/ui/IOSimDelegate.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/commands/CatchBoundary.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QScrollBar>
#include <QSlider>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What the values' column keeps at least: a switch with "Off" beside it.
constexpr int ValueColumnRoom = 100;
constexpr int MinCaptionWidth = 60;

QStandardItem *ReadOnlyItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    // Without the editable flag the user cannot type into a cell. Setting data from code and
    // opening a persistent editor work all the same, so the value cells are made this way too.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // A caption the panel cuts reads whole when pointed at.
    item->setToolTip(text);
    return item;
}

bool IsDigitalInput(const TSimPoint *point)
{
    return point && point->Style() == spsDigital && point->IsInput();
}

} // namespace

TFrmIOSim::TFrmIOSim(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmIOSim"));
    setWindowTitle(_("I/O Simulator"));
    setMinimumSize(260, 120);
    FLeftOut = new QLabel(this);
    FLeftOut->setObjectName(QStringLiteral("LeftOutScripts"));
    FLeftOut->setWordWrap(true);
    FLeftOut->setMargin(4);
    FLeftOut->hide();
    FModel = new QStandardItemModel(this);
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("IOSimView"));
    FTree->setModel(FModel);
    FTree->setHeaderHidden(true);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setAllColumnsShowFocus(true);
    // The delegate's changes go straight to WriteInput; SetInput is the way that also sets the
    // cell's value.
    FDelegate = new TIOSimDelegate([this](TSimPoint &point, int raw) { WriteInput(point, raw); }, this);
    FTree->setItemDelegate(FDelegate);
    // Key presses come to the tree, but resizes of the drawing area come to its viewport, so
    // eventFilter watches both.
    FTree->installEventFilter(this);
    FTree->viewport()->installEventFilter(this);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FLeftOut);
    layout->addWidget(FTree);
    connect(FTree, &QTreeView::clicked, this, [this](const QModelIndex &index) { Guarded([&] { Clicked(index); }); });
    // The view reports a double click's second click as the double click
    // alone: a switch clicked twice quickly toggles twice.
    connect(FTree, &QTreeView::doubleClicked, this,
            [this](const QModelIndex &index) { Guarded([&] { Clicked(index); }); });
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { Guarded([&] { ShowPopup(position); }); });
    FTmrSupervision.setSingleShot(true);
    // Deliveries at 0, 4 and 8 ms lead to a single paint at about 10 ms.
    FTmrSupervision.setInterval(10);
    connect(&FTmrSupervision, &QTimer::timeout, this, [this] { Guarded([this] { PaintOnline(); }); });
}

TFrmIOSim::~TFrmIOSim()
{
    // The editors and items point at the points: they go first.
    FModel->clear();
}

void TFrmIOSim::SetSupervisory(TSupervisory *supervisory)
{
    // Losing supervision empties the panel as the controller's own leaving does. It runs before
    // the pointer is replaced.
    if (!supervisory)
        StopController(FController);
    FSupervisory = supervisory;
}

void TFrmIOSim::RefreshIOSim(TController *controller)
{
    ClearView();
    FController = controller;
    if (!FSupervisory || !controller)
        return;
    {
        QMutexLocker lock(FSupervisory->GetSemaphore(controller));
        FSupervisory->BeginUpdate(controller);
        // Declared after the lock and so destroyed before it: EndUpdate runs with the semaphore
        // still held, also when Parse throws.
        struct TEnd {
            TSupervisory *Supervisory;
            TController *Controller;
            ~TEnd() { Supervisory->EndUpdate(Controller); }
        } end{FSupervisory, controller};
        FDevicesSim.Parse(*controller, [this, controller](TIECReference *reference) {
            return FSupervisory->AddTag(controller, reference, mdSimulationIO);
        });
    }
    Rebuild();
}

void TFrmIOSim::SetLeftOutScripts(const QStringList &names)
{
    // Kept apart from the label, which holds only the finished sentence, so that a language change
    // can compose it again.
    FLeftOutNames = names;
    FLeftOut->setText(names.isEmpty() ? QString()
                                      : Format(_("Simulator scripts left out of this simulation: %s"),
                                               {names.join(QStringLiteral(", "))}));
    FLeftOut->setVisible(!names.isEmpty());
}

void TFrmIOSim::StopController(TController *controller)
{
    // Another controller's leaving does not touch the points shown here.
    if (!controller || controller != FController)
        return;
    SetLeftOutScripts({});
    FTmrSupervision.stop();
    ClearView();
    FController = nullptr;
}

void TFrmIOSim::ClearView()
{
    // The keys are addresses of points about to go; a new point at the same address would
    // otherwise inherit an old wait.
    FWrittenAt.clear();
    FModel->clear();
    FDevicesSim.Clear();
}

void TFrmIOSim::Rebuild()
{
    // Clearing the model also dropped its columns.
    FModel->setColumnCount(2);
    for (int d = 0; d < FDevicesSim.Count(); ++d) {
        const TDeviceSim &device = FDevicesSim.Item(d);
        QStandardItem *category = ReadOnlyItem(device.Caption());
        QFont bold = category->font();
        bold.setBold(true);
        category->setFont(bold);
        category->setForeground(Qt::black);
        for (int p = 0; p < device.Count(); ++p) {
            TSimPoint &point = device.Item(p);
            QStandardItem *value = ReadOnlyItem(QString());
            // A bare address, valid only as long as FDevicesSim keeps its points unchanged.
            value->setData(QVariant::fromValue(static_cast<void *>(&point)), TIOSimDelegate::PointRole);
            value->setData(0, TIOSimDelegate::ValueRole);
            category->appendRow({ReadOnlyItem(point.Caption()), value});
        }
        FModel->appendRow({category, ReadOnlyItem(QString())});
    }
    FTree->expandAll();
    // A device's caption takes both columns: it has no value to show.
    for (int d = 0; d < FDevicesSim.Count(); ++d)
        FTree->setFirstColumnSpanned(d, QModelIndex(), true);
    // Edit triggers are off, so the sliders of analog inputs have to be opened here. ValueRoom and
    // SliderHeld later find them by their index.
    for (int d = 0; d < FDevicesSim.Count(); ++d)
        for (int p = 0; p < FDevicesSim.Item(d).Count(); ++p)
            if (FDevicesSim.Item(d).Item(p).Style() == spsAnalog && FDevicesSim.Item(d).Item(p).IsInput())
                FTree->openPersistentEditor(FModel->item(d)->child(p, 1)->index());
    // Comes after the editors are open, since the room for values is measured from them.
    FitColumns();
    updateGeometry();
}

int TFrmIOSim::ValueRoom() const
{
    int room = ValueColumnRoom;
    for (int d = 0; d < FModel->rowCount(); ++d)
        for (int p = 0; p < FModel->item(d)->rowCount(); ++p)
            if (const QWidget *editor = FTree->indexWidget(FModel->item(d)->child(p, 1)->index()))
                room = std::max(room, editor->sizeHint().width());
    return room;
}

QSize TFrmIOSim::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    if (FModel->rowCount() == 0)
        return hint;
    const int frame = 2 * FTree->frameWidth() + FTree->verticalScrollBar()->sizeHint().width();
    // The cast reaches sizeHintForColumn, which is public in the base class but protected in
    // QTreeView.
    const int captions = static_cast<const QAbstractItemView *>(FTree)->sizeHintForColumn(0) + FTree->indentation();
    return QSize(std::max(hint.width(), captions + ValueRoom() + frame), hint.height());
}

void TFrmIOSim::FitColumns()
{
    const int room = FTree->viewport()->width() - ValueRoom();
    FTree->resizeColumnToContents(0);
    // With a viewport of 300 and 100 kept for values, a caption column of 250 is cut to 200. At a
    // viewport of 130 only 30 would be left, and the minimum of 60 holds instead.
    FTree->setColumnWidth(0, std::max(MinCaptionWidth, std::min(FTree->columnWidth(0), room)));
    // The devices' captions wrap to the new width: their rows take their
    // new heights now, not after the next pass of the event loop.
    if (FModel->rowCount() > 0)
        FTree->doItemsLayout();
}

void TFrmIOSim::TranslateDevices()
{
    // Row and device share an index, because Rebuild appends one row per device in order.
    for (int d = 0; d < FDevicesSim.Count() && d < FModel->rowCount(); ++d)
        FModel->item(d)->setText(FDevicesSim.Item(d).Caption());
}

QModelIndex TFrmIOSim::ValueIndex(const TSimPoint &point) const
{
    // Points are matched by address, not by content: a copy of a point gets an invalid index.
    for (int d = 0; d < FDevicesSim.Count(); ++d)
        for (int p = 0; p < FDevicesSim.Item(d).Count(); ++p)
            if (&FDevicesSim.Item(d).Item(p) == &point)
                return FModel->item(d)->child(p, 1)->index();
    return QModelIndex();
}

void TFrmIOSim::PaintOnline()
{
    if (!FSupervisory || !FController || !FController->IsOnline())
        return;
    QMutexLocker lock(FSupervisory->GetSemaphore(FController));
    for (int d = 0; d < FDevicesSim.Count(); ++d) {
        const TDeviceSim &device = FDevicesSim.Item(d);
        for (int p = 0; p < device.Count(); ++p) {
            const TSimPoint &point = device.Item(p);
            const TTag *tag = point.Tag();
            QStandardItem *item = FModel->item(d)->child(p, 1);
            // Outputs are painted regardless; an input is passed over while its write is awaited
            // or its slider is held, or the old reading would undo what the user is doing.
            if (!tag || (point.IsInput() && (Awaiting(point) || SliderHeld(item->index()))))
                continue;
            const int value = tag->ToInt(0);
            // The mark shows when bit 0x40 of the first byte is clear: 0x01 counts as forced, 0x41
            // does not. Analog points and failed tags get no mark.
            const bool forced = point.Style() == spsDigital && !tag->Failed && !(tag->FirstByte() & 0x40);
            if (item->data(TIOSimDelegate::ValueRole).toInt() != value)
                item->setData(value, TIOSimDelegate::ValueRole);
            if (item->data(TIOSimDelegate::ForcedRole).toBool() != forced)
                item->setData(forced, TIOSimDelegate::ForcedRole);
        }
    }
}

bool TFrmIOSim::Awaiting(const TSimPoint &point)
{
    const auto written = FWrittenAt.find(&point);
    if (written == FWrittenAt.end())
        return false;
    // An input written at count 7 still waits at 7 and shows readings again from 8.
    if (FSupervisory && FSupervisory->PassesRead(FController) <= written->second)
        return true;
    FWrittenAt.erase(written);
    return false;
}

bool TFrmIOSim::SliderHeld(const QModelIndex &index) const
{
    // Points without an open editor have no slider and count as not held.
    const QWidget *editor = FTree->indexWidget(index);
    const auto *slider = editor ? editor->findChild<QSlider *>() : nullptr;
    return slider && slider->isSliderDown();
}

void TFrmIOSim::DataDelivered(TController *controller)
{
    // Started once per burst, never restarted: a controller that answers
    // faster than the timer would otherwise keep the lamps from ever painting.
    if (!controller || controller != FController)
        return;
    if (!FTmrSupervision.isActive())
        FTmrSupervision.start();
}

void TFrmIOSim::SetInput(TSimPoint &point, int raw)
{
    const QModelIndex index = ValueIndex(point);
    if (!index.isValid() || !point.IsInput())
        return;
    // The cell changes at once, without waiting for supervision to read the value back.
    FModel->setData(index, raw, TIOSimDelegate::ValueRole);
    WriteInput(point, raw);
}

void TFrmIOSim::WriteInput(TSimPoint &point, int raw)
{
    // Queued for the controller's link even while it still connects; one
    // that left supervision takes nothing, and the user is told.
    if (!FSupervisory || !FController ||
        !FSupervisory->MarkTagToWrite(FController, point.Tag(), point.InputBytes(raw))) {
        // Nothing was queued, so there is no pass to wait for: the next paint puts the tag's value
        // back into the cell.
        FWrittenAt.erase(&point);
        ShowMessageLine(_("The input was not set: the simulator is not connected."));
        return;
    }
    // The switch shows what the user set until a pass has read the frames
    // after writing it: counted as the deliveries reached this window,
    // deliveries queued before the write let the old state back onto it.
    FWrittenAt[&point] = FSupervisory->PassesRead(FController);
}

void TFrmIOSim::ToggleCurrent()
{
    const QModelIndex value = FTree->currentIndex().siblingAtColumn(1);
    TSimPoint *point = TIOSimDelegate::PointOf(value);
    // Toggles from the shown value, not the tag's, so a second click before any new reading undoes
    // the first.
    if (IsDigitalInput(point))
        SetInput(*point, value.data(TIOSimDelegate::ValueRole).toInt() ? 0 : 1);
}

void TFrmIOSim::Clicked(const QModelIndex &index)
{
    // A click on a caption only selects the row.
    if (index.column() == 1 && IsDigitalInput(TIOSimDelegate::PointOf(index)))
        ToggleCurrent();
}

bool TFrmIOSim::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FTree->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    if (watched != FTree || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // On other rows the tree handles its keys as usual.
    if (!IsDigitalInput(TIOSimDelegate::PointOf(FTree->currentIndex().siblingAtColumn(1))))
        return false;
    // On a switch only Space (toggles) and Enter reach the view.
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Space) {
        Guarded([this] { ToggleCurrent(); });
        return true;
    }
    // True consumes the key, so arrow keys and letters stop here while a switch is current; Return
    // and Enter go on to the tree.
    return key != Qt::Key_Return && key != Qt::Key_Enter;
}

void TFrmIOSim::ShowPopup(const QPoint &position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("IOSimPopup"));
    menu.addAction(_("Collapse All"), FTree, &QTreeView::collapseAll);
    menu.addAction(_("Expand All"), FTree, &QTreeView::expandAll);
    // The requested position is in the viewport's coordinates, not the tree's. exec returns once
    // the menu has closed, so a local menu lives long enough.
    menu.exec(FTree->viewport()->mapToGlobal(position));
}

void TFrmIOSim::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(_("I/O Simulator"));
        TranslateDevices();
        // Setting the same names again translates the sentence around them.
        SetLeftOutScripts(FLeftOutNames);
    }
    QWidget::changeEvent(event);
}
