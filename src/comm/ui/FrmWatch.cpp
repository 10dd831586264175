/*
 * Shows a project's watch list as a tree and keeps its online values moving. The list stays with
 * the project: this widget borrows it, plugs its own tag source and change callback into it, and
 * takes both out when another project comes or the widget goes. Changes of structure are made in
 * the list first, after which the model is reset. Values come by polling: a single-shot timer
 * calls Refresh, which arms it again as long as the list reports that there is something to
 * follow.
 */
#include "comm/ui/FrmWatch.h"

#include "comm/online/SupervisoryWatchTags.h"
#include "comm/supervision/Tag.h"
#include "comm/ui/FrmAddWatchVariable.h"
#include "comm/ui/FrmForce.h"
#include "comm/ui/FrmSetValue.h"
#include "comm/ui/WatchModel.h"
#include "comm/watch/WatchList.h"
#include "comm/watch/WatchTags.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/services/CurrentController.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMutexLocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Milliseconds from arming the timer to the next refresh; the time a refresh itself takes comes on
// top.
constexpr int RefreshInterval = 100;

// The styles offered for integer types other than BOOL and the rest.
bool HasViewStyles(const TIECReference *reference)
{
    // VarType is tested first, so the elementary type is asked only of a single variable. A null
    // reference gives false.
    return reference && reference->VarType() == ivtSingle && IsIntegerType(reference->ElementaryDataType());
}

bool IsBool(const TIECReference *reference)
{
    return reference && reference->VarType() == ivtSingle && reference->ElementaryDataType() == edtBool;
}

} // namespace

TFrmWatch::TFrmWatch(QWidget *parent) : QWidget(parent), FTree(new QTreeView(this)), FModel(new TWatchModel(this))
{
    setObjectName(QStringLiteral("FrmWatch"));
    setWindowTitle(_("Watch Variables"));
    FTree->setModel(FModel);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing start an edit. Delete does not get that far, because the shortcut
    // below is matched before the key press reaches the tree.
    FTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->header()->resizeSection(0, 220);
    auto *deleteKey = new QAction(FTree);
    deleteKey->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the tree itself has the focus. In an open cell editor Delete
    // therefore still erases text instead of removing the variable.
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, &TFrmWatch::DeleteSelected);
    FTree->addAction(deleteKey);
    connect(FTree, &QWidget::customContextMenuRequested, this, &TFrmWatch::ShowPopup);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    FTimer.setInterval(RefreshInterval);
    // Single shot, so slow refreshes cannot pile up and polling ends by itself when Refresh does
    // not arm the timer again.
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TFrmWatch::Refresh);
}

TFrmWatch::~TFrmWatch()
{
    // The list would otherwise keep a pointer to FTags and a callback holding `this`, both of
    // which end here. FProject is dereferenced, so a project has to be detached with SetProject
    // before it is destroyed.
    if (FProject) {
        FProject->WatchList().Tags = nullptr;
        FProject->WatchList().OnEntriesChanged = nullptr;
    }
}

void TFrmWatch::SetSupervisory(TSupervisory *supervisory)
{
    // The list only borrows the tag source, so it is handed the new pointer, null included.
    // SetProject does the same, which lets the two setters be called in either order.
    FTags = supervisory ? std::make_unique<TSupervisoryWatchTags>(*supervisory) : nullptr;
    if (FProject)
        FProject->WatchList().Tags = FTags.get();
}

void TFrmWatch::SetProject(TProject *project)
{
    // The previous project must still exist at this point, since its list is unhooked. Setting the
    // same project again skips this and just renews the hooks below.
    if (FProject && FProject != project) {
        FProject->WatchList().Tags = nullptr;
        FProject->WatchList().OnEntriesChanged = nullptr;
    }
    FProject = project;
    if (project) {
        project->WatchList().Tags = FTags.get();
        // Runs when the list reports a change of its entries. A model reset collapses the tree,
        // hence the expandAll that follows it here and in other methods.
        project->WatchList().OnEntriesChanged = [this] {
            FModel->Reset();
            FTree->expandAll();
        };
    }
    FModel->SetList(project ? &project->WatchList() : nullptr);
}

