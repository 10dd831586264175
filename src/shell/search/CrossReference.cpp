/*
 * Builds the cross reference in one walk over the controller. TCollector reads the ladder, the
 * panel, the access path, the recipes and the tasks in that order and hands each operand to Add,
 * which finds the global variable, goes up to its root, applies the filter and files the place in
 * that root's row. FindLadderPlace does the reverse of TLadderPlace::Of, turning names and indexes
 * back into live pointers, and the ladder-block filter relies on it to find its element.
 */
#include "shell/search/CrossReference.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/PouUses.h"
#include "model/app/App.h"
#include "model/globals/GlobalLookup.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/library/AvailableBlock.h"
#include "model/recipes/RecipeFrame.h"
#include "model/recipes/Recipes.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QHash>
#include <set>

namespace {

// A variable without a data type gives an empty name.
QString DataTypeName(const TIECReference &variable)
{
    return variable.DataType() ? variable.DataType()->Name : QString();
}

// Walks the controller's sources in order and files every place under the
// root variable its operand names.
class TCollector {
public:
    // The filter is held by reference and must outlive the collector. Its value is upper-cased
    // once here, since Admits compares it with upper-cased names: "motor" finds "Motor".
    TCollector(TController &controller, const TCrossRefFilter &filter)
        : FController(controller), FFilter(filter), FValue(filter.filterValue.toUpper()),
          FGlobals(controller.GlobalDB())
    {
    }

    // Good for one call per collector, since the rows are moved out at the end.
    std::vector<TCrossRefVariable> Run()
    {
        // Has to precede the walk, because Admits reads the set it fills. If the element is no
        // longer there the set stays empty and nothing is listed.
        if (FFilter.filterStyle == crfsLadderBlock)
            FilterByElement();
        Ladder();
        Panel();
        AccessPath();
        Recipes();
        Tasks();
        return std::move(FRows);
    }

private:
    // Callers leave the place's Name empty, and it is filled in here. An operand that names no
    // global variable is dropped, so they need not check what they pass.
    void Add(const QString &operand, TCrossRefPlace place)
    {
        TIECReference *found = FGlobals.Find(operand);
        if (!found)
            return;
        // An operand such as "Timer1.Q" is filed in the row of Timer1, and the place keeps the
        // full text. The filter too sees the root, not the member.
        TIECReference *variable = found->GetFirstParent();
        if (!Admits(*variable))
            return;
        // The first admitted use creates the row, later ones add to it. The map holds an index and
        // not a pointer, because FRows may move its elements as it grows: the first variable
        // pushes one row and gets size 1 - 1 = 0.
        auto row = FRowOf.constFind(variable);
        if (row == FRowOf.cend()) {
            const auto *global = dynamic_cast<const TIECGlobalVariable *>(variable);
            // A root that is not a TIECGlobalVariable is listed with an empty address, and an
            // address filter never admits it.
            FRows.push_back({global ? global->IECName : QString(), variable->Name(), DataTypeName(*variable), {}});
            row = FRowOf.insert(variable, FRows.size() - 1);
        }
        place.Name = operand;
        FRows[row.value()].Places.push_back(std::move(place));
    }

    // Texts must match whole, not in part: "MOT" does not admit "MOTOR".
    bool Admits(const TIECReference &variable) const
    {
        const auto *global = dynamic_cast<const TIECGlobalVariable *>(&variable);
        switch (FFilter.filterStyle) {
        case crfsNone:
            return true;
        case crfsName:
            return variable.Name().toUpper() == FValue;
        case crfsAddress:
            return global && global->IECName.toUpper() == FValue;
        case crfsDataType:
            return variable.DataType() && variable.DataType()->Name.toUpper() == FValue;
        case crfsLadderBlock:
            return FElementVariables.count(&variable) > 0;
        }
        // Reached only with a style outside the enumeration, which admits nothing.
        return false;
    }

