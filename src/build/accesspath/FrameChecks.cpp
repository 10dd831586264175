/*
 * Refuses access path frames that a port cannot exchange and turns the fields of accepted ones
 * into the codes, sizes and addresses that the built files hold. CheckLnk05Frame and
 * CheckModbusFrame are the full sequences, one per protocol; both find the local variable, then
 * test the frame's numbers against its type. A refusal raises an exception, so a later check can
 * rely on what the earlier ones proved, and the order decides which message the user gets when
 * several things are wrong. The functions keep no state between calls.
 */
#include "build/accesspath/FrameChecks.h"

#include "build/accesspath/AccessPathPort.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

constexpr int MaxAddress = 0xFFFF;
// Ceiling before rounding down to whole values: CheckLnk05Bytes lowers it to 254 for a 2-byte type
// and to 252 for a 4-byte one.
constexpr int MaxLnk05Bytes = 255;
constexpr int MaxModbusCoils = 256;
constexpr int MaxModbusBytes = 252;

// Never returns nullptr: a missing name, an unknown variable and one without a data type are all
// refused here, so callers use the result untested.
TIECReference *LocalOf(const TFramePlace &place, const TAccessPathFrame &frame, TGlobalDataBlock &db)
{
    TIECReference *local = TypedVariable(db, frame.LocalVariable);
    if (!local)
        Refuse("Couldn't find variable %s for frame %d for %s.%s",
               {frame.LocalVariable, place.Number, place.Model, place.Port});
    return local;
}

void CheckLnk05Bytes(const TFramePlace &place, const TAccessPathFrameLnk05 &frame, const TIECReference *local)
{
    // A controller-protocol frame's VariableQty counts bytes, not values. A STRING may send from 1
    // byte up to its length, capped at 255; other types need at least one whole value. For a
    // 4-byte type that gives 4 to 252 (255 / 4 * 4). A type larger than 255 bytes gets a high of
    // 0, below its low, so no quantity passes.
    const bool string = local->IsString();
    const int size = TypeSize(local);
    const int low = string ? 1 : size;
    const int high = string ? std::min(StringCharacters(local), MaxLnk05Bytes) : MaxLnk05Bytes / size * size;
    if (frame.VariableQty < low || frame.VariableQty > high)
        Refuse("Number of bytes for frame %d for slave %s port %s must be between %d and %d",
               {place.Number, place.Model, place.Port, low, high});
    // The range alone lets partial values through: 6 bytes of a 4-byte type lie between 4 and 252
    // but would cut the second value in half.
    if (!string && frame.VariableQty % size != 0)
        Refuse("Number of bytes for frame %d for slave %s port %s must be multiple of variable data size",
               {place.Number, place.Model, place.Port});
    if (string && frame.VariableQty > StringCharacters(local))
        Refuse("Number of bytes for frame %d for slave %s port %s must be a max. of the size of local string "
               "variable associated to the frame.",
               {place.Number, place.Model, place.Port});
}

// The checks of the frame's function on its variable; the bytes exchanged.
int CheckModbusFunction(const TFramePlace &place, const TAccessPathFrameModbus &frame, const TIECReference *local,
                        bool refuseNegative)
{
    // Each branch ends in a return or a refusal, and a function number that belongs to no group
    // falls through to the last refusal.
    const int function = frame.ModbusFunction;
    const bool boolean = local->ElementaryDataType() == edtBool;
    if (IsSingleBitFunction(function)) {
        if (!boolean)
            RefuseNotBoolean(place, frame);
        // Runs just for callers that set RefuseNegativeQuantity; for the others the quantity is
        // not looked at here, since the result is 1 byte whatever it is.
        if (refuseNegative && frame.VariableQty < 0)
            Refuse("Frame %d for slave %s port %s has an invalid number of bytes do deal",
                   {place.Number, place.Model, place.Port});
        return 1;
    }
    if (IsCoilFunction(function)) {
        if (!boolean)
            RefuseNotBoolean(place, frame);
        if (frame.VariableQty < 1)
            Refuse("Access Path frame %d at %s.%s must have at least 1 variable quantity.",
                   {place.Number, place.Model, place.Port});
        return std::max(frame.VariableQty / 8, 1);
    }
    if (IsRegisterFunction(function)) {
        if (boolean)
            RefuseBoolean(place, frame);
        // Values times type size, so 10 INT of 2 bytes make 20 bytes. A STRING replaces this
        // product with its character count, which is why its quantity has to be 1.
        int bytes = frame.VariableQty * TypeSize(local);
        if (local->IsString()) {
            if (frame.VariableQty != 1)
                Refuse("Frame %d for slave %s port %s: can't communicate multiple strings in one frame. Set "
                       "Variables Qty. to 1",
                       {place.Number, place.Model, place.Port});
            bytes = StringCharacters(local);
        }
        // Tested after the STRING case has replaced the count, so the limit holds for both: 126
        // two-byte values reach 252 exactly and pass. A zero or negative quantity also ends here.
        if (bytes < 1 || bytes > MaxModbusBytes)
            Refuse("Number of bytes for frame %d for slave %s port %s must be between 1 and 252",
                   {place.Number, place.Model, place.Port});
        return bytes;
    }
    if (function == 6) {
        if (boolean)
            RefuseBoolean(place, frame);
        // One register is written, so the type may take 1 or 2 bytes. CheckModbusQuantity has
        // already refused more than one value, which leaves a zero or negative quantity for the
        // byte test below to catch.
        const int size = TypeSize(local);
        if (size != 1 && size != 2)
            Refuse("Frame %d for slave %s port %s must be a 2 bytes variables because of selected funcion.",
                   {place.Number, place.Model, place.Port});
        const int bytes = size * frame.VariableQty;
        if (bytes < 1 || bytes > 2)
            Refuse("Number of bytes for frame %d for slave %s port %s must be 2",
                   {place.Number, place.Model, place.Port});
        return bytes;
    }
    Refuse("Frame %d for slave %s port %s has an unknown modbus function", {place.Number, place.Model, place.Port});
}

} // namespace

