/*
 * Carries out drags in the project tree: programs dropped onto tasks, and devices swapped with one
 * another. NodePath and NodeAtPath turn a node into text and back, so a drag can carry it.
 * AcceptsDrop holds the rules for both kinds of drag, and DropDevice and DropNode ask it again
 * before they touch the model. Changes go to the model objects first and the affected subtrees are
 * rebuilt from them afterwards, so node pointers into those subtrees must not be kept across a
 * drop.
 */
#include "shell/tree/TreeDrop.h"

#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/pou/POU.h"
#include "model/services/ProjectTree.h"
#include "model/task/Task.h"
#include "project/controller/Controller.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeSelection.h"

#include <QList>
#include <algorithm>

namespace {

// The kind is checked before the cast; nullptr for a program's parent therefore means that the
// program was dragged from outside the tasks.
TTask *TaskOf(const TTreeNode *node)
{
    return node && node->Kind == pntTask ? static_cast<TTask *>(const_cast<void *>(node->Data)) : nullptr;
}

// Casts without looking at the kind, so the caller must already know that the node stands for a
// POU.
TPOU *PouOf(const TTreeNode *node)
{
    return static_cast<TPOU *>(const_cast<void *>(node->Data));
}

int IndexOf(const TTask &task, const TPOU *pou)
{
    const auto &programs = task.Programs();
    const auto found = std::find(programs.begin(), programs.end(), pou);
    return found == programs.end() ? -1 : int(found - programs.begin());
}

// Where a drop on the target puts the program: the task, and the program
// it goes before (nullptr for the end).
struct TPlace {
    TTask *Task = nullptr;
    const TPOU *Before = nullptr;
};

TPlace PlaceOf(const TTreeNode *target)
{
    if (TTask *task = TaskOf(target))
        return {task, nullptr};
    if (target->Kind == pntProgram)
        if (TTask *task = TaskOf(target->Parent))
            return {task, PouOf(target)};
    return {};
}

} // namespace

QByteArray NodePath(const TTreeNode *node)
{
    QList<QByteArray> rows;
    // The topmost holder has no parent and adds no row, which matches NodeAtPath starting below
    // it. "0/2/1" is the holder's first child, that node's third child, then its second.
    for (; node && node->Parent; node = node->Parent)
        rows.prepend(QByteArray::number(node->Row()));
    return rows.join('/');
}

TTreeNode *NodeAtPath(const TProjectTreeModel &model, const QByteArray &path)
{
    TTreeNode *node = model.Root();
    for (const QByteArray &part : path.split('/')) {
        bool ok = false;
        const int row = part.toInt(&ok);
        // Rows are checked against the tree as it is now. An empty path splits into one empty
        // part, which is no number, and so ends here too.
        if (!ok || row < 0 || row >= int(node->Children.size()))
            return nullptr;
        node = node->Children[size_t(row)].get();
    }
    return node == model.Root() ? nullptr : node;
}

bool AcceptsDrop(const TProjectTreeModel &model, const TTreeNode *dragged, const TTreeNode *target)
{
    if (!target || !CanDragNode(model, dragged))
        return false;
    const TController *controller = model.GetControllerOfNode(target);
    if (!controller || controller != model.GetControllerOfNode(dragged) || controller->IsProgrammingOnline())
        return false;
    if (dragged->Kind == tnkDevice)
        return target != dragged && IsMovableDevice(target, true);
    const TPlace place = PlaceOf(target);
    if (!place.Task)
        return false;
    const TTask *from = TaskOf(dragged->Parent);
    // Within one task only a drop on a program names a new position; a drop on the task itself
    // would change nothing.
    if (from == place.Task)
        return place.Before != nullptr;
    return !place.Task->HasProgram(PouOf(dragged));
}

bool DropDevice(TProjectTreeModel &model, const TTreeNode *dragged, const TTreeNode *target)
{
    if (!dragged || dragged->Kind != tnkDevice || !AcceptsDrop(model, dragged, target))
        return false;
    TController *controller = model.GetControllerOfNode(target);
    controller->Devices()->Exchange(static_cast<TDevice *>(const_cast<void *>(dragged->Data)),
                                    static_cast<TDevice *>(const_cast<void *>(target->Data)));
    model.RefreshHardwareNode(*controller);
    model.RefreshAccessPathNode(*controller);
    if (IGlobalDBEditor *editor = GlobalDBEditor(); editor && editor->IsActivePage())
        editor->RefreshInfo(nullptr);
    return true;
}

std::vector<TTask *> DropNode(TProjectTreeModel &model, const TTreeNode *dragged, const TTreeNode *target)
{
    if (!AcceptsDrop(model, dragged, target) || dragged->Kind != pntProgram)
        return {};
    TController *controller = model.GetControllerOfNode(target);
    TPOU *pou = PouOf(dragged);
    TTask *from = TaskOf(dragged->Parent);
    const TPlace place = PlaceOf(target);
    std::vector<TTask *> changed{place.Task};
    // With programs A, B, C, dropping C on A calls MoveProgram(2, 0). AcceptsDrop has ensured that
    // Before is set here.
    if (from == place.Task) {
        from->MoveProgram(IndexOf(*from, pou), IndexOf(*from, place.Before));
    } else {
        if (from) {
            from->RemoveProgram(pou);
            changed.push_back(from);
        }
        // An index of -1 stands for the end of the task.
        place.Task->InsertProgram(place.Before ? IndexOf(*place.Task, place.Before) : -1, pou);
    }
    // Rebuilding comes last because it replaces nodes that dragged and target may point to; what
    // is returned are tasks, which outlive their nodes.
    model.RefreshTasksNode(*controller);
    model.RefreshProgramsNode(*controller);
    return changed;
}
