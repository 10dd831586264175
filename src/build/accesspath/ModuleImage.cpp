/*
 * Builds the memory image of a serial module with two ports: per-port settings at fixed offsets,
 * and two parallel tables that describe the frames of each active master. Build checks the ports,
 * writes the settings, then walks the frames of the first port and the second. FData and FExchange
 * are cursors shared by both ports: each frame is checked, given room at the cursors, written to
 * both tables and then counted by Advance. A failed check raises an exception, so no partly filled
 * image is returned.
 */
#include "build/accesspath/ModuleImage.h"

#include "build/accesspath/FrameChecks.h"
#include "build/hardware/HardwareRules.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/UsedVariables.h"
#include "model/iec/IECReference.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// The image starts with table A of port 0 at 0 and of port 1 at 1024, then table B at 2048 and
// 3072. With at most 100 frames the longest record, 9 bytes, fills 900 of a table's 1024 bytes;
// raising MaxFrames or a record size must keep that product within TableSize.
constexpr int TableSize = 1024;
constexpr int TableBAt = 2048;
// The settings follow the tables. One-byte settings of the two ports lie next to each other, and
// two-byte ones are 2 apart, so index i is added once or twice according to the width.
constexpr int TimeoutAt = 4096;
constexpr int ModeAt = 4098;
constexpr int AlarmStartAt = 4100;
constexpr int NetIdAt = 4104;
constexpr int AlarmsAt = 4108;
constexpr int ParityAt = 4110;
constexpr int AddressModeAt = 4112;
constexpr int DataStart = 512;
constexpr int DataEnd = 1535;
// Frames reuse the exchange area by wrapping round to its start, while the data area from 512 is
// handed out once and runs out.
constexpr int ExchangeStart = 256;
constexpr int ExchangeEnd = 512;
constexpr int MaxFrames = 100;
constexpr int MaxBytes = 128;
constexpr int MaxCoils = 64;
constexpr int MaxRegisterBytes = 64;
constexpr int Lnk05RecordA = 6;
constexpr int Lnk05RecordB = 9;
constexpr int ModbusRecordA = 7;
constexpr int ModbusRecordB = 8;

int ModbusBytes(const TAccessPathFrameModbus &frame, const TIECReference *local)
{
    // The quantity of a register frame on a STRING is taken as bytes; for other types it is
    // values, so 10 INT give 20 bytes. Bit and coil functions count one byte per value, so 16
    // coils take 16 bytes, unlike the packed count that CheckModbusFrame returns.
    if (IsRegisterFunction(frame.ModbusFunction))
        return local->IsString() ? frame.VariableQty : frame.VariableQty * TypeSize(local);
    return frame.ModbusFunction == 6 ? 2 * frame.VariableQty : frame.VariableQty;
}

int ImageModbusQuantity(const TAccessPathFrameModbus &frame, int bytes)
{
    // The record holds registers for the register functions, so 20 bytes are written as 10, and
    // the number of values for bits and coils.
    if (IsRegisterFunction(frame.ModbusFunction))
        return RegistersOf(bytes);
    return frame.ModbusFunction == 6 ? 1 : frame.VariableQty;
}

void RefuseBytes(const TFramePlace &place)
{
    Refuse("Number of bytes for frame %d for slave %s port %s must be between 1 and 128",
           {place.Number, place.Model, place.Port});
}

TIECReference *FindLocal(const TFramePlace &place, const QString &name, TGlobalDataBlock &db)
{
    // Same lookup as for the CPU ports, but with this module's own wording; the result is never
    // nullptr.
    TIECReference *local = TypedVariable(db, name);
    if (!local)
        Refuse("Couldn't find variable %s for frame %d for slave %s port %s",
               {name, place.Number, place.Model, place.Port});
    return local;
}

