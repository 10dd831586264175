/*
 * Shows one controller's global variables in a tree grid and turns list choices, keys and menu
 * clicks into operations of the grid model. Choosing an area in the first list refills the second
 * with the model's entries, and choosing an entry there selects the rows to show. The lists are
 * connected through `activated`, which a change made from code does not emit, so code that sets an
 * index must also call the matching handler. Rows can go stale, so keys and menu actions pass
 * through RowsCurrent first and are dropped when it had to redraw. An open cell editor is
 * cancelled before rows are replaced.
 */
#include "shell/ui/FrmGlobalDB.h"

#include "ladder/render/LadderFonts.h"
#include "ladder/ui/GridCellDelegate.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/services/CurrentController.h"
#include "platform/BusyCursor.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/globals/GlobalGridModel.h"
#include "shell/ui/PageArea.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One starting width for each grid column, in column order. A new column needs an entry here: a
// shorter list still compiles and leaves the missing widths at 0.
const int ColumnWidths[GlobalGridColumnCount] = {20, 120, 120, 150, 100, 120, 220, 90, 100, 100};

// Tells whether the cursor may rest in a column. FocusChanged moves it on to the name column when
// the answer is false.
bool Focusable(int column)
{
    const TVarGridColumn kind = GetColumnType(column);
    return kind != gcNone && kind != gcOffset && kind != gcIOAddress && kind != gcModbusAddress;
}

} // namespace

TFrmGlobalDB::TFrmGlobalDB(TPageArea &pages, QWidget *parent) : QWidget(parent), FPages(pages)
{
    setObjectName(QStringLiteral("FrmGlobalDB"));
    FModel = new TGlobalGridModel(this);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The four empty items only reserve places; Retranslate writes their texts. The item's index
    // identifies the area, since it is cast to TGlobalMemGroup.
    ComboBox1->addItems({QString(), QString(), QString(), QString()});
    // Adding items to an empty box selects the first one. Going back to -1 gives the "no area
    // chosen" state that the handlers test for.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(360);
    ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    top->addSpacing(12);
    top->addWidget(Label2);
    top->addWidget(ComboBox2);
    top->addStretch(1);

    VTGlobal = new QTreeView(this);
    VTGlobal->setObjectName(QStringLiteral("VTGlobal"));
    RegisterLadderFonts();
    VTGlobal->setFont(LadderQFont({TLadderFont::Comment, 8, false}));
    VTGlobal->setModel(FModel);
    FDelegate = new TGridCellDelegate(*FModel, this);
    VTGlobal->setItemDelegate(FDelegate);
    // The expand arrows and the indentation are drawn in this column instead of the first one.
    VTGlobal->setTreePosition(gcOffset);
    VTGlobal->setIndentation(12);
    VTGlobal->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VTGlobal->setSelectionBehavior(QAbstractItemView::SelectRows);
    VTGlobal->setAllColumnsShowFocus(false);
    VTGlobal->setUniformRowHeights(true);
    // Editing on any key press is not among the triggers, because eventFilter opens the editor for
    // typed keys itself, after checking that the rows are current.
    VTGlobal->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
    VTGlobal->header()->setStretchLastSection(false);
    // The given widths, or the caption's when the font makes it wider.
    const QFontMetrics captions(VTGlobal->header()->font());
    for (int column = 0; column < GlobalGridColumnCount; ++column) {
        const QString caption = FModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // The 12 is added before comparing: in a column of 120, a caption 115 wide gives 127,
        // while one 100 wide leaves 120.
        VTGlobal->setColumnWidth(column, std::max(ColumnWidths[column], captions.horizontalAdvance(caption) + 12));
    }
    // The filter sees the grid's key presses before the view does, so a typed letter can open a
    // cell instead of starting the view's keyboard search.
    VTGlobal->installEventFilter(this);
    VTGlobal->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(VTGlobal, 1);
    CreateMenu();
    // Must follow CreateMenu, as it writes the texts of the menu's actions.
    Retranslate();

    connect(ComboBox1, &QComboBox::activated, this, [this] { Guarded([this] { ComboBox1Change(); }); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { Guarded([this] { ComboBox2Change(); }); });
    // Setting a model gives the view a new selection model, so this connection has to come after
    // setModel; a second setModel would leave it on the old one.
    connect(VTGlobal->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Guarded([this] { FocusChanged(); }); });
    connect(VTGlobal, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        Guarded([&] {
            // If the rows were stale, this click only redraws them and no menu opens, since the
            // row under the pointer may have changed.
            if (ComboBox1->currentIndex() < 0 || !RowsCurrent())
                return;
            PopupMenu1Popup();
            PopupMenu1->exec(VTGlobal->viewport()->mapToGlobal(position));
        });
    });
    connect(FDelegate, &TGridCellDelegate::EditKeyCommit, this,
            [this](int key) { Guarded([&] { MoveAfterEdit(key); }); });
    connect(FDelegate, &TGridCellDelegate::RowsStale, this, [this] { Guarded([this] { RowsCurrent(); }); });
    connect(&FPages, &TPageArea::ActiveFormChanged, this, [this](QWidget *form) {
        Guarded([&] {
            if (form != this)
                return;
            // Becoming the active page makes this window's controller the current one. After that,
            // a redraw the model was asked for is carried out.
            if (Controller())
                SetCurrentController(Controller());
            FormActivate();
        });
    });
    TPageArea::SetKeepOnClose(this, true);
}

