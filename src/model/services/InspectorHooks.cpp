/*
 * Holds the one inspector pointer, which its installer must reset before destroying it.
 */
#include "model/services/InspectorHooks.h"

namespace {
IInspector *gInspector = nullptr;
}

IInspector *Inspector()
{
    return gInspector;
}

void SetInspector(IInspector *inspector)
{
    gInspector = inspector;
}
