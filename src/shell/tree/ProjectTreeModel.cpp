/*
 * Holds the project tree as nodes owned by their parents and serves it to Qt views as an item
 * model. ShowProject resets the tree, adds a node for each controller and fills its folders; the
 * Refresh methods later build single folders again from the model objects. FFolders keeps plain
 * pointers to each controller's fixed folders, so code that removes nodes must also drop the
 * entries of controllers that go with them. Row changes are announced with Qt's begin and end
 * calls, and an index carries the address of its node.
 */
#include "shell/tree/ProjectTreeModel.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/GraphItem.h"
#include "comm/graphs/Graphs.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/catalog/Comm.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "model/app/App.h"
#include "model/app/SimulatorScripts.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/recipes/RecipeFrame.h"
#include "model/recipes/Recipes.h"
#include "model/settings/Settings.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/project/Project.h"
#include "shell/tree/TreeDrop.h"
#include "shell/tree/TreeRename.h"
#include "shell/tree/TreeSelection.h"

#include <QMimeData>

namespace {

// The icon follows the trigger of the task that runs the program: 35 for time, 38 for cyclic, 36
// for event, and 37 when no task runs it. Without a controller it is the plain 8, which
// RefreshTasksNode relies on for the programs listed under a task.
int ProgramIcon(const TController *ref, const TPOU &pou)
{
    if (!ref)
        return 8;
    const TTask *runner = nullptr;
    // The search stops at the first task found, so a program listed in tasks 0 and 2 takes its
    // icon from task 0.
    for (int i = 0; i < ref->Tasks()->Count() && !runner; ++i)
        for (const TPOU *program : ref->Tasks()->GetItem(i)->Programs())
            if (program == &pou)
                runner = ref->Tasks()->GetItem(i);
    if (!runner)
        return 37;
    switch (runner->TriggerType) {
    case TriggerTime:
        return 35;
    case TriggerCyclic:
        return 38;
    case TriggerEvent:
        return 36;
    }
    return 8;
}

// Shared by AddItem and RefreshTaskPlaces, so that a new task node and an updated one show the
// same icon for the same trigger. Cyclic tasks get 15.
int TaskIcon(const TTask &task)
{
    return task.TriggerType == TriggerTime ? 57 : task.TriggerType == TriggerEvent ? 58 : 15;
}

int WidgetIcon(const THMIWidget &widget)
{
    const QString kind = widget.ClassToString().toLower();
    // The first name contained in the class text wins, so the order matters: "animation" ends in
    // "on" and would get 43 if "on" were tested first. Without a match the widget gets 42, the
    // icon of texts.
    const std::pair<const char *, int> icons[] = {{"animation", 49}, {"on", 43},       {"selector", 44},
                                                  {"strings", 40},   {"bargraph", 41}, {"text", 42}};
    for (const auto &[name, icon] : icons)
        if (kind.contains(QLatin1String(name)))
            return icon;
    return 42;
}

// Compares addresses and not names. RefreshProgramsNode uses it to find the programs that belong
// under Subroutine.
bool IsRunByTask(const TController &controller, const TPOU *pou)
{
    for (int i = 0; i < controller.Tasks()->Count(); ++i)
        for (const TPOU *program : controller.Tasks()->GetItem(i)->Programs())
            if (program == pou)
                return true;
    return false;
}

} // namespace

// The row is searched for in the parent each time and stored nowhere, so it stays right after
// insertions, removals and moves. The cost grows with the number of siblings. A node without a
// parent gives 0.
int TTreeNode::Row() const
{
    if (!Parent)
        return 0;
    for (size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return int(i);
    return 0;
}

// Appends the node without telling the views; in a tree on show, go through Insert, which adds the
// notifications. The returned pointer stays good while the parent's list grows, because the list
// holds owning pointers and the nodes themselves do not move.
TTreeNode *TTreeNode::Add(const QString &caption, int icon, const void *data, int kind)
{
    auto node = std::make_unique<TTreeNode>();
    node->Caption = caption;
    node->Icon = icon;
    node->Data = data;
    node->Kind = kind;
    node->Parent = this;
    Children.push_back(std::move(node));
    return Children.back().get();
}

// FRoot is a hidden holder that no index stands for. The visible Configuration node is its first
// child.
TProjectTreeModel::TProjectTreeModel(QObject *parent) : QAbstractItemModel(parent), FRoot(std::make_unique<TTreeNode>())
{
}

TProjectTreeModel::~TProjectTreeModel() = default;

QModelIndex TProjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TTreeNode *father = parent.isValid() ? NodeOf(parent) : FRoot.get();
    if (!father || column != 0 || row < 0 || row >= int(father->Children.size()))
        return {};
    // The node's address travels in the index, and NodeOf gets it back without a search. A plain
    // index must therefore not be kept beyond the removal of its node.
    return createIndex(row, column, father->Children[size_t(row)].get());
}

QModelIndex TProjectTreeModel::parent(const QModelIndex &child) const
{
    const TTreeNode *node = NodeOf(child);
    // Top-level nodes report an invalid parent, which is how Qt names the hidden root.
    if (!node || !node->Parent || node->Parent == FRoot.get())
        return {};
    return IndexOf(node->Parent);
}