// The function's rules on the variable and the byte count.
void CheckModbusFunction(const TFramePlace &place, const TAccessPathFrameModbus &frame, const TIECReference *local,
                         int bytes)
{
    const int function = frame.ModbusFunction;
    const bool boolean = local->ElementaryDataType() == edtBool;
    // Bits and coils need no byte limit here: the number of coils was already limited by
    // CheckModbusQuantity.
    if (IsSingleBitFunction(function) || IsCoilFunction(function)) {
        if (!boolean)
            RefuseNotBoolean(place, frame);
        if (IsCoilFunction(function) && frame.VariableQty < 1)
            Refuse("Access Path frame %d at %s.%s must have at least 1 variable quantity.",
                   {place.Number, place.Model, place.Port});
        return;
    }
    if (IsRegisterFunction(function)) {
        if (boolean)
            RefuseBoolean(place, frame);
        if (bytes < 1 || bytes > MaxBytes)
            RefuseBytes(place);
        return;
    }
    if (function == 6) {
        if (boolean)
            RefuseBoolean(place, frame);
        // Stricter than the CPU port check, which also takes 1-byte types. With size 2 and at most
        // one value, the byte test that follows catches a quantity below 1.
        if (TypeSize(local) != 2)
            Refuse("Frame %d for slave %s port %s must be a 2 bytes variables because of selected funcion.",
                   {place.Number, place.Model, place.Port});
        if (bytes < 1 || bytes > 2)
            Refuse("Number of bytes for frame %d for slave %s port %s must be 2",
                   {place.Number, place.Model, place.Port});
        return;
    }
    Refuse("Frame %d for slave %s port %s has an unknown modbus function", {place.Number, place.Model, place.Port});
}

} // namespace

TModuleImage::TModuleImage(TController &controller, const TDevice &device, TProtocol protocol)
    : FController(controller), FDevice(device), FProtocol(protocol),
      FImage(protocol == Lnk05Image ? Lnk05ImageSize : ModbusImageSize)
{
}

uint8_t TModuleImage::ParityByte(const TAccessPathPort &port)
{
    const QString parity = port.Parity();
    // Starts with all bits set and clears some: Even gives 0xFC, Odd 0xFE, and any other text
    // leaves 0xFF. Two stop bits also clear bit 2, so Even becomes 0xF8, Odd 0xFA and the rest
    // 0xFB.
    uint8_t byte = 0xFF;
    if (parity == QLatin1String("Even"))
        byte = 0xFC;
    else if (parity == QLatin1String("Odd"))
        byte = 0xFE;
    if (port.SettingInteger(".stopbits", 1) == 2)
        byte &= uint8_t(~0x04);
    return byte;
}

QByteArray TModuleImage::Build()
{
    // The code below reads entries 0 and 1 without looking at the size, and uses each port's
    // Frameset() without a null test, so it depends on getting two ports that have one.
    const std::vector<TAccessPathPort> ports = FramedPorts(FController, FDevice, 2);
    CheckPorts(ports);
    WriteSettings(ports);
    // Both cursors are set once for the whole image, not per port: the second port's frames go on
    // where the first port's ended.
    FData = DataStart;
    FExchange = ExchangeStart;
    WriteFrames(ports[0], 0);
    WriteFrames(ports[1], 1);
    return FImage.Mid(0, FImage.Size());
}

void TModuleImage::CheckPorts(const std::vector<TAccessPathPort> &ports) const
{
    for (const TAccessPathPort &port : ports) {
        const TFramesetContainer &f = *port.Frameset();
        if (f.AlarmsQty > f.MaxAlarmsQty())
            Refuse("Variables quantity for Access Path %s port %s must be a maximum of %d",
                   {port.Model(), port.Name(), f.MaxAlarmsQty()});
    }
    // A second loop, so that the alarm limits of both ports are tested before either is refused
    // for having no frames.
    for (const TAccessPathPort &port : ports)
        if (port.IsMaster() && port.FrameCount() == 0)
            Refuse("Access Path %s port %s is defined as MASTER but no frame was configured. Set it to SLAVE mode.",
                   {port.Model(), port.Name()});
}