TFrmGlobalDB::~TFrmGlobalDB()
{
    // Withdraws the registration only if it is still this window's, so that no pointer to a
    // destroyed window remains and another registered editor is left alone.
    if (GlobalDBEditor() == this)
        SetGlobalDBEditor(nullptr);
}

void TFrmGlobalDB::CreateMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DeleteVariable1 = PopupMenu1->addAction(QString());
    DeleteVariable1->setObjectName(QStringLiteral("DeleteVariable1"));
    InsertVariable1 = PopupMenu1->addAction(QString());
    InsertVariable1->setObjectName(QStringLiteral("InsertVariable1"));
    PopupMenu1->addSeparator();
    ActionCopyVariables = PopupMenu1->addAction(QString());
    ActionCopyVariables->setObjectName(QStringLiteral("ActionCopyVariables"));
    ActionPasteDescriptions = PopupMenu1->addAction(QString());
    ActionPasteDescriptions->setObjectName(QStringLiteral("ActionPasteDescriptions"));
    ActionPasteVariables = PopupMenu1->addAction(QString());
    ActionPasteVariables->setObjectName(QStringLiteral("ActionPasteVariables"));
    // Wraps each menu handler in the same check. After a redraw the selection may stand for other
    // variables, so the handler is skipped rather than run on them.
    const auto on = [this](QAction *action, void (TFrmGlobalDB::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] {
            Guarded([&] {
                if (RowsCurrent())
                    (this->*handler)();
            });
        });
    };
    on(DeleteVariable1, &TFrmGlobalDB::DeleteVariables);
    on(InsertVariable1, &TFrmGlobalDB::InsertVariable);
    on(ActionCopyVariables, &TFrmGlobalDB::CopyVariables);
    on(ActionPasteDescriptions, &TFrmGlobalDB::PasteDescriptions);
    on(ActionPasteVariables, &TFrmGlobalDB::PasteVariables);
}

