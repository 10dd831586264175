#pragma once

#include <QStringList>

class TFontConfigPreload;

// How long the splash's gauge runs at a start of the workbench, in ms.
inline constexpr int KSplashTempo = 2000;

// The workbench's start after the application object exists and the core
// is wired: the splash runs its gauge over `splashTempo` ms (0: no pause),
// the main window is created and shown, the project file or folder that
// `arguments` (the program's command line) names is opened once the event
// loop runs, and the loop runs until the window closes. Returns the loop's
// exit code. Raises what creating the main window raises. The font
// configuration `fonts` reads aside, if any, is waited for before the
// splash, the first window, shows.
int RunWorkbench(const QStringList &arguments, int splashTempo = KSplashTempo, TFontConfigPreload *fonts = nullptr);
