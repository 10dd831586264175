/*
 * Builds the variable grids of one POU as tabs, a model and a view for each kind, and runs the
 * context menu commands on them. The shared state is FChangingTree: a key or click in a grid,
 * changed data, a tab switch or a right click points it at that grid, and the commands other than
 * PasteVariables act on it. The models' CodeChanged signals leave through the panel's own signal.
 * Tab switches, menu actions and the show handler run inside GuardUi, so that an exception ends in
 * the crash handler.
 */
#include "ladder/ui/PouVariablesPanel.h"

#include "ladder/render/LadderFonts.h"
#include "ladder/ui/GridCellDelegate.h"
#include "ladder/ui/PouGridView.h"
#include "ladder/ui/UiGuard.h"
#include "ladder/variables/PouGridModel.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/pou/POU.h"
#include "platform/Translate.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

using namespace PouGrid;

namespace {

// A page without a case gives vgNone, for which Grid returns null; Show then does nothing and
// IsActive answers false.
TVarGrid GridOf(TPouVariablesPage page)
{
    switch (page) {
    case TPouVariablesPage::LocalVariables:
        return vgLocal;
    case TPouVariablesPage::Parameters:
        return vgParameter;
    case TPouVariablesPage::ExternalVariables:
        return vgExternal;
    }
    return vgNone;
}

} // namespace

// The grids come first, since HideTabs and Grid look them up in FGrids. currentChanged is
// connected last, so that adding and hiding tabs here does not run TabChanged, which would refill
// a grid and take the focus; FChangingTree is therefore set by hand.
TPouVariablesPanel::TPouVariablesPanel(TPOU &pou, QWidget *parent) : QTabWidget(parent), FPou(pou)
{
    setTabPosition(QTabWidget::South);
    RegisterLadderFonts();
    AddGrid(vgLocal, N_("Local Variables"));
    AddGrid(vgFB, N_("Function Blocks"));
    AddGrid(vgGlobal, N_("Global Variables"));
    AddGrid(vgParameter, N_("Parameters"));
    AddGrid(vgExternal, N_("External Variables"));
    CreateMenu();
    HideTabs();
    setCurrentIndex(0);
    FChangingTree = Grid(vgLocal);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { GuardUi([&] { TabChanged(index); }); });
}

// The kind is the index into FGrids and FCaptions. Five kinds are added to six slots, so loops
// over FGrids have to skip a null entry. The caption pointer is kept untranslated and must outlive
// the panel, as a string literal does.
void TPouVariablesPanel::AddGrid(TVarGrid kind, const char *caption)
{
    auto *model = new TPouGridModel(FPou, kind, this);
    auto *grid = new TPouGridView(*model, this);
    grid->setFont(LadderQFont({TLadderFont::Comment, 8, false}));
    grid->setObjectName(kind == vgLocal       ? QStringLiteral("VTLocal")
                        : kind == vgFB        ? QStringLiteral("VTFBInstance")
                        : kind == vgGlobal    ? QStringLiteral("VTGlobal")
                        : kind == vgParameter ? QStringLiteral("VTParameters")
                                              : QStringLiteral("VTExternal"));
    grid->setContextMenuPolicy(kind == vgLocal || kind == vgFB || kind == vgParameter ? Qt::CustomContextMenu
                                                                                      : Qt::NoContextMenu);
    FGrids[size_t(kind)] = grid;
    FCaptions[size_t(kind)] = caption;
    addTab(grid, _(caption));
    connect(grid, &TPouGridView::Touched, this, [this, grid] { FChangingTree = grid; });
    connect(model, &TPouGridModel::CodeChanged, this, &TPouVariablesPanel::CodeChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, [this, grid] { FChangingTree = grid; });
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &position) {
        GuardUi([&] {
            // Set before the menu is prepared, because PopupMenu1Popup asks the model of
            // FChangingTree what to show.
            FChangingTree = grid;
            PopupMenu1Popup();
            // A scroll area reports the point in its viewport's coordinates, so the viewport maps
            // it, not the grid.
            PopupMenu1->exec(grid->viewport()->mapToGlobal(position));
        });
    });
}