void TFrmGlobalDB::Retranslate()
{
    setWindowTitle(_("Global Variables"));
    Label1->setText(_("Group"));
    // The order must match the area indexes. The loop below runs to the number of items in the
    // box, so a fifth item without a fifth text here would read past the array.
    const char *const areas[] = {N_("I/O"), N_("REMOTE I/O"), N_("SYSTEM"), N_("USER")};
    for (int i = 0; i < ComboBox1->count(); ++i)
        ComboBox1->setItemText(i, _(areas[i]));
    const int area = ComboBox1->currentIndex();
    // Without a chosen area the label borrows the caption of the user area.
    Label2->setText(GlobalEntriesCaption(area < 0 ? mgUser : TGlobalMemGroup(area)));
    DeleteVariable1->setText(_("Delete Variable (s)"));
    InsertVariable1->setText(_("Insert Variable"));
    ActionCopyVariables->setText(_("Copy Variables"));
    ActionPasteDescriptions->setText(_("Paste Descriptions"));
    ActionPasteVariables->setText(_("Paste Variables"));
    // The column captions come from the model, so the header is told to ask for them again.
    emit FModel->headerDataChanged(Qt::Horizontal, 0, GlobalGridColumnCount - 1);
    // The entries' captions and the System area's descriptions.
    if (Controller())
        ChooseEntryAgain();
}

void TFrmGlobalDB::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Guarded([this] { Retranslate(); });
    QWidget::changeEvent(event);
}

TController *TFrmGlobalDB::Controller() const
{
    return FModel->Controller();
}

// The edit is cancelled while the controller is still set. The area in the first list stays
// chosen, which lets ShowController fill the window from it later.
void TFrmGlobalDB::ForgetController()
{
    CancelEdit();
    FModel->SetController(nullptr);
    FModel->SetMemGroup(FModel->MemGroup());
    ComboBox2->clear();
}

// The model decides which columns show, so this has to run after a change of area or entry and
// after a redraw on activation.
void TFrmGlobalDB::ApplyColumns()
{
    for (int column = 0; column < GlobalGridColumnCount; ++column)
        VTGlobal->setColumnHidden(column, !FModel->ColumnShown(column));
}

void TFrmGlobalDB::CancelEdit()
{
    FDelegate->CancelEdit();
}

// With stale rows the result is false even after a successful redraw: row numbers the caller took
// earlier may now mean other variables. If the controller is gone, the window is emptied instead.
bool TFrmGlobalDB::RowsCurrent()
{
    if (!FModel->Stale())
        return true;
    CancelEdit();
    if (FModel->ControllerGone()) {
        ForgetController();
        return false;
    }
    // The entries may have gone with the rows: choose again.
    ChooseEntryAgain();
    return false;
}

// ComboBox1Change selects the first entry, so the old index is saved before it and restored after.
// It is restored by position: index 3 with only three entries left is out of range, and the first
// entry stays chosen.
void TFrmGlobalDB::ChooseEntryAgain()
{
    const int entry = ComboBox2->currentIndex();
    ComboBox1Change();
    if (entry >= 0 && entry < ComboBox2->count()) {
        ComboBox2->setCurrentIndex(entry);
        ComboBox2Change();
    }
}

void TFrmGlobalDB::ComboBox1Change()
{
    const int area = ComboBox1->currentIndex();
    if (area < 0)
        return;
    CancelEdit();
    ComboBox2->clear();
    Label2->setText(GlobalEntriesCaption(TGlobalMemGroup(area)));
    // The current controller is taken only when the window has none, so a change of the current
    // controller elsewhere does not switch the list by itself.
    if (!FModel->Controller())
        FModel->SetController(CurrentController());
    FModel->SetMemGroup(TGlobalMemGroup(area));
    ApplyColumns();
    // There may be no current controller either. The second list then stays empty and only the
    // columns follow the area.
    if (!FModel->Controller())
        return;
    for (const TGlobalEntry &entry : FModel->Entries())
        ComboBox2->addItem(entry.Text);
    // With no entries the index becomes -1. The handler is called by hand, because setting the
    // index does not emit `activated`.
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    ComboBox2Change();
}

