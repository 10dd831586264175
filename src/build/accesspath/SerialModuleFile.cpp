/*
 * Builds the file of a serial module with two ports, each speaking Modbus or the controller
 * protocol as master or slave. Build writes both port records, the controller's maps, each port's
 * records and the variable map. Only an active master has records: alarm first, then refresh, then
 * one per frame. The refresh variables of the port being written are kept in FRefreshSequence,
 * where its frames look up their index. Failed checks end in Refuse, and the code behind them
 * relies on it not returning.
 */
#include "build/accesspath/SerialModuleFile.h"

#include "build/accesspath/FrameChecks.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/devices/Device.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"

namespace {

constexpr uint16_t SerialNone = 0xFFFF;
constexpr int MaxModbusPortBytes = 16384;

bool IsModbus(const TAccessPathPort &port)
{
    return port.Protocol() == appModbus;
}

// Master is odd and slave even, and Modbus adds 2: a Modbus slave is 4.
uint16_t Mode(const TAccessPathPort &port)
{
    if (port.IsActiveMaster())
        return IsModbus(port) ? 3 : 1;
    return IsModbus(port) ? 4 : 2;
}

uint16_t SerialRecordCount(const TAccessPathPort &port)
{
    if (!port.IsActiveMaster())
        return SerialNone;
    const TFramesetContainer &f = *port.Frameset();
    // Must match what WritePortRecords writes: five frames with alarms and refresh variables give
    // 7, as each of the two groups takes one record whatever its quantity.
    return uint16_t(f.Count() + (f.AlarmsQty > 0 ? 1 : 0) + (f.RefreshVariablesQty > 0 ? 1 : 0));
}

uint16_t ParityWord(const TAccessPathPort &port)
{
    const QString parity = port.Parity();
    // Stop bits matter only without parity: two give 0, otherwise 1. With parity the word is 2 for
    // Even and 3 for any other text.
    if (parity == QLatin1String("None"))
        return port.SettingInteger(".stopbits", 1) == 2 ? 0 : 1;
    return parity == QLatin1String("Even") ? 2 : 3;
}

uint16_t FourByteOrder(const TAccessPathPort &port)
{
    // Concerns slaves only; a master's Modbus frames each carry their own order in the format word
    // of their record.
    if (port.IsActiveMaster())
        return SerialNone;
    switch (port.Frameset()->RealCommMode) {
    case rdtModcom:
        return 1;
    case rdtSwappedModcom:
        return 2;
    case rdtIntel:
        break;
    }
    return 0;
}

// Also serves SerialModbusFormat for words, bytes and strings, so changing one of those codes here
// changes Modbus records as well. A kind without a code shares 0 with Real.
uint16_t Lnk05Format(const TIECReference *v)
{
    switch (ValueKindOf(v)) {
    case TValueKind::Real:
        return 0;
    case TValueKind::Long:
        return 1;
    case TValueKind::Word:
        return 3;
    case TValueKind::Byte:
        return 4;
    case TValueKind::String:
        return 5;
    case TValueKind::Bool:
        return 6;
    case TValueKind::Structure:
        return 7;
    case TValueKind::Other:
        break;
    }
    return 0;
}

// The 4-byte values are in the frame's byte order.
uint16_t SerialModbusFormat(const TIECReference *v, TRealDtCommMode fourBytes)
{
    switch (ValueKindOf(v)) {
    case TValueKind::Bool:
        return 6;
    case TValueKind::Real:
    case TValueKind::Long:
        // The enumerator's number goes into the file as it is, so the values of TRealDtCommMode
        // are part of the file format.
        return uint16_t(fourBytes);
    case TValueKind::Structure:
        return 7;
    case TValueKind::Other:
        return 0;
    default:
        return Lnk05Format(v);
    }
}

// The quantity field of a Modbus frame: coils are counted as they are.
uint16_t SerialModbusQuantity(const TAccessPathFrameModbus &frame, int bytes)
{
    // Register functions count 16-bit registers, worked out from the frame's bytes and not from
    // its number of variables; function 6 writes a single register, whatever the frame's quantity.
    if (IsRegisterFunction(frame.ModbusFunction))
        return uint16_t(RegistersOf(bytes));
    if (frame.ModbusFunction == 6)
        return 1;
    return uint16_t(frame.VariableQty);
}

// A STRING's characters; a structure's table comes with the variable map.
uint16_t Extent(const TIECReference *v)
{
    return v->IsString() ? uint16_t(StringCharacters(v)) : SerialNone;
}

// Null tells WriteRecord to leave the extent word as Extent gave it.
const TIECReference *StructureOf(const TIECReference *v)
{
    return v->IsStructure() ? v : nullptr;
}

uint16_t SerialAddressOf(const TIECReference *v)
{
    return uint16_t(v->IOAddress() & 0xFFFF);
}

} // namespace