int TProjectTreeModel::rowCount(const QModelIndex &parent) const
{
    const TTreeNode *node = parent.isValid() ? NodeOf(parent) : FRoot.get();
    return node ? int(node->Children.size()) : 0;
}

int TProjectTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TProjectTreeModel::data(const QModelIndex &index, int role) const
{
    const TTreeNode *node = NodeOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node->Caption;
    // The icon goes out as its bare number; the model makes no picture of it.
    if (role == Qt::UserRole)
        return node->Icon;
    return {};
}

Qt::ItemFlags TProjectTreeModel::flags(const QModelIndex &index) const
{
    const TTreeNode *node = NodeOf(index);
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (!node)
        return flags;
    if (CanRenameInPlace(*this, node))
        flags |= Qt::ItemIsEditable;
    if (CanDragNode(*this, node))
        flags |= Qt::ItemIsDragEnabled;
    // This only says which kinds of node can take a drop at all. Whether a certain dragged node
    // fits is settled in canDropMimeData.
    if (node->Kind == pntTask || node->Kind == pntProgram || node->Kind == tnkDevice)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

bool TProjectTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TTreeNode *node = NodeOf(index);
    if (role != Qt::EditRole || !node)
        return false;
    // The edit is handed on whole: this method neither sets the caption nor emits dataChanged
    // itself.
    return RenameInPlace(*this, node, value.toString());
}

QStringList TProjectTreeModel::mimeTypes() const
{
    return {QLatin1String(ProjectTreeMimeType)};
}

QMimeData *TProjectTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Nodes are dragged one at a time: a selection of several rows leaves the node null, just as
    // an empty one does.
    const TTreeNode *node = indexes.size() == 1 ? NodeOf(indexes.front()) : nullptr;
    if (!CanDragNode(*this, node))
        return nullptr;
    auto *data = new QMimeData;
    // The drag carries the node's path and not its address, so the drop looks the node up in the
    // tree as it stands at that moment.
    data->setData(QLatin1String(ProjectTreeMimeType), NodePath(node));
    return data;
}

// Qt passes row -1 for a drop onto an item and a row number for a drop between items. A row that
// has a child gives that child, and any other gives the parent itself: with two children, row 1
// gives the second child and row 2 the parent. A drop outside all items gives null.
TTreeNode *TProjectTreeModel::DropTarget(int row, const QModelIndex &parent) const
{
    TTreeNode *father = parent.isValid() ? NodeOf(parent) : nullptr;
    if (!father || row < 0 || row >= int(father->Children.size()))
        return father;
    return father->Children[size_t(row)].get();
}

bool TProjectTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                        const QModelIndex &parent) const
{
    if (!data || !data->hasFormat(QLatin1String(ProjectTreeMimeType)))
        return false;
    return AcceptsDrop(*this, NodeAtPath(*this, data->data(QLatin1String(ProjectTreeMimeType))),
                       DropTarget(row, parent));
}

bool TProjectTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                     const QModelIndex &parent)
{
    // Views ask this while dragging; asking again here holds direct calls to the same rules.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const TTreeNode *dragged = NodeAtPath(*this, data->data(QLatin1String(ProjectTreeMimeType)));
    // A device drop has its own handler and emits no TasksChanged from here.
    if (dragged && dragged->Kind == tnkDevice)
        return DropDevice(*this, dragged, DropTarget(row, parent));
    // DropNode returns the tasks it changed. An empty list means that nothing was moved, so the
    // drop is reported as refused and no signal goes out.
    const std::vector<TTask *> changed = DropNode(*this, dragged, DropTarget(row, parent));
    if (changed.empty())
        return false;
    emit TasksChanged(QList<const TTask *>(changed.begin(), changed.end()));
    return true;
}

// The tree moves a dropped program itself: a copy for the view, which then
// removes no row of its own.
Qt::DropActions TProjectTreeModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

Qt::DropActions TProjectTreeModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

void TProjectTreeModel::SetCaption(TTreeNode *node, const QString &caption)
{
    if (!node)
        return;
    node->Caption = caption;
    Changed(node);
}

// The hidden root maps to the invalid index, which is what the begin and end calls need when
// top-level rows change. The row is looked up afresh, so the index fits the tree as it is now.
QModelIndex TProjectTreeModel::IndexOf(const TTreeNode *node) const
{
    if (!node || node == FRoot.get())
        return {};
    return createIndex(node->Row(), 0, const_cast<TTreeNode *>(node));
}

TTreeNode *TProjectTreeModel::NodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TTreeNode *>(index.internalPointer()) : nullptr;
}

// Gives null for a controller that the tree does not show, which the Refresh methods take as
// nothing to do. The pointer leads into FFolders and must not be used once that entry is erased.
const TProjectTreeModel::TFolders *TProjectTreeModel::Folders(const TController *controller) const
{
    const auto found = FFolders.find(controller);
    return found == FFolders.end() ? nullptr : &found->second;
}

// Appends a node as the father's last child. The views must hear of the new row before it exists
// and again right after, so nothing else may change the tree between the two calls. The father
// must not be null; AddItem is the method that replaces a null father.
TTreeNode *TProjectTreeModel::Insert(TTreeNode *father, const QString &caption, int icon, const void *data, int kind)
{
    const int row = int(father->Children.size());
    beginInsertRows(IndexOf(father), row, row);
    TTreeNode *node = father->Add(caption, icon, data, kind);
    endInsertRows();
    return node;
}

