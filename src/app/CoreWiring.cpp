#include "app/CoreWiring.h"

#include "ladder/pou/POULadder.h"
#include "model/controller/Controllers.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Identifier.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/project/Project.h"
#include "model/services/CurrentController.h"
#include "model/services/IecAddress.h"

void WireCore()
{
    InstallLadderPOUFactory();
    SetFirstControllerLookup([](TProject *project) {
        return project && project->Controllers().Count() > 0 ? project->Controllers()[0] : nullptr;
    });
    SetProjectFileNameLookup([](const TProject *project) { return project->FileName; });
    SetNextInGroupLookup(TGlobalDataBlock::NextInGroup);
    // Until libraries are loaded no name is taken.
    SetBlockNameLookup([](const QString &name) { return AvailableBlocks() && AvailableBlocks()->Find(name); });
}
