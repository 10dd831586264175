/*
 * Searches the parts of a controller for texts that name given variables and returns the hits in
 * the order of the walk. Run calls one method per part; these hand their texts to Note, which
 * records a TVariableUse when Names accepts the text. The public functions differ in the names
 * they pass and in whether a member or an element of a variable counts as a use. The search reads
 * the project and changes nothing in it.
 */
#include "project/controller/VariableUses.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/GraphItem.h"
#include "comm/graphs/Graphs.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/PouUses.h"
#include "model/app/App.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/opc/OPC.h"
#include "model/recipes/RecipeFrame.h"
#include "model/recipes/Recipes.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

namespace {

// Walks the controller's parts in the order of its tree and notes every
// place whose text names one of the names; with `parts`, also a member
// ("name.x") or an element ("name[2]") of one.
class TUseCollector {
public:
    TUseCollector(const TController &controller, const QStringList &names, bool parts)
        : FController(controller), FNames(names), FParts(parts)
    {
    }

    std::vector<TVariableUse> Run()
    {
        Programs();
        Devices();
        Tasks();
        Recipes();
        AccessPath();
        Panel();
        Opc();
        Graphs();
        WatchList();
        // The list is moved out, so a collector is good for one Run; the public functions build a
        // fresh one for each search.
        return std::move(FUses);
    }

private:
    bool Names(const QString &text) const
    {
        // An unset field names nothing. Without this test it would equal an empty entry in FNames,
        // which a variable that has no name puts there.
        if (text.isEmpty())
            return false;
        for (const QString &name : FNames)
            if (text.compare(name, Qt::CaseInsensitive) == 0 || (FParts && NamesPartOf(text, name)))
                return true;
        return false;
    }
    // The character right after the name decides. For the name "Motor", the texts "motor.Speed"
    // and "Motor[2]" are parts, while "Motor2" is another variable and "Motor" itself is left to
    // the whole comparison in Names.
    static bool NamesPartOf(const QString &text, const QString &name)
    {
        // The size test makes text.at(name.size()) a valid index. An empty name is refused because
        // every text starts with it, so ".x" would otherwise count as a part.
        if (name.isEmpty() || text.size() <= name.size() || !text.startsWith(name, Qt::CaseInsensitive))
            return false;
        const QChar next = text.at(name.size());
        return next == QLatin1Char('.') || next == QLatin1Char('[');
    }
    void Note(const QString &text, const QString &object, const QString &place, bool inProgram = false)
    {
        if (Names(text))
            FUses.push_back({object, place, inProgram});
    }

    void Programs()
    {
        const TApp &app = *FController.App();
        // The cast yields nullptr for a POU that is not a ladder, and such a POU is passed over.
        for (int i = 0; i < app.GetPOUCount(); ++i)
            if (const auto *pou = dynamic_cast<const TPOULadder *>(app.GetItem(i)))
                Program(*pou);
    }
    void Program(const TPOULadder &pou)
    {
        // Operands are plain texts that do not say whether they mean a local or a global variable,
        // so this has to be settled before the rungs are walked.
        for (const QString &name : FNames)
            if (pou.FindLocalVariable(name))
                return;
        // Rungs count from 0 here and from 1 in the text: r = 0 is reported as "rung 1". Hits are
        // not merged, so a name used twice in a rung gives two equal entries.
        for (int r = 0; r < pou.Rungs.Count(); ++r)
            for (const TLadderBlock *element : pou.Rungs.Items(r)->LadderBlocks)
                for (const QString &operand : ElementOperands(*element))
                    Note(operand, pou.Name(), Format(_("rung %d"), {r + 1}), true);
    }

    void Devices()
    {
        const TDevices &devices = *FController.Devices();
        for (int i = 0; i < devices.Count(); ++i) {
            const TDevice *device = devices.GetItem(i);
            if (!device->Profile)
                continue;
            for (const QString &line : device->Metadata) {
                // A line such as "Var=Start" is split at its first '=': "Start" is tested and
                // "Var" becomes the place. A further '=' stays in the value, and a line without
                // one is skipped.
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq >= 0)
                    Note(line.mid(eq + 1), Format(_("Device %s"), {device->GetSlotString()}), line.left(eq));
            }
        }
    }

    void Tasks()
    {
        const TTasks &tasks = *FController.Tasks();
        for (int i = 0; i < tasks.Count(); ++i) {
            const TTask *task = tasks.GetItem(i);
            // The trigger value is tested whatever the trigger type is; a value that is not a
            // variable's name just does not match.
            Note(task->TriggerValue(), _("Task ") + task->Name(), _("Task Trigger Event"));
        }
    }

    void Recipes()
    {
        const TRecipes &recipes = *FController.Recipes();
        for (int i = 0; i < recipes.Count(); ++i) {
            const TRecipeFrame *frame = recipes.GetItem(i);
            // Recipes are told apart by position, counted from 1, so the first is reported with
            // the number 1.
            const QString object = _("Recipe ") + QString::number(i + 1);
            Note(frame->InitVar, object, _("Initial Variable"));
            Note(frame->EndVar, object, _("Final Variable"));
        }
    }