void TFrmGlobalDB::ComboBox2Change()
{
    CancelEdit();
    const TBusyCursor busy;
    // Without an area the second list's index has no meaning, so the model gets -1, the same value
    // an empty list gives.
    FModel->SelectEntry(ComboBox1->currentIndex() < 0 ? -1 : ComboBox2->currentIndex());
    ApplyColumns();
    PositionLastNode();
}

void TFrmGlobalDB::RefreshGrid()
{
    CancelEdit();
    const TBusyCursor busy;
    FModel->RefreshGrid();
}

// Refills the two I/O areas after a device change; in another area the call does nothing.
// ComboBox1Change chooses the first entry, so the wanted one is chosen afterwards.
void TFrmGlobalDB::RefreshInfo(const TDevice *device)
{
    const int area = ComboBox1->currentIndex();
    if (area != mgIO && area != mgRemoteIO)
        return;
    CancelEdit();
    ComboBox1Change();
    if (ComboBox2->count() == 0)
        return;
    // The remote area goes to its last entry. The I/O area goes to the first entry without a
    // device, to the device's own entry with one, or to -1 when that device is not listed: for the
    // second of three entries the result is 1.
    int entry = ComboBox2->count() - 1;
    if (area == mgIO) {
        entry = 0;
        if (device) {
            entry = -1;
            for (size_t i = 0; i < FModel->Entries().size(); ++i)
                if (FModel->Entries()[i].Device == device)
                    entry = int(i);
        }
    }
    ComboBox2->setCurrentIndex(entry);
    ComboBox2Change();
}

void TFrmGlobalDB::FormActivate()
{
    if (FModel->RedrawIfAsked())
        ApplyColumns();
}

bool TFrmGlobalDB::IsActivePage() const
{
    return FPages.ActiveForm() == this;
}

void TFrmGlobalDB::ShowController(const TController *controller)
{
    // Compared before SetController, which changes what Controller() returns. The model gets the
    // controller before the page is shown, because activation makes the window's controller the
    // current one. The refill comes last, so that GotoRow can find the page active and open the
    // cell.
    const bool other = controller != Controller();
    FModel->SetController(const_cast<TController *>(controller));
    FPages.ShowTabForm(this);
    if (other && ComboBox1->currentIndex() >= 0)
        ComboBox1Change();
}

void TFrmGlobalDB::ClosePageOf(const TController *controller)
{
    if (controller != Controller())
        return;
    ForgetController();
    FPages.CloseTabForm(this);
}

void TFrmGlobalDB::SelectArea(int index)
{
    ComboBox1->setCurrentIndex(index);
    ComboBox1Change();
}

void TFrmGlobalDB::SelectGroup(int index)
{
    ComboBox2->setCurrentIndex(index);
    ComboBox2Change();
}

int TFrmGlobalDB::SelectedArea() const
{
    return ComboBox1->currentIndex();
}

int TFrmGlobalDB::GetDeviceComboIndex(const TIECGlobalVariables *group) const
{
    return GlobalEntryOf(FModel->Entries(), group);
}

int TFrmGlobalDB::GetNetRemoteComboIndex(const TIECGlobalVariables *group) const
{
    return GlobalEntryOf(FModel->Entries(), group);
}

int TFrmGlobalDB::GetGroupComboIndex(const TIECGlobalVariables *group) const
{
    return GlobalEntryOf(FModel->Entries(), group);
}

void TFrmGlobalDB::GotoNode(int variableIndex, const QString &name)
{
    // The result can be ignored here, as the row is looked up only afterwards, in the redrawn
    // rows.
    RowsCurrent();
    // An index of 0 or more wins over the name and is not replaced by it when out of range: index
    // 7 with five rows gives -1 and the cursor stays. The name is searched only for a negative
    // index.
    const int row =
        variableIndex >= 0 ? (variableIndex < FModel->TopCount() ? variableIndex : -1) : FModel->FindTopRow(name);
    if (row >= 0)
        GotoRow(row);
}

