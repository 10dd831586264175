#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TAccessPathFrame;
class TAccessPathFrameLnk05;
class TAccessPathFrameModbus;
class TGlobalDataBlock;
class TIECReference;

// The highest network id a remote station of each protocol can have.
constexpr int MaxLnk05NetId = 31;
constexpr int MaxModbusNetId = 255;

// Where a frame is, as its messages say it: its position counted from 1,
// the device's model and the port's name.
struct TFramePlace {
    int Number = 0;
    QString Model;
    QString Port;
};

// What a frame's values are, as the format codes of the files tell them
// apart: BOOL; INT, UINT or WORD; BYTE; STRING; REAL; the other 4-byte
// types (DINT, UDINT, DWORD, TIME, TIME_OF_DAY, DATE, DATE_AND_TIME); a
// structure; anything else.
enum class TValueKind { Bool, Word, Byte, String, Real, Long, Structure, Other };
TValueKind ValueKindOf(const TIECReference *variable);

// The bytes a variable's type takes: the data type's size, at least 1.
int TypeSize(const TIECReference *variable);
// The characters of a STRING variable.
int StringCharacters(const TIECReference *variable);
// The address a frame exchanges: past the two length words of a STRING,
// and of an array when `arrays` is set.
uint16_t LocalAddress(const TIECReference *variable, bool arrays);
// A Modbus frame's remote address: a decimal address counts from 1.
uint16_t ModbusRemoteAddress(const TAccessPathFrameModbus &frame);
// A controller-protocol frame's command: receive 0xE0, send to net id 0
// (everybody) 0x40, send to one station 0x80.
uint8_t Lnk05Command(const TAccessPathFrameLnk05 &frame);
bool IsSingleBitFunction(int function); // 0 and 5
bool IsCoilFunction(int function);      // 1, 2 and 15
bool IsRegisterFunction(int function);  // 3, 4 and 16
// The 16-bit registers that hold that many bytes.
int RegistersOf(int bytes);
// The frame as a frame of that kind; raises K7Exception naming the frame
// when the port holds a frame of another protocol.
template <typename TFrame> const TFrame &FrameOfKind(const TAccessPathFrame *frame, const TFramePlace &place);
[[noreturn]] void RefuseForeignFrame(const TFramePlace &place);

// A global variable of that name that has a data type, or nullptr.
TIECReference *TypedVariable(TGlobalDataBlock &db, const QString &name);
// "Remote address for frame %d in %s.%s must be between 0 and FFFF".
void CheckRemoteAddress(const TFramePlace &place, int address);
// The refusals of a Modbus function that needs BOOL values, or other ones.
[[noreturn]] void RefuseNotBoolean(const TFramePlace &place, const TAccessPathFrameModbus &frame);
[[noreturn]] void RefuseBoolean(const TFramePlace &place, const TAccessPathFrameModbus &frame);

// The checks of a controller-protocol frame that the serial module and
// the CPU ports share, after the refresh variable's check, which each does
// its own way. Returns the frame's local variable.
TIECReference *CheckLnk05Frame(const TFramePlace &place, const TAccessPathFrameLnk05 &frame, TGlobalDataBlock &db);

// How many values a Modbus frame may move: coils, and bytes of registers
// (the text's %d is that many values of the local variable's type).
struct TModbusLimits {
    int Coils = 0;
    const char *CoilsText = nullptr;
    int RegisterBytes = 0;
    const char *RegistersText = nullptr;
};
// The first checks of a Modbus frame: one value for functions 5 and 6, and
// the limits.
void CheckModbusQuantity(const TFramePlace &place, const TAccessPathFrameModbus &frame, TGlobalDataBlock &db,
                         const TModbusLimits &limits);

// The checks of a Modbus frame that the serial module and the CPU ports
// share; `refreshCheck` runs at its place among them.
struct TModbusFrameCheck {
    TIECReference *Local = nullptr;
    // The bytes that the frame's function exchanges.
    int Bytes = 0;
};
struct TModbusCheckOptions {
    std::function<void()> RefreshCheck;
    // Refuse a negative quantity of single bits.
    bool RefuseNegativeQuantity = false;
};
TModbusFrameCheck CheckModbusFrame(const TFramePlace &place, const TAccessPathFrameModbus &frame, TGlobalDataBlock &db,
                                   const TModbusCheckOptions &options);

// "Frame %d for slave %s port %s :" and the message of the range check,
// when `count` variables of the local variable's type do not follow it.
void CheckFrameRange(const TFramePlace &place, TIECReference *local, int count, TGlobalDataBlock &db);

template <typename TFrame> const TFrame &FrameOfKind(const TAccessPathFrame *frame, const TFramePlace &place)
{
    const auto *typed = dynamic_cast<const TFrame *>(frame);
    if (!typed)
        RefuseForeignFrame(place);
    return *typed;
}