    // The root variables of the element's operands that are not locals of
    // its POU.
    void FilterByElement()
    {
        TPOULadder *pou = nullptr;
        TRung *rung = nullptr;
        TLadderBlock *element = nullptr;
        const TProject *project = FController.Project();
        if (!project || !FindLadderPlace(*project, FFilter.ladderBlock, pou, rung, element))
            return;
        // The set holds root variables, so the list shows their uses in every source and not just
        // in this element. A name the POU declares itself is left out even if a global has it too.
        for (const QString &operand : ElementOperands(*element))
            if (!operand.isEmpty() && !pou->FindLocalVariable(operand))
                if (TIECReference *found = FGlobals.Find(operand))
                    FElementVariables.insert(found->GetFirstParent());
    }

    void Ladder()
    {
        // POUs that are not ladder are passed over.
        const TApp *app = FController.App();
        for (int p = 0; p < app->GetPOUCount(); ++p)
            if (const auto *pou = dynamic_cast<const TPOULadder *>(app->GetItem(p)))
                LadderPou(*pou);
    }

    void LadderPou(const TPOULadder &pou)
    {
        for (int r = 0; r < pou.Rungs.Count(); ++r) {
            const TRung *rung = pou.Rungs.Items(r);
            const QString position1 = QStringLiteral("POU: ") + pou.Name();
            // The text counts rungs from 1, the TLadderPlace from 0: the rung with index 4 reads 5
            // in the list and is looked up again as 4.
            const QString position2 = _("Rung") + QStringLiteral(": ") + QString::number(r + 1);
            for (int e = 0; e < rung->LadderBlocks.Count(); ++e) {
                const TLadderBlock *element = rung->LadderBlocks.Items(e);
                const TLadderPlace at{FController.Name(), pou.Name(), r, e};
                // A simple block has one operand, a complex block one per connector, each filed as
                // its own place. Other kinds of element add nothing. A simple block that is
                // neither contact nor coil is listed with an empty kind.
                if (const auto *simple = dynamic_cast<const TLadderSimpleBlock *>(element)) {
                    const QString kind = element->Style() == lbsContact ? QStringLiteral("CONTACT")
                                         : element->Style() == lbsCoil  ? QStringLiteral("COIL")
                                                                        : QString();
                    Add(simple->Variable, {{}, QStringLiteral("LADDER"), position1, position2, kind, at});
                } else if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(element))
                    for (int c = 0; c < box->Connectors.Count(); ++c) {
                        const TLadderConnector *pin = box->Connectors.Items(c);
                        // Block "TON" with pin "IN" gives "TON.IN". A box without its library
                        // block still lists its operands, only with no pin name.
                        const QString pinName =
                            box->Block ? box->Block->Name + QLatin1Char('.') + pin->FParamName : QString();
                        Add(pin->FVarName, {{}, QStringLiteral("LADDER"), position1, position2, pinName, at});
                    }
            }
        }
    }

    void Panel()
    {
        const THMI *hmi = FController.HMI();
        if (!hmi)
            return;
        const QString component = _("HMI");
        // This variable belongs to no screen, so fixed texts stand in the screen and field
        // columns. As with every place outside the ladder, the TLadderPlace keeps its -1 indexes
        // and IsSet() is false.
        Add(hmi->FirstAlarmVariable(), {{}, component, _("Configuration"), _("First Alarm Variable"), {}, {}});
        const THMIScreens &screens = hmi->HMIScreens();
        for (int s = 0; s < screens.Count(); ++s) {
            const THMIScreen *screen = screens.GetItem(s);
            for (int w = 0; w < screen->WidgetCount(); ++w) {
                THMIWidget *field = screen->GetWidget(w);
                const QString text = field->ToString();
                // The role is passed untranslated and translated here.
                const auto add = [&](const QString &operand, const char *role) {
                    Add(operand, {{}, component, screen->Name(), text, _(role), {}});
                };
                add(field->Variable(), "Variable");
                // An animation has three operands besides the one every widget has.
                if (const auto *animation = dynamic_cast<const THMIWidgetAnimation *>(field)) {
                    add(animation->TextVariable(), "Text Variable");
                    add(animation->DirectionVariable(), "Direction Variable");
                    add(animation->SpeedVariable(), "Speed Variable");
                }
            }
        }
    }

