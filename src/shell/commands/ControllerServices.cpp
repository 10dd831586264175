#include "shell/commands/ControllerServices.h"

#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "model/controller/Controller.h"
#include "model/log/LogManager.h"
#include "platform/K7Exception.h"

namespace {

// The whole build, then the image files `<controller>.bin` and
// `<controller>.image.bin`; a failure writing the image is logged and
// ends the build.
bool BuildController(TController &controller, bool)
{
    TBuilder builder;
    if (!builder.Build(&controller))
        return false;
    try {
        TImageAssembler(builder).SaveImage();
    } catch (const K7Exception &error) {
        if (LogManager())
            LogManager()->Add(controller.Name(), error.Message(), 0, nullptr, esError);
        return false;
    }
    return true;
}

TControllerServices Installed()
{
    TControllerServices services;
    services.Build = BuildController;
    return services;
}

} // namespace

TControllerServices &ControllerServices()
{
    static TControllerServices services = Installed();
    return services;
}

void ResetControllerServices()
{
    ControllerServices() = Installed();
}
