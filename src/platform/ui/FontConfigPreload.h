#pragma once

#include <thread>

// Reads the system's font configuration (fontconfig's files and font
// caches) on a thread of its own while the main thread sets up the
// application. The first text a window measures would otherwise read it on
// the main thread, in the middle of the start; with it read, Qt's font
// database finds the configuration loaded and only lists the fonts.
// Fontconfig keeps one configuration for the process and makes it once,
// so nothing changes for the fonts the workbench uses. Make one just
// before the application object, Wait() before the first window shows (two
// threads reading the configuration at once would each read it whole),
// and in any case before the application object goes: Qt frees the
// configuration with it.
class TFontConfigPreload {
public:
    TFontConfigPreload();
    ~TFontConfigPreload();
    TFontConfigPreload(const TFontConfigPreload &) = delete;
    TFontConfigPreload &operator=(const TFontConfigPreload &) = delete;

    // Until the configuration is read; at once after the first call.
    void Wait();

private:
    std::thread FThread;
};