// First step of the folder rebuilds: removes the children but keeps the folder node itself, so
// pointers to it in FFolders stay good. The folder is named by a member pointer. The result is
// null when the controller is not in the tree or has no such folder, as can happen with
// SimulatorScripts and OPC, and the caller then stops.
TTreeNode *TProjectTreeModel::EmptiedFolder(const TController &controller, TTreeNode *TFolders::*folder)
{
    const TFolders *folders = Folders(&controller);
    TTreeNode *node = folders ? folders->*folder : nullptr;
    FreeChildren(node);
    return node;
}

void TProjectTreeModel::FreeChildren(TTreeNode *node)
{
    if (!node || node->Children.empty())
        return;
    // A controller subtree below the node goes with its folder references.
    const auto below = [node](const TTreeNode *n) {
        for (; n; n = n->Parent)
            if (n->Parent == node)
                return true;
        return false;
    };
    // This has to come before the children are destroyed, because the test climbs the Parent links
    // of nodes that are about to go. Entries left behind would point to freed nodes.
    for (auto it = FFolders.begin(); it != FFolders.end();)
        it = below(it->second.Controller) ? FFolders.erase(it) : std::next(it);
    // The last row is inclusive, so three children are announced as 0 to 2. A node without
    // children has returned above, since 0 to -1 is no valid range.
    beginRemoveRows(IndexOf(node), 0, int(node->Children.size()) - 1);
    node->Children.clear();
    endRemoveRows();
}

void TProjectTreeModel::Changed(TTreeNode *node)
{
    const QModelIndex at = IndexOf(node);
    emit dataChanged(at, at);
}

// Puts the fixed captions into the current language in place, so these nodes and the indexes on
// them survive. Captions taken from model objects are not touched, except below Hardware, which is
// built again.
void TProjectTreeModel::TranslateTextNodes()
{
    using F = TFolders;
    // The table is static, so it keeps the untranslated texts, which _() translates on each call;
    // translating them here would fix the language of the first call. A new fixed folder needs a
    // line here as well as in AddControllerSubtree.
    static const std::pair<TTreeNode * F::*, const char *> captions[] = {
        {&F::Application, N_("Application")},
        {&F::DataTypes, N_("Data Types")},
        {&F::Functions, N_("Functions")},
        {&F::FunctionBlocks, N_("Function Blocks")},
        {&F::Programs, N_("Programs")},
        {&F::SimulatorScripts, N_("Process Simulator Scripts")},
        {&F::NonPreemptive, N_("Non-Preemptive")},
        {&F::TimePreemptive, N_("Time Preemptive")},
        {&F::EventPreemptive, N_("Event Preemptive")},
        {&F::Subroutine, N_("Subroutine")},
        {&F::GlobalVariables, N_("Global Variables")},
        {&F::IOArea, N_("I/O")},
        {&F::RemoteIOArea, N_("Remote I/O")},
        {&F::SystemArea, N_("System")},
        {&F::UserArea, N_("User")},
        {&F::AccessPath, N_("Access Path")},
        {&F::Hardware, N_("Hardware")},
        {&F::Tasks, N_("Tasks")},
        {&F::Recipes, N_("Recipes")},
        {&F::Graphs, N_("Graphs")},
        {&F::OPC, N_("OPC")},
    };
    if (FRoot->Children.empty())
        return;
    TTreeNode *root = FRoot->Children.front().get();
    root->Caption = _("Configuration");
    Changed(root);
    for (auto &[controller, folders] : FFolders) {
        for (const auto &[member, text] : captions) {
            // Folders that this controller does not have are null and are passed over.
            if (TTreeNode *node = folders.*member) {
                node->Caption = _(text);
                Changed(node);
            }
        }
        // The Ports and Screens captions deeper in this folder are translated too, but no TFolders
        // member leads to them, so the folder is rebuilt. The loop relies on no controller lying
        // below Hardware: FreeChildren would then erase from the map being walked.
        RefreshHardwareNode(*const_cast<TController *>(controller));
    }
}

// Leaves a tree with nothing but the Configuration node, which holds the project as its data. An
// open tree is closed first.
void TProjectTreeModel::InitializeTree(TProject &project)
{
    CloseTree();
    Insert(FRoot.get(), _("Configuration"), 3, &project, -1);
}

void TProjectTreeModel::CloseTree()
{
    // A full reset makes the views drop all their indexes at once, so the rows need not be
    // announced one by one. The folder pointers are cleared together with the nodes they lead to.
    beginResetModel();
    FFolders.clear();
    FRoot->Children.clear();
    endResetModel();
}

void TProjectTreeModel::ShowProject(TProject &project)
{
    InitializeTree(project);
    TTreeNode *root = FRoot->Children.front().get();
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController *controller = project.Controllers()[i];
        // AddItem also creates the controller's fixed folders and its FFolders entry.
        // RefreshControllerNode does nothing without that entry, so the two calls cannot change
        // places.
        AddItem(root, pntControllerInstance, controller, controller);
        RefreshControllerNode(controller);
    }
}

