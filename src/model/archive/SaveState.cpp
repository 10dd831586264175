#include "model/archive/SaveState.h"

namespace {
bool GSaveEverything = false;
bool GRepairedGuid = false;
bool GFamilyChanged = false;
} // namespace

bool SaveEverything()
{
    return GSaveEverything;
}

void SetSaveEverything(bool value)
{
    GSaveEverything = value;
}

bool RepairedGuid()
{
    return GRepairedGuid;
}

void SetRepairedGuid(bool value)
{
    GRepairedGuid = value;
}

bool FamilyChanged()
{
    return GFamilyChanged;
}

void SetFamilyChanged(bool changed)
{
    GFamilyChanged = changed;
}
