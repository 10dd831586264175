#pragma once

#include <functional>

class TController;

// What the controller commands need of the build and of the communication
// subsystem. Each is installed at start-up by the subsystem that provides
// it; a command whose service is missing says so in the message window
// instead of pretending.
struct TControllerServices {
    // Builds the controller and writes its image files; false when the
    // build failed (its errors are in the message log).
    std::function<bool(TController &controller, bool goingOnline)> Build;
    // Asks the controller's running state, asks before stopping a running
    // controller and transfers the image with the download window.
    std::function<void(TController &controller)> Download;
    // Adds the controller to supervision (the simulator connection while it
    // simulates); false when it could not.
    std::function<bool(TController &controller)> StartSupervision;
    // Takes it out of supervision (a simulating controller is told to shut
    // its simulator down).
    std::function<void(TController &controller)> StopSupervision;
};

// The services of the run: the build is there; the communication
// services are not yet.
TControllerServices &ControllerServices();
// Back to the services the workbench comes with (tests replace them).
void ResetControllerServices();