// Gives the Configuration node, then for each controller a chain in which each node is the parent
// of the next: controller, Application, Programs, Non-Preemptive. Parents thus come before their
// children. An empty tree gives an empty list.
std::vector<const TTreeNode *> TProjectTreeModel::InitialNodes() const
{
    std::vector<const TTreeNode *> nodes;
    if (FRoot->Children.empty())
        return nodes;
    nodes.push_back(FRoot->Children.front().get());
    for (const auto &[controller, f] : FFolders) {
        (void)controller;
        for (const TTreeNode *node : {f.Controller, f.Application, f.Programs, f.NonPreemptive})
            if (node)
                nodes.push_back(node);
    }
    return nodes;
}

// The climb starts at the node itself, so a controller node gives its own controller. Nodes above
// the controllers, and null, give null.
TController *TProjectTreeModel::GetControllerOfNode(const TTreeNode *node) const
{
    for (; node; node = node->Parent)
        if (node->Kind == pntControllerInstance)
            return static_cast<TController *>(const_cast<void *>(node->Data));
    return nullptr;
}

// Walks the tree from top to bottom and returns the first node holding this address. An object can
// have several nodes: a program run by a task stands in a folder under Programs and again under
// its task.
TTreeNode *TProjectTreeModel::FindNode(const void *data) const
{
    std::vector<TTreeNode *> pending{FRoot.get()};
    while (!pending.empty()) {
        TTreeNode *node = pending.back();
        pending.pop_back();
        // The hidden root is never returned. Folders such as Functions hold null as their data, so
        // a search for null would find a folder; pass the address of a real object.
        if (node != FRoot.get() && node->Data == data)
            return node;
        // Pushed in reverse, so that the first child is popped first and the walk keeps the order
        // shown on screen.
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back(child->get());
    }
    return nullptr;
}

// Writes one line per node with two spaces of indent per level. In a dump of the whole tree the
// Tasks folder stands at depth 2 and reads "    Tasks [16]". Without a start node the hidden root
// is left out and its children begin at depth 0.
QString TProjectTreeModel::Dump(const TTreeNode *from) const
{
    QString text;
    const std::function<void(const TTreeNode *, int)> walk = [&](const TTreeNode *node, int depth) {
        text += QString(depth * 2, QLatin1Char(' ')) + node->Caption + QStringLiteral(" [") +
                QString::number(node->Icon) + QStringLiteral("]\n");
        for (const auto &child : node->Children)
            walk(child.get(), depth + 1);
    };
    if (from)
        walk(from, 0);
    else
        for (const auto &child : FRoot->Children)
            walk(child.get(), 0);
    return text;
}

// Makes the node for a model object, with caption and icon taken from the object. The type must
// match what the data really points to, since the casts are not checked. A null father means the
// Configuration node. The result is null when there is no such node either, or when the type is
// not made here, so callers that add children below it must pass a type that is.
TTreeNode *TProjectTreeModel::AddItem(TTreeNode *father, TPrjNodeType type, const void *data, TController *ref)
{
    if (!father)
        father = FRoot->Children.empty() ? nullptr : FRoot->Children.front().get();
    if (!father)
        return nullptr;
    QString caption;
    int icon = -1;
    switch (type) {
    case pntApplicationInstance:
        caption = _("Application");
        icon = 4;
        break;
    case pntControllerInstance:
        caption = static_cast<const TController *>(data)->Name();
        icon = 2;
        break;
    case pntFunctionBlockInstance:
    case pntFunction:
    case pntProgram: {
        const auto *pou = static_cast<const TPOU *>(data);
        caption = pou->Name();
        // This is the one use of the controller argument: it lets ProgramIcon look for the task
        // that runs the program. Callers that pass null get the plain program icon.
        icon = type == pntFunction ? 10 : type == pntFunctionBlockInstance ? 9 : ProgramIcon(ref, *pou);
        break;
    }
    case pntTask:
        caption = static_cast<const TTask *>(data)->Name();
        icon = TaskIcon(*static_cast<const TTask *>(data));
        break;
    case pntDataType:
        caption = static_cast<const TIECDataType *>(data)->Name;
        icon = 27;
        break;
    case pntGlobalDataBlock:
        caption = _("Global Variables");
        icon = 28;
        break;
    case pntScreen:
        caption = static_cast<const THMIScreen *>(data)->ToString();
        icon = 39;
        break;
    case pntScreenWidget: {
        auto *widget = static_cast<THMIWidget *>(const_cast<void *>(data));
        caption = widget->ToString().replace(QLatin1Char('~'), QChar(129));
        icon = WidgetIcon(*widget);
        break;
    }
    case pntDataTypeMember:
        caption = static_cast<const TIECDataTypeMember *>(data)->ToString();
        icon = 27;
        break;
    case pntSimulatorScript:
        caption = static_cast<const TSimulatorScript *>(data)->Name;
        icon = 46;
        break;
    case pntFramesetContainer:
        caption = static_cast<const TFramesetContainer *>(data)->ToString();
        icon = 50;
        break;
    case pntAccessPathFrame:
        caption = static_cast<const TAccessPathFrame *>(data)->ToString();
        icon = 51;
        break;
    case pntGraph:
        caption = static_cast<const TGraphData *>(data)->ToString();
        icon = 45;
        break;
    case pntGraphItem:
        caption = static_cast<const TGraphItem *>(data)->ToString();
        icon = 53;
        break;
    case pntOPCItem:
        caption = static_cast<const TOPCItem *>(data)->Variable();
        icon = 56;
        break;
    case pntOPCGroup:
        caption = static_cast<const TOPCGroup *>(data)->Name();
        icon = 55;
        break;
    case pntNetLocal:
        caption = static_cast<const TNetLocal *>(data)->ToString();
        icon = 62;
        break;
    case pntNetRemote:
        caption = static_cast<const TNetRemote *>(data)->ToString();
        icon = 63;
        break;
    case pntRecipeFrame:
    case pntLibrary:
    case pntLibraries:
    case pntOPC:
        // Recipe frames are captioned by their position (see the recipes
        // rebuild); the others are not shown.
        return nullptr;
    }
    // The type is stored as the node's Kind, which flags, GetControllerOfNode and the inspector's
    // choice of page read back later.
    TTreeNode *node = Insert(father, caption, icon, data, type);
    // The fixed folders go below the controller's node, so it has to be in the tree first.
    if (type == pntControllerInstance)
        AddControllerSubtree(node, *static_cast<TController *>(const_cast<void *>(data)));
    return node;
}

