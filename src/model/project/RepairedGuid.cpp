/*
 * Keeps one program-wide flag that starts false and that reading doesn't clear.
 */
#include "model/project/RepairedGuid.h"

namespace {
bool GRepairedGuid = false;
}

bool RepairedGuid()
{
    return GRepairedGuid;
}

void SetRepairedGuid(bool value)
{
    GRepairedGuid = value;
}
