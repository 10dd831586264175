// The project search: through the POUs of one or every controller.
#include "ladder/pou/LadderEditorView.h"
#include "model/app/App.h"
#include "model/globals/GlobalLookup.h"
#include "model/pou/POU.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

namespace {

const IPouEditorView *ActiveLadderView()
{
    const ILadderWindows *windows = LadderWindows();
    return windows ? windows->ActiveView() : nullptr;
}

bool InScope(const TPOU &pou, TWhereToFind where)
{
    switch (where) {
    case wefAllFiles:
        return true;
    case wefOpenFile:
        return pou.Form() != nullptr;
    case wefCurrentFile:
        // The window is tested first because with no active view the right side is null too, and
        // every POU without a window would then match.
        return pou.Form() && pou.Form() == ActiveLadderView();
    }
    return false;
}

int IndexOfPou(const TApp &app, const TPOU *pou)
{
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (app.GetItem(i) == pou)
            return i;
    return -1;
}

} // namespace

// Keeps the search terms in the project for SearchNext. A given controller is both first and last
// of the range; null covers 0 to Count() - 1, which is empty for a project without controllers.
bool TProject::Search(TController *controller, const QString &text, bool wholeWord, TWhereToFind whereToFind,
                      TWhatToFind whatToFind)
{
    ToFind = text;
    WhatToFind = whatToFind;
    WhereToFind = whereToFind;
    WholeWord = wholeWord;
    const int first = controller ? FControllers->IndexOf(controller) : 0;
    if (first < 0)
        return false;
    LastControllerSearched = controller ? first : FControllers->Count() - 1;
    return SearchFrom(first, 0);
}

bool TProject::SearchFrom(int controllerIndex, int pouIndex)
{
    for (int c = controllerIndex; c <= LastControllerSearched && c < FControllers->Count(); ++c) {
        TController *controller = FControllers->GetItem(c);
        TGlobalLookup globals(controller->GlobalDB());
        const TApp *app = controller->App();
        // `pouIndex` counts only for the first controller; later ones start at POU 0. An index
        // just past the last POU is valid and simply moves on to the next controller.
        for (int p = c == controllerIndex ? pouIndex : 0; p < app->GetPOUCount(); ++p) {
            TPOU *pou = app->GetItem(p);
            // Set before the POU is searched, so that after a hit SearchNext resumes from this
            // very POU.
            ControllerSearched = controller;
            PouSearched = pou;
            if (InScope(*pou, WhereToFind) && pou->Search(ToFind, WhatToFind, WholeWord, &globals))
                return true;
        }
    }
    return false;
}

bool TProject::SearchNext()
{
    // With no active ladder view or no earlier search nothing is searched, yet the result is true.
    if (!ActiveLadderView() || !ControllerSearched || !PouSearched)
        return true;
    // The controller is looked up in the list before it is used, so one no longer listed ends the
    // search with false.
    const int c = FControllers->IndexOf(ControllerSearched);
    if (c < 0 || c > LastControllerSearched)
        return false;
    const int p = IndexOfPou(*ControllerSearched->App(), PouSearched);
    if (p < 0)
        return false;
    TGlobalLookup globals(ControllerSearched->GlobalDB());
    if (PouSearched->SearchNext(ToFind, WhatToFind, WholeWord, &globals))
        return true;
    // The rest of the current POU had no hit, so the search goes on with the next one, within the
    // range set by Search.
    return SearchFrom(c, p + 1);
}
