/*
 * Installs the callbacks through which lower layers reach the project model, the builder and the
 * libraries. The lambdas capture nothing and look up their data when called, so wiring can precede
 * any project.
 */
#include "app/CoreWiring.h"

#include "build/driver/Builder.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/RungCheck.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Identifier.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/services/CurrentController.h"
#include "model/services/IecAddress.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

void WireCore()
{
    InstallLadderPOUFactory();
    // Each check uses a fresh builder, limited to the given POU and rung. Without a current
    // project, or when the POU's controller is not found in it, the rung fails the check.
    SetRungCheck([](TPOULadder &pou, const TRung &rung) {
        TProject *project = CurrentProject();
        TController *controller = project ? project->Controllers().Find(pou.Controller()) : nullptr;
        TBuilder builder;
        return controller && builder.Build(controller, &pou, &rung);
    });
    SetFirstControllerLookup([](TProject *project) {
        return project && project->Controllers().Count() > 0 ? project->Controllers()[0] : nullptr;
    });
    SetProjectFileNameLookup([](const TProject *project) { return project->FileName; });
    SetNextInGroupLookup(TGlobalDataBlock::NextInGroup);
    // Until libraries are loaded no name is taken.
    SetBlockNameLookup([](const QString &name) { return AvailableBlocks() && AvailableBlocks()->Find(name); });
}