// Only tabs are hidden; the grids behind them exist and can still be filled. A function block
// shows locals, function blocks and parameters, a program locals and function blocks, a function
// locals and parameters, an application locals and globals.
void TPouVariablesPanel::HideTabs()
{
    const TPOUKind kind = FPou.Kind();
    setTabVisible(indexOf(Grid(vgFB)), kind == kinFunctionBlock || kind == kinProgram);
    setTabVisible(indexOf(Grid(vgGlobal)), kind == kinApplication);
    setTabVisible(indexOf(Grid(vgParameter)), kind == kinFunction || kind == kinFunctionBlock);
    setTabVisible(indexOf(Grid(vgExternal)), false);
}

// Needs PopupMenu1 to be the menu being built. The action belongs to that menu and goes with it.
QAction *TPouVariablesPanel::AddItem(const QString &name, const QString &caption, void (TPouVariablesPanel::*handler)())
{
    QAction *action = PopupMenu1->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] { GuardUi([&] { (this->*handler)(); }); });
    return action;
}

void TPouVariablesPanel::CreateMenu()
{
    // Made again on a language switch; the old one goes later, as the
    // switch is still sending its event to every top-level window.
    if (PopupMenu1)
        PopupMenu1->deleteLater();
    // The action members are overwritten below, so nothing here reaches into the old menu while it
    // waits for its deletion.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DeleteVariable1 = AddItem(QStringLiteral("DeleteVariable1"), _("Delete Line(s)"), &TPouVariablesPanel::DeleteLines);
    InsertLine1 = AddItem(QStringLiteral("InsertLine1"), _("Insert Line"), &TPouVariablesPanel::InsertLine);
    PopupMenu1->addSeparator();
    CopyCellText1 = AddItem(QStringLiteral("CopyCellText1"), _("Copy Cell Text"), &TPouVariablesPanel::CopyCellText);
    ActionCopyVariables =
        AddItem(QStringLiteral("ActionCopyVariables"), _("Copy Variable(s)"), &TPouVariablesPanel::CopyVariables);
    ActionPasteVariables =
        AddItem(QStringLiteral("ActionPasteVariables"), _("Paste Variable(s)"), &TPouVariablesPanel::PasteVariables);
    ActionPasteDescriptions = AddItem(QStringLiteral("ActionPasteDescriptions"), _("Paste Descriptions"),
                                      &TPouVariablesPanel::PasteDescriptions);
}

void TPouVariablesPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (size_t kind = 0; kind < FGrids.size(); ++kind)
            if (FGrids[kind])
                setTabText(indexOf(FGrids[kind]), _(FCaptions[kind]));
        // Before the constructor has made a menu there is none to translate.
        if (PopupMenu1)
            CreateMenu();
    }
    QTabWidget::changeEvent(event);
}

TPouGridView *TPouVariablesPanel::Grid(TVarGrid kind) const
{
    return kind > vgNone && size_t(kind) < FGrids.size() ? FGrids[size_t(kind)] : nullptr;
}

TPouGridView *TPouVariablesPanel::GetCurrentGrid() const
{
    return qobject_cast<TPouGridView *>(currentWidget());
}

void TPouVariablesPanel::ShowGrid(TVarGrid kind)
{
    if (TPouGridView *grid = Grid(kind))
        setCurrentWidget(grid);
}

// The global grid becomes the target of the commands but is neither refilled nor focused here.
void TPouVariablesPanel::TabChanged(int)
{
    TPouGridView *grid = GetCurrentGrid();
    if (!grid)
        return;
    FChangingTree = grid;
    if (grid->Model().Grid() == vgGlobal)
        return;
    grid->Model().Refill();
    grid->setFocus();
}

void TPouVariablesPanel::CommitEdits()
{
    for (TPouGridView *grid : FGrids)
        if (grid)
            grid->CommitEdit();
}

void TPouVariablesPanel::ReleaseGrids()
{
    for (TPouGridView *grid : FGrids)
        if (grid) {
            // A cell still being typed in is kept, as leaving it would.
            grid->CommitEdit();
            // Comes after the commit, which still needs the view's model. The model object itself
            // lives on as a child of the panel.
            grid->setModel(nullptr);
        }
}

void TPouVariablesPanel::ShowAll()
{
    for (TPouGridView *grid : FGrids)
        if (grid)
            grid->Model().Refill();
}

void TPouVariablesPanel::Show(TPouVariablesPage page)
{
    if (TPouGridView *grid = Grid(GridOf(page)))
        grid->Model().Refill();
}