// Creates the fixed folders of a controller and records them in FFolders. The order of the calls
// is the order on screen. Most of these folders stay empty until the Refresh methods fill them,
// while the four memory areas are complete as made.
void TProjectTreeModel::AddControllerSubtree(TTreeNode *node, TController &controller)
{
    TFolders &f = FFolders[&controller];
    // Starts from null members, so no pointer of an earlier subtree of the same controller
    // remains.
    f = TFolders();
    f.Controller = node;
    f.Application = AddItem(node, pntApplicationInstance, controller.App(), &controller);
    f.DataTypes = Insert(f.Application, _("Data Types"), 26, nullptr, -1);
    f.Functions = Insert(f.Application, _("Functions"), 7, nullptr, -1);
    f.FunctionBlocks = Insert(f.Application, _("Function Blocks"), 6, nullptr, -1);
    f.Programs = Insert(f.Application, _("Programs"), 5, nullptr, -1);
    // With any other value the member stays null, and RefreshScriptsNode then finds no folder to
    // fill.
    if (controller.GetFamilyProperty(QStringLiteral("process_simulator"), QStringLiteral("true")) ==
        QLatin1String("true"))
        f.SimulatorScripts = Insert(f.Application, _("Process Simulator Scripts"), 45, nullptr, -1);
    f.NonPreemptive = Insert(f.Programs, _("Non-Preemptive"), 32, nullptr, -1);
    f.TimePreemptive = Insert(f.Programs, _("Time Preemptive"), 34, nullptr, -1);
    f.EventPreemptive = Insert(f.Programs, _("Event Preemptive"), 33, nullptr, -1);
    f.Subroutine = Insert(f.Programs, _("Subroutine"), 31, nullptr, -1);
    f.GlobalVariables = AddItem(node, pntGlobalDataBlock, controller.GlobalDB(), &controller);
    TGlobalDataBlock *db = controller.GlobalDB();
    // The areas carry their object and a kind of their own, unlike plain folders such as
    // Functions, which get null and -1.
    f.IOArea = Insert(f.GlobalVariables, _("I/O"), 30, &db->IOArea, tnkMemoryArea);
    f.RemoteIOArea = Insert(f.GlobalVariables, _("Remote I/O"), 64, &db->RemoteIOArea, tnkMemoryArea);
    f.SystemArea = Insert(f.GlobalVariables, _("System"), 23, &db->SystemArea, tnkMemoryArea);
    f.UserArea = Insert(f.GlobalVariables, _("User"), 24, &db->UserArea, tnkMemoryArea);
    f.AccessPath = Insert(node, _("Access Path"), 12, nullptr, -1);
    f.Hardware = Insert(node, _("Hardware"), 13, nullptr, -1);
    f.Tasks = Insert(node, _("Tasks"), 16, nullptr, -1);
    f.Recipes = Insert(node, _("Recipes"), 47, nullptr, -1);
    f.Graphs = Insert(node, _("Graphs"), 52, nullptr, -1);
    // The setting is read only while the subtree is built, so a later change shows once the
    // project is shown again. Without the folder, RefreshOPCNode does nothing.
    if (Settings().debug.viewOPC)
        f.OPC = Insert(node, _("OPC"), 54, controller.OPC(), -1);
}

// Looks among the direct children only. This tells apart the nodes of an object that stands in
// several places, where FindNode would return the first in the tree.
TTreeNode *TProjectTreeModel::FindItem(TTreeNode *father, const void *data) const
{
    if (!father)
        return nullptr;
    for (const auto &child : father->Children)
        if (child->Data == data)
            return child.get();
    return nullptr;
}

// Removes every node of the object, hence the loop: a program can stand under Programs and under
// its tasks. The object itself is not deleted, as nodes do not own their data.
void TProjectTreeModel::DeleteNode(const void *data)
{
    while (TTreeNode *node = FindNode(data)) {
        // When the node is a controller's, its folder pointers go first, because all the folders
        // are destroyed with it.
        for (auto it = FFolders.begin(); it != FFolders.end();)
            it = it->second.Controller == node ? FFolders.erase(it) : std::next(it);
        TTreeNode *father = node->Parent;
        // The row is read before the removal, since it is found by searching the father's
        // children.
        const int row = node->Row();
        beginRemoveRows(IndexOf(father), row, row);
        // Destroys the node and everything below it; the pointer to it must not be used after
        // this.
        father->Children.erase(father->Children.begin() + row);
        endRemoveRows();
    }
}

