/*
 * Holds one process-wide flag, off at start, behind a getter and setter.
 */
#include "model/pou/PouSearch.h"

namespace {

bool &Switch()
{
    static bool found = false;
    return found;
}

} // namespace

bool SearchFound()
{
    return Switch();
}

void SetSearchFound(bool value)
{
    Switch() = value;
}