// Has its own method because no page in GridOf leads to vgFB. The constructor always adds this
// grid, so it needs no null check.
void TPouVariablesPanel::ShowFBInstances()
{
    Grid(vgFB)->Model().Refill();
}

bool TPouVariablesPanel::IsActive(TPouVariablesPage page) const
{
    const TPouGridView *grid = Grid(GridOf(page));
    return grid && currentWidget() == grid;
}

// The flag is cleared first, so one request gives one refill. TAddVarState::SaveLocal is one place
// that sets it, after adding a local variable.
void TPouVariablesPanel::FormActivate()
{
    if (FPou.mustRedraw) {
        FPou.mustRedraw = false;
        Grid(vgLocal)->Model().Refill();
    }
}

void TPouVariablesPanel::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    GuardUi([this] { FormActivate(); });
}

// --- context menu ---

void TPouVariablesPanel::PopupMenu1Popup()
{
    TGenericClipboard clipboard;
    const TPouGridMenuState state = FChangingTree->Model().MenuState(clipboard.IsReferencesValid());
    for (QAction *item :
         {DeleteVariable1, InsertLine1, ActionCopyVariables, ActionPasteVariables, ActionPasteDescriptions})
        item->setVisible(state.EditItemsShown);
    ActionPasteVariables->setEnabled(state.PasteEnabled);
    ActionPasteDescriptions->setEnabled(state.PasteEnabled);
}

// An open editor is cancelled, not committed, since its line may be among those that go.
void TPouVariablesPanel::DeleteLines()
{
    TPouGridView &grid = *FChangingTree;
    grid.Delegate().CancelEdit();
    grid.Model().DeleteLines(grid.SelectedTopRows());
}

void TPouVariablesPanel::InsertLine()
{
    TPouGridView &grid = *FChangingTree;
    grid.Delegate().CancelEdit();
    // Without a current line the row is -1, and the new line goes to the top at 0.
    const int before = std::max(grid.FocusedTopRow(), 0);
    const int count = grid.Model().TopCount();
    grid.Model().InsertLine(before);
    // An unchanged count means the model inserted nothing, so there is no new name cell to open.
    if (grid.Model().TopCount() == count)
        return;
    const QModelIndex name = grid.Model().index(before, grid.Model().ColumnOf(gcName));
    grid.FocusLine(name);
    grid.edit(name);
}

void TPouVariablesPanel::CopyCellText()
{
    const TPouGridView &grid = *FChangingTree;
    const QModelIndex at = grid.currentIndex();
    // With no line at the current index the clipboard keeps what it holds.
    if (const TLine *line = grid.Model().LineOf(at))
        QGuiApplication::clipboard()->setText(grid.Model().CellText(*line, at.column()));
}

void TPouVariablesPanel::CopyVariables()
{
    const TPouGridView &grid = *FChangingTree;
    std::vector<const TLine *> lines;
    // The selection model lists rows in no promised order, so they are sorted by their height on
    // screen and copied from top to bottom.
    const QModelIndexList rows = grid.selectionModel()->selectedRows(1);
    std::vector<QModelIndex> ordered(rows.begin(), rows.end());
    std::sort(ordered.begin(), ordered.end(), [&grid](const QModelIndex &a, const QModelIndex &b) {
        return grid.visualRect(a).top() < grid.visualRect(b).top();
    });
    for (const QModelIndex &row : ordered)
        lines.push_back(grid.Model().LineOf(row));
    grid.Model().CopyVariables(lines);
}

// Acts on the tab on show instead of FChangingTree. The edit is committed before the row is read,
// as the commit may change the lines; a row of -1 pastes nothing.
void TPouVariablesPanel::PasteVariables()
{
    TPouGridView *grid = GetCurrentGrid();
    if (!grid)
        return;
    grid->CommitEdit();
    const int from = grid->FocusedTopRow();
    if (from >= 0)
        grid->Model().PasteVariables(from);
}

void TPouVariablesPanel::PasteDescriptions()
{
    TPouGridView &grid = *FChangingTree;
    // Applied first, so that text still being typed does not land on top of a pasted description.
    grid.CommitEdit();
    const int from = grid.FocusedTopRow();
    if (from >= 0)
        grid.Model().PasteDescriptions(from);
}