void TProjectTreeModel::RenameNode(const void *data, const QString &newName)
{
    if (TTreeNode *node = FindNode(data)) {
        node->Caption = newName;
        Changed(node);
    }
}

// Changes only the first node found for the object. That is enough for tasks, the use
// RefreshTaskPlaces makes of it, as they have one node each.
void TProjectTreeModel::ChangeIconNode(const void *data, int newIconIndex)
{
    if (TTreeNode *node = FindNode(data)) {
        node->Icon = newIconIndex;
        Changed(node);
    }
}

void TProjectTreeModel::FreeChildNodes(const void *data)
{
    FreeChildren(FindNode(data));
}

// Fills all the folders of a controller from its model objects. Each step works from the model and
// not from the other folders, so a single one can also be run alone after a change. A null
// controller, or one not in the tree, is ignored.
void TProjectTreeModel::RefreshControllerNode(TController *controller)
{
    if (!controller || !Folders(controller))
        return;
    RefreshDataTypesNode(*controller);
    RefreshProgramsNode(*controller);
    RefreshPouFolders(*controller);
    RefreshScriptsNode(*controller);
    RefreshTasksNode(*controller);
    RefreshRecipesNode(*controller);
    RefreshHardwareNode(*controller);
    RefreshAccessPathNode(*controller);
    RefreshGraphsNode(*controller);
    RefreshOPCNode(*controller);
}

void TProjectTreeModel::RefreshDataTypesNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::DataTypes);
    if (!folder)
        return;
    for (TIECDataType *type : controller.App()->DataTypes()) {
        TTreeNode *node = AddItem(folder, pntDataType, type, &controller);
        for (int m = 0; m < type->MemberCount(); ++m)
            AddItem(node, pntDataTypeMember, type->Member(m), &controller);
    }
}

// Rebuilds the folders of functions and function blocks. Programs are left to RefreshProgramsNode,
// because their place depends on the tasks.
void TProjectTreeModel::RefreshPouFolders(TController &controller)
{
    if (!Folders(&controller))
        return;
    // The reference stays good through the calls below: FreeChildren erases only entries of
    // controllers below the emptied node, and this controller lies above it.
    const TFolders &f = *Folders(&controller);
    FreeChildren(f.Functions);
    FreeChildren(f.FunctionBlocks);
    const TApp *app = controller.App();
    for (int i = 0; i < app->GetPOUCount(); ++i) {
        TPOU *pou = app->GetItem(i);
        if (pou->Kind() == kinFunction)
            AddItem(f.Functions, pntFunction, pou, &controller);
        else if (pou->Kind() == kinFunctionBlock)
            AddItem(f.FunctionBlocks, pntFunctionBlockInstance, pou, &controller);
    }
}

// Brings the program folders and the task icons up to date after a change in the tasks. The Tasks
// folder is not rebuilt, so its nodes stay, and so does a selection there.
void TProjectTreeModel::RefreshTaskPlaces(TController *controller)
{
    if (!controller || !Folders(controller))
        return;
    RefreshProgramsNode(*controller);
    for (int t = 0; t < controller->Tasks()->Count(); ++t) {
        const TTask *task = controller->Tasks()->GetItem(t);
        ChangeIconNode(task, TaskIcon(*task));
    }
}

// Sorts the programs into folders by the tasks that run them. A program run by two tasks is listed
// once for each, possibly in different folders, and one that no task runs goes under Subroutine.
void TProjectTreeModel::RefreshProgramsNode(TController &controller)
{
    if (!Folders(&controller))
        return;
    const TFolders &f = *Folders(&controller);
    for (TTreeNode *folder : {f.NonPreemptive, f.TimePreemptive, f.EventPreemptive, f.Subroutine})
        FreeChildren(folder);
    for (int t = 0; t < controller.Tasks()->Count(); ++t) {
        const TTask *task = controller.Tasks()->GetItem(t);
        // The task type is tested first, so a non-preemptive task goes to its own folder whatever
        // its trigger. Of the others, only time-triggered ones go to Time Preemptive; the rest,
        // cyclic included, go to Event Preemptive.
        TTreeNode *folder = task->TaskType == ttNonPreemptive  ? f.NonPreemptive
                            : task->TriggerType == TriggerTime ? f.TimePreemptive
                                                               : f.EventPreemptive;
        // A task's list may hold null entries, which get no node.
        for (TPOU *program : task->Programs())
            if (program)
                AddItem(folder, pntProgram, program, &controller);
    }
    const TApp *app = controller.App();
    for (int i = 0; i < app->GetPOUCount(); ++i)
        if (TPOU *pou = app->GetItem(i); pou->Kind() == kinProgram && !IsRunByTask(controller, pou))
            AddItem(f.Subroutine, pntProgram, pou, &controller);
}

