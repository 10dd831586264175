#pragma once

#include <functional>

class IDownloadHost;
class TController;
class TPOU;

// What the controller commands need of the build and of the communication
// subsystem. Each is installed at start-up by the subsystem that provides
// it; a command whose service is missing says so in the message window
// instead of pretending.
struct TControllerServices {
    // Builds the controller and writes its image files; false when the
    // build failed (its errors are in the message log).
    std::function<bool(TController &controller, bool goingOnline)> Build;
    // Compiles one POU of the controller alone; false on errors.
    std::function<bool(TController &controller, TPOU &pou)> Compile;
    // Transfers the image the build just wrote into the controller over its
    // configured interface, as an online change when `online`; false when
    // the transfer failed (its status lines are in the Messages list).
    std::function<bool(TController &controller, bool online)> Download;
};

// Transfers the built controller, showing the progress through the host;
// `online`: into the running program as an online change.
bool DownloadController(TController &controller, IDownloadHost &host, bool online = false);

// The services of the run.
TControllerServices &ControllerServices();
// Back to the services the workbench comes with (tests replace them).
void ResetControllerServices();