void TFrmWatch::AddController(TController *controller)
{
    if (!FProject || !controller)
        return;
    FProject->WatchList().ControllerOnline(controller, *FProject);
    FModel->Reset();
    FTree->expandAll();
    // Started without asking whether anything is online: if nothing is, the first Refresh does not
    // rearm the timer.
    FTimer.start();
}

void TFrmWatch::StopController(TController *controller)
{
    if (!FProject)
        return;
    // The timer is left alone here, as other controllers may still be online. With none left, the
    // next Refresh lets it run out.
    FProject->WatchList().StopController(controller);
    FModel->Reset();
    FTree->expandAll();
}

void TFrmWatch::Clear()
{
    if (FProject)
        FProject->WatchList().Clear();
    FModel->Reset();
}

bool TFrmWatch::RefreshValues()
{
    if (!FProject)
        return false;
    // The callback updates just the variable it is given, without a model reset, so selection and
    // expanded nodes stay as they are.
    return FProject->WatchList().ShowTags([this](TWatchVariable *variable) { FModel->ValueChanged(variable); });
}

void TFrmWatch::Refresh()
{
    // An exception skips the rearming, so one failure gives one message instead of one every 100
    // ms. AddController or AddTagInformed gets the polling going again.
    try {
        if (RefreshValues())
            FTimer.start();
    } catch (const K7Exception &error) {
        Dialogs().ShowMessage(error.Message());
    }
}

TWatchVariable *TFrmWatch::FocusedVariable() const
{
    // The current index is the row with the keyboard focus. Several rows can be selected at once,
    // but only one is current.
    return FModel->VariableOf(FTree->currentIndex());
}

TWatchController *TFrmWatch::FocusedGroup() const
{
    return FModel->ControllerOf(FTree->currentIndex());
}

TController *TFrmWatch::GetSelectedController()
{
    // Tries the focused group, then the first group of the list, then the workbench's current
    // controller. The last case changes the list: the controller is added to it, so that a
    // variable can be put into an empty list.
    if (TWatchController *group = FocusedGroup())
        return FProject ? FProject->Controllers().Find(group->Controller) : nullptr;
    if (FProject && FProject->WatchList().Count() > 0)
        return FProject->Controllers().Find(FProject->WatchList().Item(0)->Controller);
    TController *current = FProject ? CurrentController() : nullptr;
    if (current) {
        FProject->WatchList().AddController(current);
        FModel->Reset();
    }
    return current;
}

QMenu *TFrmWatch::BuildPopup()
{
    auto *menu = new QMenu(this);
    TWatchVariable *variable = FocusedVariable();
    TWatchController *group = FocusedGroup();
    // Setting a value needs a focused variable, a tag source and a controller that is online; the
    // item is left out otherwise.
    const bool online = variable && group && FProject && FProject->WatchList().Tags &&
                        FProject->WatchList().Tags->IsOnline(group->Controller);
    menu->addAction(_("Add Variable"), this, &TFrmWatch::AddVariable);
    if (variable)
        menu->addAction(_("Delete Variable"), this, &TFrmWatch::DeleteSelected);
    if (online)
        menu->addAction(_("Set Value"), this, &TFrmWatch::SetValue);
    menu->addAction(_("Delete All Variables"), this, &TFrmWatch::DeleteAll);
    if (variable && IsBool(variable->Reference))
        menu->addAction(_("Force"), this, &TFrmWatch::Force);
    if (variable && HasViewStyles(variable->Reference)) {
        QMenu *styles = menu->addMenu(_("View Style"));
        const std::pair<QString, TTagViewStyle> items[] = {{_("Decimal"), tvsDecimal},
                                                           {_("Hexadecimal"), tvsHexa},
                                                           {_("Binary"), tvsBinary},
                                                           {_("Default"), tvsDefault}};
        // An action group is exclusive by default, so one style is checked at a time. Its name
        // hides the controller group declared above.
        auto *group = new QActionGroup(styles);
        for (const auto &[text, style] : items) {
            // `style = style` makes a copy for the lambda, because C++17 does not allow a
            // structured binding to be captured by name.
            QAction *action = styles->addAction(text, this, [this, style = style] { SetViewStyle(style); });
            action->setCheckable(true);
            action->setChecked(variable->ViewStyle == style);
            group->addAction(action);
        }
    }
    return menu;
}

