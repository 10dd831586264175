#include "project/project/CrossReferenceView.h"

namespace {
ICrossReferenceView *View = nullptr;
}

ICrossReferenceView *CrossReferenceView()
{
    return View;
}

void SetCrossReferenceView(ICrossReferenceView *view)
{
    View = view;
}