void RefuseBoolean(const TFramePlace &place, const TAccessPathFrameModbus &frame)
{
    Refuse("Access Path frame %d variable %s at %s.%s can't be boolean because of selected modbus function",
           {place.Number, frame.LocalVariable, place.Model, place.Port});
}

void RefuseNotBoolean(const TFramePlace &place, const TAccessPathFrameModbus &frame)
{
    Refuse("Access Path frame %d variable %s at %s.%s must be boolean because of selected modbus function",
           {place.Number, frame.LocalVariable, place.Model, place.Port});
}

void CheckRemoteAddress(const TFramePlace &place, int address)
{
    if (address < 0 || address > MaxAddress)
        Refuse("Remote address for frame %d in %s.%s must be between 0 and FFFF",
               {place.Number, place.Model, place.Port});
}

TIECReference *TypedVariable(TGlobalDataBlock &db, const QString &name)
{
    // An empty name skips the lookup and counts as not found. A variable without a data type is
    // treated the same way, so a non-null result has a DataType() that can be read.
    TIECReference *v = name.isEmpty() ? nullptr : db.FindVariable(name);
    return v && v->DataType() ? v : nullptr;
}

TValueKind ValueKindOf(const TIECReference *variable)
{
    // Comes before the elementary type, so that a structure is reported as such whatever
    // ElementaryDataType() gives for it.
    if (variable->IsStructure())
        return TValueKind::Structure;
    switch (variable->ElementaryDataType()) {
    case edtBool:
        return TValueKind::Bool;
    case edtInt:
    case edtUint:
    case edtWord:
        return TValueKind::Word;
    case edtByte:
        return TValueKind::Byte;
    case edtString:
        return TValueKind::String;
    case edtReal:
        return TValueKind::Real;
    case edtDInt:
    case edtUDInt:
    case edtDWord:
    case edtTime:
    case edtTimeOfDay:
    case edtDate:
    case edtDateAndTime:
        return TValueKind::Long;
    // There is no default label: edtNone and any value not listed leave the switch and end as
    // Other.
    case edtNone:
        break;
    }
    return TValueKind::Other;
}

int TypeSize(const TIECReference *variable)
{
    const TIECDataType *type = variable ? variable->DataType() : nullptr;
    // The minimum of 1 matters to callers that divide by the result or take a remainder with it; a
    // type of size 0 would otherwise divide by zero.
    return type ? std::max(type->Size, 1) : 1;
}

int StringCharacters(const TIECReference *variable)
{
    return variable->VarLength();
}

uint16_t LocalAddress(const TIECReference *variable, bool arrays)
{
    // A STRING skips its length words whatever `arrays` says; an array does so just when the
    // caller asks. A STRING at 0x1000 gives 0x1004, and the sum is kept to 16 bits.
    const bool skipLengths = variable->IsString() || (arrays && variable->VarType() == ivtArray);
    return uint16_t((variable->IOAddress() + (skipLengths ? 4 : 0)) & 0xFFFF);
}

uint16_t ModbusRemoteAddress(const TAccessPathFrameModbus &frame)
{
    // Decimal address 40 becomes 39, while any other base is passed on as entered.
    return uint16_t((frame.BaseTyped == nubDecimal ? frame.RemoteAddress - 1 : frame.RemoteAddress) & 0xFFFF);
}

