/*
 * Keeps one program-wide flag, false at start, until a caller resets it.
 */
#include "model/project/SaveEverything.h"

namespace {
bool GSaveEverything = false;
}

bool SaveEverything()
{
    return GSaveEverything;
}

void SetSaveEverything(bool value)
{
    GSaveEverything = value;
}
