/*
 * Keeps the family-changed flag for the whole process, initially false.
 */
#include "model/archive/SaveState.h"

namespace {
bool GFamilyChanged = false;
} // namespace

bool FamilyChanged()
{
    return GFamilyChanged;
}

void SetFamilyChanged(bool changed)
{
    GFamilyChanged = changed;
}