uint8_t Lnk05Command(const TAccessPathFrameLnk05 &frame)
{
    // Direction is tested first, so a receive frame gives 0xE0 even with net id 0; the net id
    // matters just for sending.
    if (frame.AccessPathDirection == apdReceive)
        return 0xE0;
    return frame.RemoteNetId == 0 ? 0x40 : 0x80;
}

bool IsSingleBitFunction(int function)
{
    return function == 0 || function == 5;
}

bool IsCoilFunction(int function)
{
    return function == 1 || function == 2 || function == 15;
}

bool IsRegisterFunction(int function)
{
    return function == 3 || function == 4 || function == 16;
}

int RegistersOf(int bytes)
{
    // Rounds up, so an odd last byte takes a whole register: 3 bytes need 2 registers, 4 bytes
    // also 2.
    return (bytes + 1) / 2;
}

void RefuseForeignFrame(const TFramePlace &place)
{
    Refuse("Frame %d for slave %s port %s is not a frame of the port's protocol",
           {place.Number, place.Model, place.Port});
}

TIECReference *CheckLnk05Frame(const TFramePlace &place, const TAccessPathFrameLnk05 &frame, TGlobalDataBlock &db)
{
    // The lookup has to come first, because the byte check reads the type and length of the
    // variable without testing for nullptr.
    TIECReference *local = LocalOf(place, frame, db);
    CheckRemoteAddress(place, frame.RemoteAddress);
    CheckLnk05Bytes(place, frame, local);
    if (frame.RemoteNetId < 0 || frame.RemoteNetId > MaxLnk05NetId)
        Refuse("Remote Net Id for frame %d for slave %s port %s must be between 1 and 31",
               {place.Number, place.Model, place.Port});
    return local;
}

TModbusFrameCheck CheckModbusFrame(const TFramePlace &place, const TAccessPathFrameModbus &frame, TGlobalDataBlock &db,
                                   const TModbusCheckOptions &options)
{
    static const TModbusLimits limits{MaxModbusCoils, N_("Frame %d for %s.%s must have up to 256 variables"),
                                      MaxModbusBytes, N_("Frame %d for %s.%s must have up to %d variable")};
    // The quantity limits come before the variable is known to exist; a missing one is passed over
    // there and refused by LocalOf below.
    CheckModbusQuantity(place, frame, db, limits);
    // An empty std::function throws when called, so a caller that has no refresh check may leave
    // the option unset.
    if (options.RefreshCheck)
        options.RefreshCheck();
    TModbusFrameCheck check;
    check.Local = LocalOf(place, frame, db);
    CheckRemoteAddress(place, frame.RemoteAddress);
    check.Bytes = CheckModbusFunction(place, frame, check.Local, options.RefuseNegativeQuantity);
    if (frame.RemoteNetId < 0 || frame.RemoteNetId > MaxModbusNetId)
        Refuse("Remote Net Id for frame %d for slave %s port %s must be between 0 and 255",
               {place.Number, place.Model, place.Port});
    // Uses the quantity in values, not check.Bytes, because the range check counts variables of
    // the local type.
    CheckFrameRange(place, check.Local, frame.VariableQty, db);
    return check;
}

void CheckModbusQuantity(const TFramePlace &place, const TAccessPathFrameModbus &frame, TGlobalDataBlock &db,
                         const TModbusLimits &limits)
{
    const int function = frame.ModbusFunction;
    if ((function == 5 || function == 6) && frame.VariableQty > 1)
        Refuse("Frame %d for %s.%s must have just one variable", {place.Number, place.Model, place.Port});
    if (IsCoilFunction(function) && frame.VariableQty > limits.Coils)
        Refuse(limits.CoilsText, {place.Number, place.Model, place.Port});
    // A variable that is not found is no error here; the caller's own lookup reports it with a
    // clearer message. The text gets the limit in values: 252 bytes of a 4-byte type are reported
    // as 63.
    if (const TIECReference *typed = TypedVariable(db, frame.LocalVariable);
        typed && IsRegisterFunction(function) && frame.VariableQty * TypeSize(typed) > limits.RegisterBytes)
        Refuse(limits.RegistersText, {place.Number, place.Model, place.Port, limits.RegisterBytes / TypeSize(typed)});
}

void CheckFrameRange(const TFramePlace &place, TIECReference *local, int count, TGlobalDataBlock &db)
{
    QString message;
    // The data block fills `message` with its reason, and the frame's place is put in front of it
    // so the user can tell which frame failed.
    if (!db.CheckRangeOfVariables(local, count, message, local->ElementaryDataType()))
        throw K7Exception(Format(_("Frame %d for slave %s port %s :"), {place.Number, place.Model, place.Port}) +
                          message);
}
