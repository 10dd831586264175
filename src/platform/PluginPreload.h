#pragma once

#include <thread>

// Loads, on a thread of its own, the Qt plug-in the workbench's start
// would otherwise load on the main thread while it builds the window (the
// SQL driver the hardware catalog is read with), then, when the command
// line names a project, the ZIP library it is opened with: a start without
// one loads that library (and the crypto library it links) only when the
// user first opens an archive. The style's PNG pictures
// load no image-format plug-in (UseBuiltInPngReader). Loading a plug-in
// maps, relocates and faults in a shared library; done here, it runs
// beside the main thread's own set-up instead of in its way. What is loaded and how it is used stay
// as they were: Qt's plug-in loader serialises the loads, and the main
// thread uses the plug-ins this thread loaded. Make one right after the
// application object; it waits for its thread when it goes.
class TPluginPreload {
public:
    explicit TPluginPreload(bool projectGiven);
    ~TPluginPreload();
    TPluginPreload(const TPluginPreload &) = delete;
    TPluginPreload &operator=(const TPluginPreload &) = delete;

private:
    std::thread FThread;
};
