#pragma once

class TController;

// What turning the project's communications off asks of the workbench
// shell: stopping a controller's simulator, taking a controller offline,
// and letting pending window messages run while it waits.
class ICommunicationsShell {
public:
    virtual ~ICommunicationsShell() = default;
    virtual void StopSimulator(TController *controller) = 0;
    virtual void GoOffline(TController *controller) = 0;
    virtual void Wait(int milliseconds) = 0;
};
