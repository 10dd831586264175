/*
 * Builds the binary file of one CPU serial port: a header followed by one record per frame, in
 * frameset order. Build first decides whether the port needs a file, then WriteHeader and the
 * frame writers check the configuration as they go. A failed check throws through Refuse, so a
 * partly written file is never returned. The position of each field is its only identification, so
 * the order of the writes is the file format.
 */
#include "build/accesspath/CpuPortFile.h"

#include "build/accesspath/AccessPathPort.h"
#include "build/accesspath/FrameChecks.h"
#include "build/driver/BinWriter.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"

namespace {

// Written in place of an address where no variable is configured.
constexpr uint16_t None = 0xFFFF;

uint16_t AddressOf(const TIECReference *v)
{
    return v ? uint16_t(v->IOAddress() & 0xFFFF) : None;
}

// The format code of a Modbus frame's values.
uint8_t ModbusFormat(const TIECReference *v, TRealDtCommMode fourBytes)
{
    switch (ValueKindOf(v)) {
    case TValueKind::Bool:
        return 7;
    case TValueKind::Word:
        return 3;
    case TValueKind::Byte:
        return 5;
    case TValueKind::String:
        return 6;
    case TValueKind::Real:
    case TValueKind::Long:
        // Four-byte values need the frame's word-order mode to choose a code; a mode other than
        // these two gives 0xFF, as do structures and other kinds.
        return fourBytes == rdtModcom ? 1 : fourBytes == rdtSwappedModcom ? 2 : 0xFF;
    case TValueKind::Structure:
    case TValueKind::Other:
        break;
    }
    return 0xFF;
}

// The quantity of a Modbus frame: coils count from 0 here.
uint8_t ModbusQuantity(const TAccessPathFrameModbus &frame, int bytes)
{
    // Registers are counted from the byte length of the checked local variable, not from the
    // frame's own quantity.
    if (IsRegisterFunction(frame.ModbusFunction))
        return uint8_t(RegistersOf(bytes));
    // Eight coils are written as 7, which also lets 256 coils fit the byte as 255.
    if (IsCoilFunction(frame.ModbusFunction))
        return uint8_t(frame.VariableQty - 1);
    return frame.ModbusFunction == 6 ? 1 : uint8_t(frame.VariableQty);
}

} // namespace

// Returns nothing for a port that needs no file: one missing from the profile, without a frameset,
// or not an enabled master. The caller takes that as no file, not as an error.
std::optional<QByteArray> TCpuPortFile::Build(int portIndex)
{
    const auto &comms = FCpu.Profile->Comms;
    if (portIndex >= int(comms.size()))
        return std::nullopt;
    const TAccessPathPort port(FController, FCpu, *comms[size_t(portIndex)]);
    const TFramesetContainer *f = port.Frameset();
    if (!f)
        return std::nullopt;
    // Stands before the test for an enabled master, so too many alarms stop the build even on a
    // disabled master port.
    if (port.IsMaster() && f->AlarmsQty > f->MaxAlarmsQty())
        Refuse("Variables quantity for Access Path %s port %s must be a maximum of %d",
               {port.Model(), port.Name(), f->MaxAlarmsQty()});
    if (!port.IsActiveMaster())
        return std::nullopt;
    // Only an enabled master gets here, so an empty frameset on a slave or disabled port is
    // accepted.
    if (f->Count() == 0)
        Refuse("Access Path %s port %s is defined as MASTER but no frame was configured. Set it to SLAVE mode.",
               {port.Model(), port.Name()});
    TBinWriter out;
    WriteHeader(out, port);
    for (int i = 0; i < f->Count(); ++i) {
        // Frames are numbered from 1 in the messages.
        const TFramePlace place{i + 1, port.Model(), port.Name()};
        if (port.Protocol() == appModbus)
            WriteModbusFrame(out, place, f->GetItem(i));
        else
            WriteLnk05Frame(out, place, f->GetItem(i));
    }
    return out.Data();
}