    void AccessPath()
    {
        const TAccessPath *path = FController.AccessPath();
        const QString component = _("ACCESS PATH");
        // The null test stands in the loop condition, so a controller without an access path adds
        // nothing. The recipes and tasks below are guarded the same way.
        for (int s = 0; path && s < path->Count(); ++s) {
            const TFramesetContainer *frameset = path->GetFrameset(s);
            const QString position1 = frameset->ToString();
            for (int f = 0; f < frameset->Count(); ++f) {
                const TAccessPathFrame *frame = frameset->GetItem(f);
                const QString position2 = frame->ToString();
                Add(frame->LocalVariable, {{}, component, position1, position2, _("Initial Variable"), {}});
                Add(frame->RefreshEventVariable, {{}, component, position1, position2, _("Refresh Variable"), {}});
            }
        }
    }

    void Recipes()
    {
        const TRecipes *recipes = FController.Recipes();
        const QString component = _("RECIPES");
        for (int i = 0; recipes && i < recipes->Count(); ++i) {
            const TRecipeFrame *frame = recipes->GetItem(i);
            // Index 0 is shown as recipe 1. When both ends name the same variable, its row gets
            // two places.
            const QString position1 = _("Recipe ") + QString::number(i + 1);
            Add(frame->InitVar, {{}, component, position1, _("Initial Variable"), {}, {}});
            Add(frame->EndVar, {{}, component, position1, _("Final Variable"), {}, {}});
        }
    }

    void Tasks()
    {
        const TTasks *tasks = FController.Tasks();
        for (int i = 0; tasks && i < tasks->Count(); ++i)
            if (const TTask *task = tasks->GetItem(i); task->TriggerType == TriggerEvent)
                Add(task->TriggerValue(), {{}, _("TASKS"), _("Task ") + task->Name(), _("Task Trigger Event"), {}, {}});
    }

    TController &FController;
    const TCrossRefFilter &FFilter;
    const QString FValue;
    TGlobalLookup FGlobals;
    std::vector<TCrossRefVariable> FRows;
    // Keyed by the address of the root variable, so it holds only while the controller's global
    // variables stay where they are, which is for one run.
    QHash<const TIECReference *, size_t> FRowOf;
    std::set<const TIECReference *> FElementVariables;
};

} // namespace

TLadderPlace TLadderPlace::Of(const TPOULadder &pou, const TRung *rung, const TLadderBlock *element)
{
    // A rung that is not in the POU gives -1, and then it is not dereferenced to look for the
    // element; IsSet() is false for such a place.
    const int r = pou.Rungs.IndexOf(rung);
    const int e = r >= 0 ? rung->LadderBlocks.IndexOf(element) : -1;
    const IControllerHost *controller = pou.Controller();
    return {controller ? controller->Name() : QString(), pou.Name(), r, e};
}

std::vector<TCrossRefVariable> CollectCrossReference(TController &controller, const TCrossRefFilter &filter)
{
    return TCollector(controller, filter).Run();
}

// The pointers may be used only after a true result: on false some can be set already, as when the
// POU is found but its rung is gone, and `rung` and `element` may not have been written at all.
bool FindLadderPlace(const TProject &project, const TLadderPlace &place, TPOULadder *&pou, TRung *&rung,
                     TLadderBlock *&element, const QString &operand)
{
    const TController *controller = project.FindController(place.Controller);
    pou = controller ? dynamic_cast<TPOULadder *>(controller->App()->Find(place.Pou)) : nullptr;
    // An index equal to the count is out: with three rungs, 2 passes and 3 fails. The -1 of an
    // unset place fails as well.
    if (!pou || place.Rung < 0 || place.Rung >= pou->Rungs.Count())
        return false;
    rung = pou->Rungs.Items(place.Rung);
    if (place.Element < 0 || place.Element >= rung->LadderBlocks.Count())
        return false;
    element = rung->LadderBlocks.Items(place.Element);
    // An edit may have put another element at the same index; the operand, compared as a whole
    // text, tells them apart.
    return operand.isEmpty() || ElementOperands(*element).contains(operand);
}