void TFrmGlobalDB::GotoRow(int topRow)
{
    CancelEdit();
    const QModelIndex index = FModel->index(topRow, gcName);
    if (!index.isValid())
        return;
    VTGlobal->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // This raises currentChanged, through which FocusChanged remembers the row for the chosen area
    // and entry.
    VTGlobal->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // On a page that is not active, the row is selected but the keyboard focus stays where it is.
    if (IsActivePage()) {
        VTGlobal->setFocus();
        VTGlobal->edit(index);
    }
}

void TFrmGlobalDB::PositionLastNode()
{
    const int remembered = FModel->RememberedRow(ComboBox1->currentIndex(), ComboBox2->currentIndex());
    // Rows may have been deleted since: a remembered row 9 with six rows left becomes 5, the last
    // one. A negative value means no row to go to.
    if (remembered >= 0 && FModel->TopCount() > 0)
        GotoRow(std::min(remembered, FModel->TopCount() - 1));
}

void TFrmGlobalDB::FocusChanged()
{
    const QModelIndex current = VTGlobal->currentIndex();
    if (!current.isValid())
        return;
    // The call below raises currentChanged again with the name column, and that nested call does
    // the remembering, hence the return. NoUpdate keeps the selected rows as they are.
    if (!Focusable(current.column())) {
        // Only the columns from the name on take the focus.
        VTGlobal->selectionModel()->setCurrentIndex(current.siblingAtColumn(gcName), QItemSelectionModel::NoUpdate);
        return;
    }
    if (ComboBox1->currentIndex() >= 0 && ComboBox2->currentIndex() >= 0)
        FModel->RememberRow(ComboBox1->currentIndex(), ComboBox2->currentIndex(), FocusedTopRow());
}

// A focused child row counts as the top-level row it belongs to; the result is -1 when no row has
// the focus.
int TFrmGlobalDB::FocusedTopRow() const
{
    const TGlobalRow *row = TGlobalGridModel::TopOf(FModel->RowOf(VTGlobal->currentIndex()));
    return row ? FModel->IndexOf(row, 0).row() : -1;
}