void TModuleImage::WriteSettings(const std::vector<TAccessPathPort> &ports)
{
    // One loop per setting rather than one per port: a wrong alarm type on the second port is
    // therefore reported before a missing alarm variable on the first.
    for (int i = 0; i < 2; ++i) {
        const TAccessPathPort &port = ports[size_t(i)];
        // The image holds the time-out in tens of the frameset's unit, so 500 is written as 50 and
        // a remainder is dropped.
        FImage.Put8(TimeoutAt + i, uint32_t(port.Frameset()->Timeout / 10));
        FImage.Put8(ModeAt + i, port.IsMaster() ? 0 : 0xFF);
    }
    for (int i = 0; i < 2; ++i) {
        const TAccessPathPort &port = ports[size_t(i)];
        // A slave has no alarm variable and gets 0xFFFF. A master with an empty name is not
        // refused yet, because that matters just when it has alarms, which a later loop tests.
        const TIECReference *alarm = port.IsMaster() ? port.Variable(port.Frameset()->InitialAlarm) : nullptr;
        if (port.IsMaster() && !port.Frameset()->InitialAlarm.isEmpty() &&
            (!alarm || alarm->ElementaryDataType() != edtBool))
            Refuse("Slave %s port %s: initial alarm variable must be of type BOOL", {port.Model(), port.Name()});
        FImage.Put16BigEndian(AlarmStartAt + 2 * i, alarm ? alarm->IOAddress() : 0xFFFF);
    }
    for (int i = 0; i < 2; ++i) {
        const TAccessPathPort &port = ports[size_t(i)];
        // Network id and baud rate code form a pair per port: 4104 and 4105 for the first, 4106
        // and 4107 for the second.
        FImage.Put8(NetIdAt + 2 * i, uint32_t(port.SettingInteger(".netId", 1)));
        FImage.Put8(NetIdAt + 2 * i + 1, BaudRateCode(port.SettingInteger(".baud", 57600)));
    }
    for (int i = 0; i < 2; ++i) {
        const TAccessPathPort &port = ports[size_t(i)];
        const TFramesetContainer &f = *port.Frameset();
        // The alarm count of a slave is marked 0xFF, and its alarm settings are not checked.
        if (!port.IsMaster()) {
            FImage.Put8(AlarmsAt + i, 0xFF);
            continue;
        }
        const TIECReference *alarm = port.Variable(f.InitialAlarm);
        // A name that leads to no BOOL variable was refused in the earlier loop, so what is caught
        // here is alarms programmed with no name given.
        if (f.AlarmsQty > 0 && !alarm)
            Refuse("Slave %s port %s: there are programmed alarms but no initial alarm variable defined.",
                   {port.Model(), port.Name()});
        if (f.AlarmsQty > 0 && !FitsInGroup(dynamic_cast<const TIECGlobalVariable *>(alarm), f.AlarmsQty))
            Refuse("Slave %s port %s: Defined initial alarm variable is too near BOOL region end, and not all alarms "
                   "will fit in it.",
                   {port.Model(), port.Name()});
        FImage.Put8(AlarmsAt + i, uint32_t(f.AlarmsQty));
    }
    // Parity and address mode belong to the Modbus image; the smaller set of settings ends here
    // for the other protocol.
    if (FProtocol != ModbusImage)
        return;
    FImage.Put8(ParityAt, ParityByte(ports[0]));
    FImage.Put8(ParityAt + 1, ParityByte(ports[1]));
    const bool bothMasters = ports[0].IsMaster() && ports[1].IsMaster();
    // The image has one address mode for both ports, taken from the slave. When both are slaves
    // the first port decides; when both are masters the value is 0 and this choice has no effect.
    const TAccessPathPort &slave = ports[0].IsMaster() ? ports[1] : ports[0];
    FImage.Put8(AddressModeAt, bothMasters || slave.Frameset()->DecodeMode == mdaPosition ? 0 : 0xFF);
}