TSerialModuleFile::TSerialModuleFile(TController &controller, const TDevice &device)
    : FController(controller), FDevice(device), FFile(controller)
{
}

QByteArray TSerialModuleFile::Build()
{
    const std::vector<TAccessPathPort> ports = FramedPorts(FController, FDevice, 2);
    FFile.WriteHeader(true);
    for (size_t i = 0; i < ports.size(); ++i) {
        // A master needs at least one frame; alarms or refresh variables alone are not enough.
        if (ports[i].IsActiveMaster() && ports[i].FrameCount() == 0)
            Refuse("Access Path %s port %s is set as Master but has no frame configured",
                   {ports[i].Model(), ports[i].Name()});
        WritePortRecord(ports[i]);
        // Each port record is 20 bytes, padded to 32. The two ports thus fill 256 to 319, and the
        // memory map starts at 320 without a FillTo of its own.
        FFile.FillTo(TSectionedFile::HeaderArea + TSectionedFile::PortRecordArea * int(i + 1));
    }
    FFile.WriteMemoryMap();
    FFile.FillTo(TSectionedFile::IOMapAt);
    FFile.WriteIOMap();
    FFile.FillTo(TSectionedFile::RecordsAt);
    // The order sets the place in the file: port 2's records follow port 1's directly, and each
    // header field takes the offset reached at that moment.
    WritePortRecords(ports[0], TSectionedFile::Port1RecordsField);
    WritePortRecords(ports[1], TSectionedFile::Port2RecordsField);
    FFile.WriteVariableMap();
    return FFile.Finish();
}

void TSerialModuleFile::WritePortRecord(const TAccessPathPort &port)
{
    const TFramesetContainer &f = *port.Frameset();
    const bool master = port.IsActiveMaster();
    // The order of these ten words is the record's layout. Times are divided by 10 and lose the
    // remainder, so 1505 gives 150. Only the low 16 bits of the baud rate are kept: 57600 fits,
    // 115200 becomes 49664.
    for (uint32_t word :
         {uint32_t(Mode(port)), uint32_t(SerialRecordCount(port)), uint32_t(port.SettingInteger(".netId", 1)),
          uint32_t(port.SettingInteger(".baud", 57600)) & 0xFFFF, master ? uint32_t(f.Timeout / 10) : SerialNone,
          master ? uint32_t(f.TimeBetweenFrames / 10) : SerialNone, uint32_t(ParityWord(port)),
          uint32_t(FourByteOrder(port)), f.DecodeMode == mdaPosition ? 1u : 0u,
          port.Setting(".portType", QStringLiteral("RS232")) == QLatin1String("RS232") ? 232u : 485u})
        FFile.W16(word);
}

void TSerialModuleFile::WritePortRecords(const TAccessPathPort &port, TSectionedFile::THeaderField field)
{
    const TFramesetContainer &f = *port.Frameset();
    // Comes before the return for slaves, so the alarm limit holds for them too.
    if (f.AlarmsQty > f.MaxAlarmsQty())
        Refuse("Variables quantity for Access Path %s port %s must be a maximum of %d",
               {port.Model(), port.Name(), f.MaxAlarmsQty()});
    if (!port.IsActiveMaster())
        return;
    // Has to be set before the first record is written, so that it points at the alarm or refresh
    // record when there is one.
    if (f.Count() > 0 || f.AlarmsQty > 0 || f.RefreshVariablesQty > 0)
        FFile.SetField(field, uint32_t(FFile.Size()));
    WriteAlarmAndRefresh(port);
    int modbusBytes = 0;
    for (int i = 0; i < f.Count(); ++i) {
        const TFramePlace place{i + 1, port.Model(), port.Name()};
        if (IsModbus(port))
            modbusBytes += WriteModbusFrame(port, place, f.GetItem(i));
        else
            WriteLnk05Frame(port, place, f.GetItem(i));
    }
    // The limit covers all Modbus frames of one port together; the other port has its own sum.
    // Exactly 16384 bytes still pass.
    if (modbusBytes > MaxModbusPortBytes)
        Refuse("Slave %s port %s can communicate up to %d bytes computing all frames",
               {port.Model(), port.Name(), MaxModbusPortBytes});
}