    void AccessPath()
    {
        const TAccessPath &path = *FController.AccessPath();
        for (int s = 0; s < path.Count(); ++s) {
            const TFramesetContainer *frameset = path.GetFrameset(s);
            const QString object = Format(_("Access path %s"), {frameset->ToString()});
            Note(frameset->InitialAlarm, object, _("Initial Alarm variable"));
            Note(frameset->LastErrorVariable, object, _("Initial Error variable"));
            Note(frameset->InitialRefreshVariable, object, _("Initial Refresh variable"));
            Note(frameset->ProfibusVar1, object, _("Status Variable"));
            // For a frame the object is still its frameset; the frame itself is named at the start
            // of the place text.
            for (int f = 0; f < frameset->Count(); ++f) {
                const TAccessPathFrame *frame = frameset->GetItem(f);
                const QString at = frame->ToString() + QStringLiteral(", ");
                Note(frame->LocalVariable, object, at + _("Initial Variable"));
                Note(frame->RefreshEventVariable, object, at + _("Refresh Variable"));
            }
        }
    }

    void Panel()
    {
        const THMI *hmi = FController.HMI();
        // A controller can be without a panel, and then there is nothing to search here.
        if (!hmi)
            return;
        Note(hmi->FirstAlarmVariable(), _("HMI"), _("First Alarm Variable"));
        const THMIScreens &screens = hmi->HMIScreens();
        for (int s = 0; s < screens.Count(); ++s) {
            const THMIScreen *screen = screens.GetItem(s);
            const QString object = Format(_("Panel screen %s"), {screen->ToString()});
            for (int w = 0; w < screen->WidgetCount(); ++w) {
                THMIWidget *field = screen->GetWidget(w);
                const QString at = Format(_("field %s"), {field->ToString()}) + QStringLiteral(", ");
                Note(field->Variable(), object, at + _("Variable"));
                // An animation field has further variables besides the one that every field
                // offers, so it is tested for those as well.
                if (const auto *animation = dynamic_cast<const THMIWidgetAnimation *>(field)) {
                    Note(animation->TextVariable(), object, at + _("Text Variable"));
                    Note(animation->EnableVariable(), object, at + _("Enable Variable"));
                    Note(animation->StatusVariable(), object, at + _("Status Variable"));
                    Note(animation->DirectionVariable(), object, at + _("Direction Variable"));
                    Note(animation->SpeedVariable(), object, at + _("Speed Variable"));
                }
            }
        }
    }

    void Opc()
    {
        const TOPC &opc = *FController.OPC();
        for (int i = 0; i < opc.ItemCount(); ++i)
            Note(opc.GetItem(i)->Variable(), _("OPC export"), opc.GetItem(i)->GetPath());
        // Items inside groups are reached only through their group; the loop above covers those
        // that the OPC export holds directly.
        for (int g = 0; g < opc.GroupCount(); ++g) {
            const TOPCGroup *group = opc.GetGroup(g);
            for (int i = 0; i < group->Count(); ++i)
                Note(group->GetItem(i)->Variable(), _("OPC export"), group->GetItem(i)->GetPath());
        }
    }

    void Graphs()
    {
        const TGraphs &graphs = *FController.Graphs();
        for (int g = 0; g < graphs.Count(); ++g) {
            const TGraphData *graph = graphs.Item(g);
            for (int p = 0; p < graph->Items().Count(); ++p) {
                const TGraphItem *pen = graph->Items().Item(p);
                Note(pen->VariableName(), Format(_("Graph %s"), {graph->Name}), Format(_("pen %s"), {pen->Name}));
            }
        }
    }

    void WatchList()
    {
        const TProject *project = FController.Project();
        // The watch list belongs to the project, so a controller without a project has none.
        // FindControllerNode may also find no node; the `watched` test in the loop condition
        // covers both cases.
        const TWatchController *watched = project ? project->WatchList().FindControllerNode(&FController) : nullptr;
        for (int i = 0; watched && i < watched->Count(); ++i)
            Note(watched->Item(i)->VariableName, _("Watch list"), watched->Item(i)->VariableName);
    }

    const TController &FController;
    // A copy, unlike the controller, which is held by reference and must outlive the collector.
    const QStringList FNames;
    const bool FParts;
    std::vector<TVariableUse> FUses;
};

} // namespace

std::vector<TVariableUse> VariableUses(const TController &controller, const QStringList &names)
{
    // With `false` a text must be the whole name: for "Motor", a field holding "Motor.Speed" is
    // not reported here, while GlobalVariableUses does report it.
    return TUseCollector(controller, names, false).Run();
}

std::vector<TVariableUse> GlobalVariableUses(const TController &controller, const TIECReference &variable)
{
    QStringList names{variable.Name()};
    // Only a TIECGlobalVariable brings an IEC address to search for; any other reference is
    // searched by name alone. For "Level" at "%MW10", a text holding either one counts as a use.
    if (const auto *global = dynamic_cast<const TIECGlobalVariable *>(&variable); global && !global->IECName.isEmpty())
        names << global->IECName;
    return TUseCollector(controller, names, true).Run();
}

QStringList GlobalVariablesUsePlaces(const TController &controller, const std::vector<const TIECReference *> &variables)
{
    QStringList places;
    for (const TIECReference *variable : variables) {
        const auto *global = dynamic_cast<const TIECGlobalVariable *>(variable);
        const QString name = variable->Name().isEmpty() && global ? global->IECName : variable->Name();
        // Each variable gets its own search, and the lines follow the order of `variables`. A use
        // of "Motor" in the third rung of "Main" becomes "Motor: Main, rung 3" when the texts are
        // not translated.
        for (const TVariableUse &use : GlobalVariableUses(controller, *variable))
            places << name + QStringLiteral(": ") + use.Text();
    }
    return places;
}