void TModuleImage::WriteFrames(const TAccessPathPort &port, int index)
{
    // A port that is no active master leaves its tables as the image was created and does not move
    // the cursors.
    if (!port.IsActiveMaster())
        return;
    const TFramesetContainer &f = *port.Frameset();
    // Port 1 starts at 1024 in table A and 3072 in table B. WriteFrame takes both offsets by
    // reference and moves them one record on.
    int tableA = index * TableSize;
    int tableB = TableBAt + index * TableSize;
    for (int i = 0; i < f.Count(); ++i) {
        const TFramePlace place{i + 1, port.Model(), port.Name()};
        // Tested before the first record is written, so the tables cannot run into each other.
        if (f.Count() > MaxFrames)
            Refuse("Slave %s port %s exceeds 100 frames of Access Path communication.", {place.Model, place.Port});
        WriteFrame(place, f.GetItem(i), tableA, tableB);
    }
}

void TModuleImage::WriteFrame(const TFramePlace &place, const TAccessPathFrame *item, int &tableA, int &tableB)
{
    int bytes = 0;
    if (FProtocol == Lnk05Image) {
        const auto &frame = FrameOfKind<TAccessPathFrameLnk05>(item, place);
        const TModbusFrameCheck check = CheckLnk05(place, frame);
        bytes = check.Bytes;
        // Reserve must come before the records are written, since it may move FExchange back to
        // the start and both records store the cursors' values.
        Reserve(place, check.Bytes);
        FImage.Put16BigEndian(tableA, uint32_t(frame.RemoteAddress));
        FImage.Put16BigEndian(tableA + 2, uint32_t(FData));
        FImage.Put8(tableA + 4, uint32_t(frame.VariableQty));
        // Bit 7 of the station byte carries the direction: net id 5 is 0x85 when receiving and
        // 0x05 when sending.
        FImage.Put8(tableA + 5,
                    frame.AccessPathDirection == apdReceive ? (frame.RemoteNetId | 0x80) : (frame.RemoteNetId & 0x7F));
        FImage.Put8(tableB, frame.AccessPathDirection == apdReceive ? 1 : 0);
        FImage.Put16BigEndian(tableB + 1, check.Local->IOAddress());
        FImage.Put16BigEndian(tableB + 3, uint32_t(FExchange));
        // Both tables store the same data address, which ties the two records of a frame together;
        // FData must not change between the two writes.
        FImage.Put16BigEndian(tableB + 5, uint32_t(FData));
        FImage.Put8(tableB + 7, uint32_t(frame.VariableQty));
        // Record B is 9 bytes long although the fields above fill 8, so its last byte is left
        // unwritten.
        tableA += Lnk05RecordA;
        tableB += Lnk05RecordB;
    } else {
        const auto &frame = FrameOfKind<TAccessPathFrameModbus>(item, place);
        const TModbusFrameCheck check = CheckModbus(place, frame);
        bytes = check.Bytes;
        Reserve(place, check.Bytes);
        FImage.Put16BigEndian(tableA, ModbusRemoteAddress(frame));
        FImage.Put16BigEndian(tableA + 2, uint32_t(FData));
        FImage.Put8(tableA + 4, uint32_t(ImageModbusQuantity(frame, check.Bytes)));
        FImage.Put8(tableA + 5, uint32_t(frame.RemoteNetId));
        FImage.Put8(tableA + 6, frame.ModbusFunction);
        // Functions up to 4 read from the remote station and get 1, the same mark as a received
        // frame in the other protocol; 5, 6, 15 and 16 write and get 0.
        FImage.Put8(tableB, frame.ModbusFunction <= 4 ? 1 : 0);
        FImage.Put16BigEndian(tableB + 1, LocalAddress(check.Local, true));
        FImage.Put16BigEndian(tableB + 3, uint32_t(FExchange));
        FImage.Put16BigEndian(tableB + 5, uint32_t(FData));
        FImage.Put8(tableB + 7, uint32_t(check.Bytes));
        tableA += ModbusRecordA;
        tableB += ModbusRecordB;
    }
    // Counted after both records are complete, so that they refer to the start of this frame's
    // bytes and not to the next frame's.
    Advance(bytes);
}