void TSerialModuleFile::WriteAlarmAndRefresh(const TAccessPathPort &port)
{
    const TFramesetContainer &f = *port.Frameset();
    // Cleared for each port, or frames of port 2 could find their refresh variable among those of
    // port 1.
    FRefreshSequence.clear();
    if (f.AlarmsQty > 0) {
        const TIECReference *alarm = port.Variable(f.InitialAlarm);
        if (!alarm || alarm->ElementaryDataType() != edtBool)
            Refuse("Initial Variable Alarm for Access Path %s port %s must be a BOOL variable",
                   {port.Model(), port.Name()});
        // Alarm and refresh records differ in the fifth word, 1 for alarms and 0 for refresh; the
        // sixth is the number of variables.
        FFile.WriteRecord({SerialNone, 0, SerialAddressOf(alarm), SerialNone, 1, uint16_t(f.AlarmsQty)});
    }
    if (f.RefreshVariablesQty > 0) {
        TIECReference *first = port.Variable(f.InitialRefreshVariable);
        if (!first || first->ElementaryDataType() != edtBool)
            Refuse("Initial Refresh Variable for Access Path %s port %s must be a BOOL variable",
                   {port.Model(), port.Name()});
        // Must run before the port's frames are written, as RefreshIndex searches this list.
        FController.GlobalDB()->GetListOfSequences(first, f.RefreshVariablesQty, true, FRefreshSequence);
        FFile.WriteRecord({SerialNone, 0, SerialAddressOf(first), SerialNone, 0, uint16_t(f.RefreshVariablesQty)});
    }
}

// The index is the variable's position in the port's refresh sequence, counted from 0. A frame
// that names no refresh variable gets 0xFFFF; one that names a variable is refused when the port
// has none or when the variable is not in the sequence.
uint16_t TSerialModuleFile::RefreshIndex(const TAccessPathPort &port, const TFramePlace &place,
                                         const TAccessPathFrame &frame) const
{
    if (frame.RefreshEventVariable.isEmpty())
        return SerialNone;
    if (port.Frameset()->RefreshVariablesQty <= 0)
        Refuse("Frame %d for %s.%s can't have a refresh variable.", {place.Number, place.Model, place.Port});
    // Compares pointers, so the variable must be the same reference object that GetListOfSequences
    // put in the list.
    const int index = FRefreshSequence.indexOf(port.Variable(frame.RefreshEventVariable));
    if (index < 0)
        Refuse("Frame %d for %s.%s must have a BOOL variable for Event Variable Refresh wich is inside of range "
               "programed.",
               {place.Number, place.Model, place.Port});
    return uint16_t(index);
}

void TSerialModuleFile::WriteLnk05Frame(const TAccessPathPort &port, const TFramePlace &place,
                                        const TAccessPathFrame *item)
{
    const auto &frame = FrameOfKind<TAccessPathFrameLnk05>(item, place);
    // Done before the frame's own checks, so a frame with both faults is refused for its refresh
    // variable.
    const uint16_t refresh = RefreshIndex(port, place, frame);
    const TIECReference *local = CheckLnk05Frame(place, frame, *FController.GlobalDB());
    FFile.WriteRecord({refresh, uint16_t(frame.RefreshTime / 10), LocalAddress(local, false),
                       uint16_t(frame.RemoteAddress), frame.AccessPathDirection == apdSend ? uint16_t(0) : uint16_t(1),
                       uint16_t(frame.VariableQty), uint16_t(frame.RemoteNetId), Lnk05Command(frame),
                       Lnk05Format(local), Extent(local)},
                      StructureOf(local));
}

int TSerialModuleFile::WriteModbusFrame(const TAccessPathPort &port, const TFramePlace &place,
                                        const TAccessPathFrame *item)
{
    const auto &frame = FrameOfKind<TAccessPathFrameModbus>(item, place);
    uint16_t refresh = SerialNone;
    TModbusCheckOptions options;
    // Called from within CheckModbusFrame, so that the refresh check takes its turn among the
    // frame's other checks. It sets `refresh` by reference, which is why the record can be written
    // only after that call.
    options.RefreshCheck = [&] { refresh = RefreshIndex(port, place, frame); };
    options.RefuseNegativeQuantity = true;
    const TModbusFrameCheck check = CheckModbusFrame(place, frame, *FController.GlobalDB(), options);
    const int function = frame.ModbusFunction;
    // Functions 1 to 4 read from the remote device and get direction 1, as a receiving frame does
    // in WriteLnk05Frame; the others get 0.
    const bool reads = function >= 1 && function <= 4;
    FFile.WriteRecord({refresh, uint16_t(frame.RefreshTime / 10), LocalAddress(check.Local, true),
                       ModbusRemoteAddress(frame), uint16_t(reads ? 1 : 0), SerialModbusQuantity(frame, check.Bytes),
                       uint16_t(frame.RemoteNetId), uint16_t(function),
                       SerialModbusFormat(check.Local, frame.RealCommMode), Extent(check.Local)},
                      StructureOf(check.Local));
    // The caller adds these up for the limit of the port.
    return check.Bytes;
}
