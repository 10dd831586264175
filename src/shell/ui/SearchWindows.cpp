/*
 * Serves the search, replace and cross-reference commands, reaching the main window only through
 * the hooks. The constructor registers the object as ladder finder and cross-reference view, so
 * requests from the ladder editors arrive at the same object as the window's own commands. Dialogs
 * live for one modal run, while the cross-reference window persists and is emptied when its
 * contents no longer apply.
 */
#include "shell/ui/SearchWindows.h"

#include "model/services/CurrentController.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/ui/FrmCrossReference.h"
#include "shell/ui/FrmReplace.h"
#include "shell/ui/FrmReplaceContactStyle.h"
#include "shell/ui/FrmSearch.h"

#include <QLineEdit>

// ActiveCodeArea and ShowCrossReference may be left empty; CrossReferenceWindow and
// BuiltCrossReference are called unchecked and must be set.
TSearchWindows::TSearchWindows(THooks hooks) : FHooks(std::move(hooks))
{
    SetLadderFinder(this);
    SetCrossReferenceView(this);
}

TSearchWindows::~TSearchWindows()
{
    // Each registration is withdrawn only if it is still this object, so a successor's is not
    // cleared.
    if (LadderFinder() == this)
        SetLadderFinder(nullptr);
    if (CrossReferenceView() == this)
        SetCrossReferenceView(nullptr);
}

void TSearchWindows::RunSearch(TFrmSearch &dialog)
{
    Dialogs().ExecModal(dialog);
    // A dialog opened from the code area gives it the keyboard back.
    if (QWidget *area = FHooks.ActiveCodeArea ? FHooks.ActiveCodeArea() : nullptr)
        area->setFocus();
}

void TSearchWindows::Search()
{
    if (!CurrentProject())
        return;
    TFrmSearch dialog(FHooks.Owner);
    RunSearch(dialog);
}

void TSearchWindows::SearchNext()
{
    if (TProject *project = CurrentProject())
        project->SearchNext();
}

void TSearchWindows::Replace()
{
    TFrmReplace dialog(FHooks.Owner);
    // The function itself is passed on, so the dialog asks for the active POU at each replacement.
    dialog.ActivePou = FHooks.ActivePou;
    Dialogs().ExecModal(dialog);
}

void TSearchWindows::ReplaceContactStyle()
{
    TFrmReplaceContactStyle dialog(FHooks.Owner);
    dialog.ActivePou = FHooks.ActivePou;
    Dialogs().ExecModal(dialog);
}

void TSearchWindows::ProjectClosed()
{
    // Asks for the built window only, so closing a project does not create the panel just to empty
    // it.
    if (TFrmCrossReference *window = FHooks.BuiltCrossReference())
        window->clearTree();
}

void TSearchWindows::PlacesGone(const TController *controller)
{
    TFrmCrossReference *window = FHooks.BuiltCrossReference();
    // The window knows its controller by name, so the match is by name and not by pointer.
    if (window && controller && window->ListedController() == controller->Name())
        window->clearTree();
}

void TSearchWindows::SearchOutputs(TPOULadder &, const QString &operand)
{
    if (!CurrentProject())
        return;
    TFrmSearch dialog(FHooks.Owner);
    // The operand and the kind are preset before the dialog runs, so the user starts from a
    // filled-in search for outputs.
    dialog.TextEdit()->setText(operand);
    dialog.SetWhatToFind(wafOutput);
    RunSearch(dialog);
}

void TSearchWindows::CrossReference(TPOULadder &pou, const TLadderBlock *element)
{
    if (!element)
        return;
    if (FHooks.ShowCrossReference)
        FHooks.ShowCrossReference();
    CrossReferenceWindow()->ShowElement(pou, element);
}