void TFrmWatch::ShowPopup(const QPoint &position)
{
    QMenu *menu = BuildPopup();
    // popup() returns at once, so the menu has to delete itself on closing. Otherwise each right
    // click would leave one more child on this widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(FTree->viewport()->mapToGlobal(position));
}

void TFrmWatch::AddVariable()
{
    TController *controller = GetSelectedController();
    if (!controller || !FProject)
        return;
    TFrmAddWatchVariable dialog(*FProject, controller, this);
    // Each variable the dialog hands over is added at once, so the tree grows while the dialog is
    // still open.
    dialog.OnAddNewTag = [this](TController *plc, const TIECReference *reference, int count, const QString &text) {
        AddTagInformed(plc, reference, count, text);
    };
    Dialogs().ExecModal(dialog);
}

void TFrmWatch::AddTagInformed(TController *controller, const TIECReference *reference, int count, const QString &text)
{
    if (!FProject || !controller)
        return;
    FProject->WatchList().AddTagInformed(controller, reference, count, text, *FProject);
    FModel->Reset();
    FTree->expandAll();
    // For an offline controller there is nothing to poll, and the timer is left as it is.
    if (FProject->WatchList().Tags && FProject->WatchList().Tags->IsOnline(controller))
        FTimer.start();
}

void TFrmWatch::SetValue()
{
    TWatchVariable *variable = FocusedVariable();
    TWatchController *group = FocusedGroup();
    // Without a tag the variable has no online side to write to, so the dialog is not opened.
    if (!variable || !variable->Tag || !group || !FProject)
        return;
    TFrmSetValue dialog(FProject->WatchList(), group->Controller, variable, this);
    Dialogs().ExecModal(dialog);
}

void TFrmWatch::Force()
{
    TWatchVariable *variable = FocusedVariable();
    TWatchController *group = FocusedGroup();
    TController *controller = group && FProject ? FProject->Controllers().Find(group->Controller) : nullptr;
    if (!FForce || !variable || !controller || !IsBool(variable->Reference))
        return;
    FForce->Initialize();
    FForce->SelectController(controller);
    // A name found among the controller's global variables is selected without a POU.
    if (controller->GlobalDB()->FindVariable(variable->VariableName))
        FForce->SelectPou(nullptr);
    FForce->SetVariableText(variable->VariableName);
    Dialogs().ExecModal(*FForce);
}

void TFrmWatch::SetViewStyle(int style)
{
    TWatchVariable *variable = FocusedVariable();
    if (!variable)
        return;
    // The style is kept in the variable, so it is there even while no tag exists; an existing tag
    // gets the same style at once.
    variable->ViewStyle = TTagViewStyle(style);
    if (variable->Tag)
        variable->Tag->ViewStyle = variable->ViewStyle;
}

void TFrmWatch::DeleteSelected()
{
    if (!FProject)
        return;
    TWatchList &list = FProject->WatchList();
    // Only variables directly under a controller go; their elements go with them.
    std::vector<TWatchVariable *> doomed;
    // The variables are collected before the first deletion, because the tree's indexes still
    // describe the list as it was until the model is reset.
    for (const QModelIndex &index : FTree->selectionModel()->selectedRows())
        if (TWatchVariable *variable = FModel->VariableOf(index); variable && !variable->Parent)
            doomed.push_back(variable);
    // With no deletable row selected, the focused one is taken, under the same rule that it must
    // have no parent.
    if (doomed.empty())
        if (TWatchVariable *variable = FocusedVariable(); variable && !variable->Parent)
            doomed.push_back(variable);
    // The owning group is not known from the selection, so each group is asked; IndexOf gives a
    // negative row where the variable is not found.
    for (TWatchVariable *variable : doomed)
        for (int g = 0; g < list.Count(); ++g)
            if (const int row = list.Item(g)->IndexOf(variable); row >= 0) {
                list.DeleteVariable(list.Item(g), row);
                // After the deletion the pointer must not be looked up again, so the search ends
                // here.
                break;
            }
    FModel->Reset();
    FTree->expandAll();
}

void TFrmWatch::DeleteAll()
{
    // "All" means the variables of the focused controller; other groups are untouched, and without
    // a focused group nothing happens.
    TWatchController *group = FocusedGroup();
    if (!group || !FProject)
        return;
    FProject->WatchList().DeleteAllVariables(group);
    FModel->Reset();
}
