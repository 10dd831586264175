#pragma once

#include <QString>
#include <memory>

class TAccessPathFrame;
class TController;
class TDevice;
class TFramesetContainer;
class TProject;

namespace K7Test {

// Catalog codes of the communication modules the access-path files serve.
enum TAccessPathModule {
    SerialModule = 601,   // 8250.15, two ports, both protocols
    ProfibusModule = 602, // 8250.15P
    Lnk05Module = 603,    // 7130.15R, image for the controller protocol
    ModbusModule = 604,   // 7130.15M, image for Modbus
};

// A project whose one controller, of the family "K7M" (jumper line) or
// "K7S" (chassis line), has a CPU with two serial ports and the four
// modules above, every port a master with frames:
// - CPU: COM1 the controller protocol (receive 4 bytes of %MW100 from
//   net id 5, send %MD10 to everybody), COM2 Modbus (read 10 holding
//   registers from 40001 into %MW200, read 16 coils into %MX100);
// - 8250.15: Port A Modbus (function 3 into %MW300, function 15 from
//   %MX200), Port B the controller protocol with 2 alarms from %MX300 and
//   2 refresh variables from %MX310, its frame refreshed by %MX311;
// - 8250.15P: the status variable DpStatus, an In, an Out and an In/Out
//   frame;
// - 7130.15R (selector 3): Port A receives from net id 5 and sends to 3;
// - 7130.15M (selector 4): Port A reads with function 3, Port B writes with
//   function 16 at odd parity and 2 stop bits.
// The user area's data block holds big-endian variables (a DINT array and
// a STRING[10]) so that the modules' variable maps describe them.
std::unique_ptr<TProject> MakeAccessPathProject(const QString &fileName, const QString &family);
void WriteAccessPathProject(const QString &fileName, const QString &family);

// The frames above of the four modules' ports (the global DpStatus must
// exist).
void ConfigureModulePorts(const TController &controller);

// The device of that catalog code, nullptr when none.
TDevice *DeviceOfCode(const TController &controller, int code);
// The frameset of the device's port.
TFramesetContainer *PortFrameset(const TController &controller, int code, const QString &port);
// The CPU's frameset of that port.
TFramesetContainer *CpuFrameset(const TController &controller, const QString &port);

} // namespace K7Test