void TCpuPortFile::WriteHeader(TBinWriter &out, const TAccessPathPort &port) const
{
    const TFramesetContainer &f = *port.Frameset();
    const TIECReference *alarm = port.Variable(f.InitialAlarm);
    // The initial alarm is optional, but a name that is given must lead to a BOOL variable, even
    // when the alarm count is 0.
    if (!f.InitialAlarm.isEmpty() && (!alarm || alarm->ElementaryDataType() != edtBool))
        Refuse("Initial Variable Alarm for Access Path %s port %s must be a BOOL variable",
               {port.Model(), port.Name()});
    TIECReference *lastError = nullptr;
    // Without alarms the last-error variable is not looked up, and its field gets 0xFFFF even if a
    // name is stored.
    if (f.AlarmsQty > 0) {
        lastError = port.Variable(f.LastErrorVariable);
        if (!lastError || lastError->ElementaryDataType() != edtUint)
            Refuse("Last Error Variable for Access Path %s port %s must be a UINT variable",
                   {port.Model(), port.Name()});
        QString message;
        // One UINT is needed for each alarm, in sequence from this variable: three alarms need
        // three of them.
        if (!FController.GlobalDB()->CheckRangeOfVariables(lastError, f.AlarmsQty, message, edtUint))
            Refuse("Last Error Variable for Access Path %s port %s must have at least %d variables of type UINT in "
                   "sequence.",
                   {port.Model(), port.Name(), f.AlarmsQty});
        if (!alarm)
            Refuse("If defined alarms, variable for Initial Alarm and Last Error Variable must be defined. (Access "
                   "Path %s port %s)",
                   {port.Model(), port.Name()});
    }
    out.W16(port.Protocol() == appModbus ? 1 : 0);
    out.W16(uint32_t(f.Count()));
    out.W16(AddressOf(alarm));
    out.W16(AddressOf(lastError));
    out.W16(uint32_t(f.AlarmsQty));
    out.W16(uint32_t(f.Timeout));
    // Build configuration 2 has a seventh header field, which moves the frame records along by one
    // word. A time of 250 is written as 25.
    if (FController.BuildConfig == 2)
        out.W16(uint32_t(f.TimeBetweenFrames / 10));
}

// An empty name is allowed and gives the 0xFFFF marker; a name that is unknown or not BOOL stops
// the build.
uint16_t TCpuPortFile::RefreshAddress(const TFramePlace &place, const TAccessPathFrame &frame) const
{
    if (frame.RefreshEventVariable.isEmpty())
        return None;
    const TIECReference *refresh = FController.GlobalDB()->FindVariable(frame.RefreshEventVariable);
    if (!refresh || refresh->ElementaryDataType() != edtBool)
        Refuse("Frame %d for %s.%s must have a BOOL variable for Event Variable Refresh",
               {place.Number, place.Model, place.Port});
    return AddressOf(refresh);
}

void TCpuPortFile::WriteLnk05Frame(TBinWriter &out, const TFramePlace &place, const TAccessPathFrame *item) const
{
    const auto &frame = FrameOfKind<TAccessPathFrameLnk05>(item, place);
    // Resolved before the frame's other checks, so a wrong refresh variable is the first error
    // reported.
    const uint16_t refresh = RefreshAddress(place, frame);
    const TIECReference *local = CheckLnk05Frame(place, frame, *FController.GlobalDB());
    out.W16(refresh);
    out.W16(uint32_t(frame.RefreshTime));
    out.W16(LocalAddress(local, false));
    out.W16(uint32_t(frame.RemoteAddress));
    out.W8(uint32_t(frame.VariableQty));
    out.W8(uint32_t(frame.RemoteNetId));
    out.W8(Lnk05Command(frame));
    // Fills the place where a Modbus record has its format code.
    out.W8(0xFF);
}

void TCpuPortFile::WriteModbusFrame(TBinWriter &out, const TFramePlace &place, const TAccessPathFrame *item) const
{
    const auto &frame = FrameOfKind<TAccessPathFrameModbus>(item, place);
    uint16_t refresh = None;
    TModbusCheckOptions options;
    // The refresh check is handed over as a callback, so CheckModbusFrame decides when it runs
    // among its own checks. It stores its result in the local variable, which must therefore be
    // written only after that call.
    options.RefreshCheck = [&] { refresh = RefreshAddress(place, frame); };
    const TModbusFrameCheck check = CheckModbusFrame(place, frame, *FController.GlobalDB(), options);
    out.W16(refresh);
    out.W16(uint32_t(frame.RefreshTime));
    out.W16(LocalAddress(check.Local, true));
    out.W16(ModbusRemoteAddress(frame));
    // Uses the byte length found by the check, so this too depends on CheckModbusFrame having run.
    out.W8(ModbusQuantity(frame, check.Bytes));
    out.W8(uint32_t(frame.RemoteNetId));
    out.W8(frame.ModbusFunction);
    out.W8(ModbusFormat(check.Local, frame.RealCommMode));
}
