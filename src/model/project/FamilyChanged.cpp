/*
 * Keeps one process-wide flag, false at start, for all callers.
 */
#include "model/project/FamilyChanged.h"

namespace {
bool GFamilyChanged = false;
}

bool FamilyChanged()
{
    return GFamilyChanged;
}

void SetFamilyChanged(bool changed)
{
    GFamilyChanged = changed;
}
