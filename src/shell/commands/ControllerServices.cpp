#include "shell/commands/ControllerServices.h"

TControllerServices &ControllerServices()
{
    static TControllerServices services;
    return services;
}
