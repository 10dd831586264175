/*
 * Loads a controller's application from the archive, then checks block references across its POUs.
 */
#include "support/ReadApp.h"

#include "model/app/App.h"
#include "model/pou/POU.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

namespace K7Fuzz {

void ReadApp(TProject &project, TController &controller, TArchive &archive)
{
    TApp &app = *controller.App();
    app.SetFromXmlStream(project.Folder, controller.Name() + QStringLiteral(".app.xml"), archive, controller.Name(),
                         project.SaveState());
    // A separate pass, because a block can name a POU read later.
    for (int i = 0; i < app.GetPOUCount(); ++i)
        app.GetItem(i)->ValidateBlocksReferences();
}

} // namespace K7Fuzz
