#include "app/CoreWiring.h"

#include "ladder/pou/POULadder.h"

void WireCore()
{
    InstallLadderPOUFactory();
}