void TProjectTreeModel::RefreshTasksNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::Tasks);
    if (!folder)
        return;
    for (int t = 0; t < controller.Tasks()->Count(); ++t) {
        TTask *task = controller.Tasks()->GetItem(t);
        TTreeNode *node = AddItem(folder, pntTask, task, &controller);
        // The null controller gives these programs the plain icon 8, as the trigger already shows
        // in the icon of the task above them.
        for (TPOU *program : task->Programs())
            if (program)
                AddItem(node, pntProgram, program, nullptr);
    }
}

void TProjectTreeModel::RefreshRecipesNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::Recipes);
    if (!folder)
        return;
    for (int i = 0; i < controller.Recipes()->Count(); ++i) {
        TRecipeFrame *frame = controller.Recipes()->GetItem(i);
        // AddItem makes no recipe nodes, because the caption depends on the position as well as on
        // the frame. Adding or removing a frame shifts the positions after it, so the whole folder
        // is built again.
        Insert(folder, frame->Text(i), 48, frame, pntRecipeFrame);
    }
}

void TProjectTreeModel::RefreshScriptsNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::SimulatorScripts);
    if (!folder)
        return;
    TSimulatorScripts &scripts = controller.App()->SimulatorScripts();
    for (int i = 0; i < scripts.Count(); ++i)
        AddItem(folder, pntSimulatorScript, scripts.Item(i), &controller);
}

// Appends a node for each screen with its widgets below. It clears nothing, so the father has to
// be new or just emptied, or the screens would be listed twice.
void TProjectTreeModel::AddScreens(TTreeNode *father, TController &controller)
{
    const THMIScreens &screens = controller.HMI()->HMIScreens();
    for (int s = 0; s < screens.Count(); ++s) {
        THMIScreen *screen = screens.GetItem(s);
        TTreeNode *node = AddItem(father, pntScreen, screen, &controller);
        for (int w = 0; w < screen->WidgetCount(); ++w)
            AddItem(node, pntScreenWidget, screen->GetWidget(w), &controller);
    }
}

// The father must be a node that holds nothing but screens, as all its children are removed. Below
// a device of class 11 that is the Screens folder; the device's own node would lose its Ports
// folder as well.
void TProjectTreeModel::RefreshScreens(TTreeNode *father, TController &controller)
{
    if (!father)
        return;
    FreeChildren(father);
    AddScreens(father, controller);
}

// The model knows no view, so it asks for the expansion by signal, as Select does for the
// selection.
void TProjectTreeModel::Expand(const TTreeNode *node)
{
    if (node)
        emit ExpandRequested(node);
}

void TProjectTreeModel::Select(const TTreeNode *node)
{
    if (node)
        emit SelectRequested(node);
}

// Lists the devices that have no parent, each with what its class calls for: screens for class 8,
// ports and possibly screens for class 11, and for the others their child devices with their
// ports. Children of child devices are not listed.
void TProjectTreeModel::RefreshHardwareNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::Hardware);
    if (!folder)
        return;
    const TDevices &devices = *controller.Devices();
    // A port's node holds the profile's entry and not the device. The inspector finds the device
    // by climbing to the nearest device node, so ports must stay somewhere below one.
    const auto addPorts = [this](TTreeNode *node, const TDeviceProfile &profile) {
        for (const auto &comm : profile.Comms)
            Insert(node, comm->Name, 22, comm.get(), tnkPort);
    };
    TTreeNode *panel = nullptr;
    for (int i = 0; i < devices.Count(); ++i) {
        TDevice *device = devices[i];
        // A top-level device without a profile gets no node, since its icon and ports come from
        // there. The children of such a device are then not listed either.
        if (device->ParentId != 0 || !device->Profile)
            continue;
        TTreeNode *node = Insert(folder, device->ToString(), device->Profile->ImageIndex, device, tnkDevice);
        const int kind = device->DeviceClass();
        if (kind == 8) {
            AddScreens(node, controller);
            panel = node;
        } else if (kind == 11) {
            // Unless the property is "false", the ports stand directly below the device and no
            // screens are listed here.
            if (controller.GetFamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) !=
                QLatin1String("false")) {
                addPorts(node, *device->Profile);
            } else {
                addPorts(Insert(node, _("Ports"), 59, nullptr, -1), *device->Profile);
                AddScreens(Insert(node, _("Screens"), 60, nullptr, -1), controller);
            }
        } else {
            for (int j = 0; j < devices.Count(); ++j) {
                TDevice *child = devices[j];
                // A top-level device has ParentId 0, so one whose Id is 0 would otherwise count as
                // its own child.
                if (child == device || child->ParentId != device->Id)
                    continue;
                const QString caption = child->GetSlotDescription() + QStringLiteral(" - ") + child->ToString();
                if (!child->Profile) {
                    // Unlike a top-level device, a child without a profile is still shown, with
                    // icon 18 and no ports.
                    Insert(node, caption, 18, child, tnkDevice);
                    continue;
                }
                addPorts(Insert(node, caption, child->Profile->ImageIndex, child, tnkDevice), *child->Profile);
            }
        }
    }
    // The panel goes last in the folder.
    if (panel && panel != folder->Children.back().get()) {
        const int row = panel->Row();
        // Qt counts the destination before the move: with four children and the panel at row 1, it
        // goes to row 4. A destination of row + 1 would be refused, which is why a panel that is
        // already last is left out by the test above.
        beginMoveRows(IndexOf(folder), row, row, IndexOf(folder), int(folder->Children.size()));
        // The owning pointer is taken out first, so the erase removes an empty slot and the node
        // lives on with its children and the pointers to it.
        auto owned = std::move(folder->Children[size_t(row)]);
        folder->Children.erase(folder->Children.begin() + row);
        folder->Children.push_back(std::move(owned));
        endMoveRows();
    }
}

