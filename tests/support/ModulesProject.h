#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TDeviceProfile;
class TProject;

namespace K7Test {

// A project whose one controller, of the family "K7M" (jumper-addressed
// line) or "K7S" (chassis line), has a CPU with counter and pulse-output
// modes and digital, analog, PT100, thermocouple, speed-counter,
// multiplex, generic and standard communication modules. Program0 runs a
// CPU_COUNTER on input 1 and a PTO on output 1, and the CPU's modes match:
// input 1 a counter, output 1 a PTO, input 3 an interrupt of the event
// task "OnEdge" (program Edge). The time task "Fast" (program Tick) and
// OnEdge are enabled on some modules. Configuration choices the table
// tests read:
// - the 16-point digital input keeps its outputs on hot swap;
// - K7M: the first channel of the 4-channel analog input has range 2000;
// - K7S: the analog expansion read through slot 3 has channels 2 and 4 set
//   to a hot-swap value other than "keep"; the multiplex module has 12 keys.
std::unique_ptr<TProject> MakeModulesProject(const QString &fileName, const QString &family);

// The shipped catalog's profile of that code.
TDeviceProfile *ShippedProfile(int code);

// A device of a composition and the settings stored on it.
struct TPlacement {
    int Code;
    QStringList Settings;
};
// A project of one controller of that family whose chassis (a catalog
// code) holds the devices from slot 0 on; its programs are the default
// ones.
std::unique_ptr<TProject> MakeComposedProject(const QString &fileName, const QString &family, int chassis,
                                              const QList<TPlacement> &placements);
void WriteModulesProject(const QString &fileName, const QString &family);

} // namespace K7Test