void TModuleImage::Reserve(const TFramePlace &place, int bytes)
{
    // A frame's exchange bytes are kept in one piece: at 400 a frame of 128 would end at 528, past
    // 512, so it starts again at 256. At 384 it ends exactly at 512 and stays.
    if (FExchange + bytes > ExchangeEnd)
        FExchange = ExchangeStart;
    if (FData + bytes > DataEnd)
        Refuse("Slave %s port %s exceeds 1024 bytes of frames configuration.", {place.Model, place.Port});
}

void TModuleImage::Advance(int bytes)
{
    FData += bytes;
    FExchange += bytes;
    // A frame that filled the area to 512 leaves no byte free, so the next one starts at 256 even
    // if it is short.
    if (FExchange > ExchangeEnd - 1)
        FExchange = ExchangeStart;
}

TModbusFrameCheck TModuleImage::CheckLnk05(const TFramePlace &place, const TAccessPathFrameLnk05 &frame) const
{
    // Borrows the Modbus result type to return the variable and the byte count together; no Modbus
    // rule applies here.
    TModbusFrameCheck check;
    check.Local = FindLocal(place, frame.LocalVariable, *FController.GlobalDB());
    if (frame.RemoteAddress < 0 || frame.RemoteAddress > 0xFFFF)
        Refuse("Remote address for frame %d for slave %s port %s must be between 0 and FFFF",
               {place.Number, place.Model, place.Port});
    // Has to catch 0 itself, because 0 is a multiple of any size and would pass the next test.
    if (frame.VariableQty < 1 || frame.VariableQty > MaxBytes)
        RefuseBytes(place);
    const bool string = check.Local->IsString();
    if (!string && frame.VariableQty % TypeSize(check.Local) != 0)
        Refuse("Number of bytes for frame %d for slave %s port %s must be multiple of variable data size",
               {place.Number, place.Model, place.Port});
    if (string && frame.VariableQty > StringCharacters(check.Local))
        Refuse("Number of bytes for frame %d for slave %s port %s must be a max. of the size of local string "
               "variable associated to the frame.",
               {place.Number, place.Model, place.Port});
    if (frame.RemoteNetId < 0 || frame.RemoteNetId > MaxLnk05NetId)
        Refuse("Remote Net Id for frame %d for slave %s port %s must be between 1 and 32",
               {place.Number, place.Model, place.Port});
    check.Bytes = frame.VariableQty;
    return check;
}

TModbusFrameCheck TModuleImage::CheckModbus(const TFramePlace &place, const TAccessPathFrameModbus &frame) const
{
    TGlobalDataBlock &db = *FController.GlobalDB();
    static const TModbusLimits limits{MaxCoils, N_("Frame %d for %s.%s must have up to 64 variables"), MaxRegisterBytes,
                                      N_("Frame %d for %s.%s must have up to %d variables")};
    // Tighter limits than those of the CPU ports: 64 coils, and 64 bytes of registers, which is 32
    // INT or 16 DINT.
    CheckModbusQuantity(place, frame, db, limits);
    TModbusFrameCheck check;
    check.Local = FindLocal(place, frame.LocalVariable, db);
    CheckRemoteAddress(place, frame.RemoteAddress);
    // The byte count needs the variable's type, so it follows the lookup; it is then tested by
    // CheckModbusFunction and later used to move the cursors.
    check.Bytes = ModbusBytes(frame, check.Local);
    CheckModbusFunction(place, frame, check.Local, check.Bytes);
    CheckFrameRange(place, check.Local, frame.VariableQty, db);
    if (frame.RemoteNetId < 0 || frame.RemoteNetId > MaxModbusNetId)
        Refuse("Remote Net Id for frame %d for slave %s port %s must be between 1 and 255",
               {place.Number, place.Model, place.Port});
    return check;
}