namespace {

// What the access-path folder lists, in order: framesets, then CANopen ports.
std::vector<const void *> AccessPathNodes(const TAccessPath &path)
{
    std::vector<const void *> data;
    for (int i = 0; i < path.Count(); ++i)
        data.push_back(path.GetFrameset(i));
    // Entries that are not CAN ports are left out, so the list can be shorter than CountNetLocal.
    // The address is stored as that of a TNetLocal because RefreshAccessPathNode casts it back to
    // exactly that type.
    for (int i = 0; i < path.CountNetLocal(); ++i)
        if (auto *port = dynamic_cast<TNetLocalCanPort *>(path.GetNetLocal(i)))
            data.push_back(static_cast<TNetLocal *>(&port->Port()));
    return data;
}

} // namespace

void TProjectTreeModel::RefreshAccessPathNode(TController &controller)
{
    const TFolders *folders = Folders(&controller);
    TTreeNode *folder = folders ? folders->AccessPath : nullptr;
    if (!folder)
        return;
    const TAccessPath *path = controller.AccessPath();
    const std::vector<const void *> listed = AccessPathNodes(*path);
    // The same framesets and ports keep their nodes, and the selection with
    // them: only what is listed under each is built again.
    bool same = listed.size() == folder->Children.size();
    // Objects are compared by position, so a changed order counts as a difference just as an added
    // or removed entry does.
    for (size_t i = 0; same && i < listed.size(); ++i)
        same = folder->Children[i]->Data == listed[i];
    // On a difference all the nodes go, and the loops below add them again in the listed order.
    // Otherwise the loops find each node at the same position as its object.
    if (!same)
        FreeChildren(folder);
    for (int i = 0; i < path->Count(); ++i) {
        TFramesetContainer *container = path->GetFrameset(i);
        TTreeNode *node =
            same ? folder->Children[size_t(i)].get() : AddItem(folder, pntFramesetContainer, container, &controller);
        // Removes the frames of a node that was kept; for a new node there is nothing to remove.
        FreeChildren(node);
        // Frames are listed only for a master, so in any other mode the frameset stands without
        // children.
        if (container->ActivityCommMode == acmMaster)
            for (int k = 0; k < container->Count(); ++k)
                AddItem(node, pntAccessPathFrame, container->GetItem(k), &controller);
    }
    // The ports follow the framesets in the list and in the folder alike: with two framesets, the
    // first port is listed[2] and its node is child 2.
    for (size_t i = size_t(path->Count()); i < listed.size(); ++i) {
        auto *port = static_cast<TNetLocal *>(const_cast<void *>(listed[i]));
        TTreeNode *node = same ? folder->Children[i].get() : AddItem(folder, pntNetLocal, port, &controller);
        FreeChildren(node);
        for (int r = 0; r < port->Count(); ++r)
            AddItem(node, pntNetRemote, port->GetItem(r), &controller);
    }
}

void TProjectTreeModel::RefreshOPCNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::OPC);
    if (!folder)
        return;
    const TOPC &opc = *controller.OPC();
    // Items that belong to no group come first in the folder, before the groups.
    for (int i = 0; i < opc.ItemCount(); ++i)
        AddItem(folder, pntOPCItem, opc.GetItem(i), &controller);
    // Groups are kept in one flat list with a pointer to their parent, so each level goes through
    // the whole list for the groups of its own parent. The call with null starts from the top
    // groups.
    const std::function<void(TTreeNode *, const TOPCGroup *)> addGroups = [&](TTreeNode *father,
                                                                              const TOPCGroup *parent) {
        for (int g = 0; g < opc.GroupCount(); ++g) {
            TOPCGroup *group = opc.GetGroup(g);
            if (group->Parent() != parent)
                continue;
            TTreeNode *node = AddItem(father, pntOPCGroup, group, &controller);
            // Subgroups go before the group's own items, the reverse of the top level.
            addGroups(node, group);
            for (int k = 0; k < group->Count(); ++k)
                AddItem(node, pntOPCItem, group->GetItem(k), &controller);
        }
    };
    addGroups(folder, nullptr);
}

// Builds the graphs and their items again from scratch. Node pointers taken from this folder
// earlier are dead afterwards, while the folder node itself stays.
void TProjectTreeModel::RefreshGraphsNode(TController &controller)
{
    TTreeNode *folder = EmptiedFolder(controller, &TFolders::Graphs);
    if (!folder)
        return;
    const TGraphs *graphs = controller.Graphs();
    for (int i = 0; i < graphs->Count(); ++i) {
        TGraphData *graph = graphs->Item(i);
        TTreeNode *node = AddItem(folder, pntGraph, graph, &controller);
        for (int k = 0; k < graph->Items().Count(); ++k)
            AddItem(node, pntGraphItem, graph->Items().Item(k), &controller);
    }
}
