/*
 * Edits the number of user recipes and the first and last variable of a recipe frame. A typed
 * variable is first resolved to the form the frame stores, then checked together with the frame's
 * other end, and only then written. A refusal at either step leaves the frame, the modified mark
 * and the tree as they were.
 */
#include "inspector/pages/RecipePages.h"

#include "inspector/grid/PropertyEdit.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The variable a frame stores for the typed text: a global variable's
// direct address, another variable as typed; false when none is found.
bool ResolveFrameVariable(TPropertyEdit &edit, QString &stored)
{
    TController *controller = CurrentController();
    TIECReference *found = controller ? controller->GlobalDB()->FindVariable(edit.Text()) : nullptr;
    if (!found) {
        edit.Refuse(Format(_("Variable %s not found"), {edit.Text()}));
        return false;
    }
    // A global variable is kept by its IECName, so the text stored can differ from the text typed.
    const auto *global = dynamic_cast<const TIECGlobalVariable *>(found);
    stored = global ? global->IECName : edit.Text();
    return true;
}

// The frame with the new variable must still run from its initial variable
// up to its final one in one area, as the build requires: refused at the
// cell with the recipes' own words otherwise.
bool FrameFits(const TRecipeFrame &frame, TPropertyEdit &edit, const QString &stored)
{
    const TController *controller = CurrentController();
    // Puts the new variable in its own place and takes the other end from the frame: an edit of
    // final checks the present InitVar against the new end. Both are local copies, so the check
    // cannot alter the frame.
    QString init = edit.Is("initial") ? stored : frame.InitVar;
    QString end = edit.Is("final") ? stored : frame.EndVar;
    // A frame with one end still empty passes, otherwise a new frame could never receive its first
    // variable.
    if (!controller || init.isEmpty() || end.isEmpty())
        return true;
    try {
        controller->Recipes()->Validate(init, end);
        return true;
    } catch (const K7Exception &e) {
        edit.Refuse(e.Message());
        return false;
    }
}

void RenameFrameNode(TRecipeFrame &frame)
{
    const TController *controller = CurrentController();
    IProjectTree *tree = ProjectTree();
    if (!controller || !tree)
        return;
    const TRecipes &recipes = *controller->Recipes();
    // The caption depends on the frame's position, so the frame is searched by address to get its
    // index; a frame that is not in the list renames nothing.
    for (int i = 0; i < recipes.Count(); ++i)
        if (recipes.GetItem(i) == &frame)
            tree->RenameNode(&frame, frame.Text(i));
}

} // namespace

void BuildRecipesProperties(TRecipes &recipes, TPropertyPage &page)
{
    page.Add(_("General"))
        .Add(TPropertyItemKind::Text, _("Quantity"), QString::number(recipes.MaxUserDefinedRecipes),
             QStringLiteral("quantity"));
}

void SaveRecipesProperties(TRecipes &recipes, TPropertyEdit &edit)
{
    if (!edit.Is("quantity"))
        return;
    // Text that is no number becomes -1 and is refused like 0, with the message that names the
    // valid range.
    const int quantity = TextToIntDef(edit.Text(), -1);
    if (quantity < 1 || quantity > recipes.MaxFirmwareRecipes) {
        edit.Refuse(Format(_("Valid quantities between 1 and %d"), {recipes.MaxFirmwareRecipes}));
        return;
    }
    recipes.MaxUserDefinedRecipes = quantity;
    recipes.SetModified(true);
}

void BuildRecipeFrameProperties(TRecipeFrame &frame, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Initial"), frame.InitVar, QStringLiteral("initial"));
    general.Add(TPropertyItemKind::Text, _("Final"), frame.EndVar, QStringLiteral("final"));
}

void SaveRecipeFrameProperties(TRecipeFrame &frame, TPropertyEdit &edit)
{
    if (edit.Is("initial") || edit.Is("final")) {
        QString stored;
        // The order matters: ResolveFrameVariable fills stored, which FrameFits then reads, and
        // the check runs only when the variable was found.
        if (!ResolveFrameVariable(edit, stored) || !FrameFits(frame, edit, stored))
            return;
        (edit.Is("initial") ? frame.InitVar : frame.EndVar) = stored;
        if (TController *controller = CurrentController())
            controller->Recipes()->SetModified(true);
    }
    RenameFrameNode(frame);
}
