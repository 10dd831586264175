#include "shell/commands/TreeCommands.h"

#include "model/controller/Controller.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/MemoryArea.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/commands/TreeEditCommands.h"
#include "shell/tree/ProjectTreeModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

bool Is(const char *id, const char *name)
{
    return qstrcmp(id, name) == 0;
}

bool RunControllerCommand(TControllerCommands &commands, TController &controller, const char *id)
{
    if (Is(id, "Build"))
        commands.Build(controller, false);
    else if (Is(id, "Build Test"))
        commands.BuildTest(controller);
    else if (Is(id, "Download")) {
        controller.SetKeepPrjInDevice(false);
        commands.MakeDownload(controller);
    } else if (Is(id, "Download With Source"))
        commands.MakeDownloadWithSource(controller);
    else if (Is(id, "Online"))
        commands.MakeOnline(controller);
    else if (Is(id, "Simulate"))
        commands.MakeSimulate(controller);
    else
        return false;
    return true;
}

bool RunPouCommand(TControllerCommands &commands, TController &controller, TPOU &pou, const char *id)
{
    if (Is(id, "Open")) {
        OpenPou(pou);
    } else if (Is(id, "Compile")) {
        commands.Compile(controller, pou);
    } else {
        return false;
    }
    return true;
}

bool RunGlobalsCommand(TController &controller, const char *id)
{
    if (Is(id, "Show Manager")) {
        ShowGlobalsManager(controller);
    } else if (Is(id, "Config Memory")) {
        if (!MemoryConfigRunner())
            return false;
        MemoryConfigRunner()(controller);
    } else {
        return false;
    }
    return true;
}

} // namespace

void ShowGlobalsManager(TController &controller)
{
    IGlobalDBEditor *editor = GlobalDBEditor();
    if (!editor)
        return;
    editor->ShowController(&controller);
    if (editor->SelectedArea() < 0)
        editor->SelectArea(mgSystem);
}

void OpenMemoryArea(TController &controller, const TMemoryArea &area)
{
    IGlobalDBEditor *editor = GlobalDBEditor();
    if (!editor)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    editor->ShowController(&controller);
    editor->SelectArea(area.GlobalMemGroup);
}

std::function<void(TController &controller)> &MemoryConfigRunner()
{
    static std::function<void(TController &)> runner;
    return runner;
}

void OpenPou(TPOU &pou)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    pou.Show();
}

QString NotAvailableText(const QString &caption)
{
    return caption + QStringLiteral(": ") + _("this command is not available in this workbench yet.");
}

namespace {

bool RunObjectCommand(TControllerCommands &commands, TController &controller, const TTreeNode *node, const char *id)
{
    switch (node->Kind) {
    case pntControllerInstance:
        return RunControllerCommand(commands, controller, id);
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
        return RunPouCommand(commands, controller, *static_cast<TPOU *>(const_cast<void *>(node->Data)), id);
    case pntGlobalDataBlock:
        return RunGlobalsCommand(controller, id);
    default:
        return false;
    }
}

} // namespace

void RunTreeMenuCommand(TControllerCommands &commands, const TProjectTreeModel &model, const TTreeNode *node,
                        const char *id)
{
    TController *controller = node ? model.GetControllerOfNode(node) : nullptr;
    const bool done = RunTreeEditCommand(commands, model, node, id) ||
                      (controller && RunObjectCommand(commands, *controller, node, id));
    if (!done)
        ShowMessageLine(NotAvailableText(_(id)));
}