// Children are mapped to their top-level rows, so one row can occur several times. Sorting comes
// first because std::unique drops only neighbours: 4, 2, 2 becomes 2, 4.
std::vector<int> TFrmGlobalDB::SelectedTopRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : VTGlobal->selectionModel()->selectedRows(0))
        if (const TGlobalRow *row = TGlobalGridModel::TopOf(FModel->RowOf(index)))
            rows.push_back(FModel->IndexOf(row, 0).row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TFrmGlobalDB::PopupMenu1Popup()
{
    if (ComboBox1->currentIndex() < 0)
        return;
    const TGlobalMenuState state = FModel->MenuState(TGenericClipboard().IsReferencesValid());
    // The first pass covers the separator too; the delete and insert actions are then set one by
    // one.
    for (QAction *action : PopupMenu1->actions())
        action->setVisible(state.Shown);
    if (!state.Shown)
        return;
    DeleteVariable1->setVisible(state.DeleteVisible);
    InsertVariable1->setVisible(state.InsertVisible);
    DeleteVariable1->setEnabled(state.DeleteInsertEnabled);
    InsertVariable1->setEnabled(state.DeleteInsertEnabled);
    ActionPasteDescriptions->setEnabled(state.PasteDescriptionsEnabled);
    ActionPasteVariables->setEnabled(state.PasteVariablesEnabled);
}

void TFrmGlobalDB::DeleteVariables()
{
    CancelEdit();
    FModel->DeleteRows(SelectedTopRows());
}

void TFrmGlobalDB::InsertVariable()
{
    CancelEdit();
    const int row = FocusedTopRow();
    // With no focused row the new variable goes to the top.
    FModel->InsertRow(row < 0 ? 0 : row);
}

void TFrmGlobalDB::CopyVariables()
{
    FModel->CopyVariables(SelectedTopRows());
}

void TFrmGlobalDB::PasteVariables()
{
    CancelEdit();
    // Read before pasting, since the paste may change the rows and the focus. Without a focused
    // row it starts at 0.
    const int from = std::max(FocusedTopRow(), 0);
    if (!FModel->PasteVariables(from))
        return;
    // Carries out a redraw the paste asked for, so that GotoRow works on the new rows.
    FormActivate();
    GotoRow(from);
}

void TFrmGlobalDB::PasteDescriptions()
{
    CancelEdit();
    FModel->PasteDescriptions(std::max(FocusedTopRow(), 0));
}

void TFrmGlobalDB::MoveAfterEdit(int key)
{
    // Committing can change the model's rows. A persistent index follows its row, or becomes
    // invalid if the row is removed, which the next check catches. Key 13 commits and leaves the
    // cursor in place.
    const QPersistentModelIndex edited = VTGlobal->currentIndex();
    FDelegate->CommitEdit();
    if (key == 13 || !edited.isValid())
        return;
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        // The grid's own move to the neighbouring cell.
        QKeyEvent move(QEvent::KeyPress, key, Qt::NoModifier);
        // The event passes through eventFilter first, which does not take the arrow keys, and so
        // reaches the view.
        QCoreApplication::sendEvent(VTGlobal, &move);
        return;
    }
    const QModelIndex at = edited;
    const TGlobalRow *row = FModel->RowOf(at);
    const int column = at.column();
    QModelIndex target;
    if (!row->Parent) {
        // Any key but Up moves down. At either end the same cell is opened again: with five rows,
        // Down on row 4 gives 5, which is out of range.
        const int next = at.row() + (key == Qt::Key_Up ? -1 : 1);
        if (next < 0 || next >= FModel->TopCount()) {
            VTGlobal->edit(at);
            return;
        }
        target = FModel->index(next, column);
    } else if (key == Qt::Key_Up) {
        // Up from the first child goes to its parent, otherwise to the child above.
        target = at.row() == 0 ? FModel->IndexOf(row->Parent, column) : at.siblingAtRow(at.row() - 1);
    } else if (at.row() + 1 < int(row->Parent->Children.size())) {
        target = at.siblingAtRow(at.row() + 1);
    } else {
        // Down from the last child goes to the row after the parent, not into another child. If
        // the parent has no next row, the check on the target leaves the cursor where it is.
        const QModelIndex parent = FModel->IndexOf(row->Parent, column);
        target = parent.siblingAtRow(parent.row() + 1);
    }
    if (target.isValid())
        VTGlobal->selectionModel()->setCurrentIndex(target,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TFrmGlobalDB::eventFilter(QObject *object, QEvent *event)
{
    // While the current cell has an editor open, indexWidget returns it and the keys are left
    // alone.
    if (object == VTGlobal && event->type() == QEvent::KeyPress && !VTGlobal->indexWidget(VTGlobal->currentIndex())) {
        bool consumed = false;
        Guarded([&] { GridKeyDown(static_cast<QKeyEvent *>(event), consumed); });
        if (consumed)
            return true;
    }
    return QWidget::eventFilter(object, event);
}

void TFrmGlobalDB::GridKeyDown(QKeyEvent *event, bool &consumed)
{
    // Shortcuts with Ctrl are left to the view.
    if (event->modifiers() & Qt::ControlModifier)
        return;
    const int key = event->key();
    const bool typed = key >= 48 && key <= 90;
    if (key != Qt::Key_Return && key != Qt::Key_Enter && !typed)
        return;
    // Set before the checks, so the view does not act on the key even when the rows were stale or
    // no cell is current.
    consumed = true;
    if (!RowsCurrent())
        return;
    const QModelIndex current = VTGlobal->currentIndex();
    if (!current.isValid())
        return;
    VTGlobal->edit(current);
    // The key that opened the cell would otherwise be lost. The editor must already be open to
    // receive it.
    if (typed)
        FDelegate->TypeFirstKey(*event);
}
