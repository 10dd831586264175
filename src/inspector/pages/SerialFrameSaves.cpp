/*
 * Checks and stores edits of two kinds of serial frames, Lnk05 and Modbus. SaveLnk05Frame and
 * SaveModbusFrame choose a step by the item's key; a step for a number parses the text, refuses
 * what is out of range and writes to the frame only at its end, so a refused edit leaves the frame
 * unchanged. A new direction or function is not refused: it adjusts the values that no longer suit
 * it and then refreshes the page. Quantity limits depend on the module at the frame's place and on
 * the size of its local variable.
 */
#include "inspector/pages/SerialFrameSaves.h"

#include "hardware/accesspath/AccessPathFrame.h"
#include "inspector/grid/AccessPathLists.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/Validators.h"
#include "inspector/pages/AccessPathPlace.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "platform/Format.h"
#include "platform/Translate.h"

namespace {

// Modbus limits: registers and coils a request may carry.
constexpr int WideRegisterBytes = 252;
constexpr int NarrowRegisterBytes = 64;
constexpr int WideCoils = 256;
constexpr int NarrowCoils = 64;

bool ReadHex(const QString &text, int &value)
{
    // Spaces around the digits are ignored, so " 1F " gives 31. When parsing fails, value is set
    // to 0 and only the result tells it from a real zero.
    bool ok = false;
    value = text.trimmed().toInt(&ok, 16);
    return ok;
}

// The Lnk05 byte count: up to 128 on a 7130.15R module, else up to 255
// cut to whole variables; a string no longer than its characters, any
// other type in whole variables.
void SaveLnk05Bytes(TAccessPathFrameLnk05 &frame, const TAccessPathPlace &place, TPropertyEdit &edit)
{
    // These bounds stay in force when no variable of known size is found.
    int limit = 255, lower = 1;
    TIECReference *variable = nullptr;
    if (place.Model == QLatin1String("7130.15R")) {
        limit = 128;
    } else if (TGlobalDataBlock *globals = place.Globals()) {
        variable = ValidateVariableRef(*globals, frame.LocalVariable);
        // A variable of size 0 is dropped, because its size is used as a divisor below.
        if (DataTypeSize(variable) == 0)
            variable = nullptr;
        if (variable) {
            lower = DataTypeSize(variable);
            // The largest multiple of the size that fits in 255: for 4 bytes, 255 - 3 = 252; for 2
            // bytes, 254.
            limit = 255 - 255 % lower;
        }
    }
    int value = 0;
    // The test starts at 1 and not at lower, so 3 bytes for a 4-byte variable pass here and are
    // refused by the multiple test below.
    if (!TextToInt(edit.Text(), value) || value < 1 || value > limit)
        return edit.Refuse(Format(_("Valid values between %d and %d"), {lower, limit}));
    if (variable && variable->IsString()) {
        // A string variable whose Size() is 24 admits up to 20 bytes here.
        const int characters = int(variable->Size()) - 4;
        if (value > characters)
            return edit.Refuse(Format(_("Max. size must be the size of the string variable: %d"), {characters}));
    } else if (variable && value % DataTypeSize(variable) != 0) {
        return edit.Refuse(
            Format(_("Size must be multiple of the variable data type size (%d)"), {DataTypeSize(variable)}));
    }
    frame.VariableQty = value;
}

void SaveLnk05Address(TAccessPathFrameLnk05 &frame, TPropertyEdit &edit)
{
    int value = 0;
    if (!ReadHex(edit.Text(), value) || value < 0 || value > 0xFFFF)
        return edit.Refuse(_("Valid values between 0 and FFFF"));
    // The item shows the digits in upper case: "1f" is shown as "1F" and stored as 31.
    edit.SetText(edit.Text().toUpper());
    frame.RemoteAddress = value;
}

// A net id from `lower` up to `upper`; `message` names the range.
void SaveNetId(int &netId, int lower, int upper, const QString &message, TPropertyEdit &edit)
{
    // netId refers to the frame's own field and is written only once the value has passed. The
    // lower bound fills the message's single %d, while the upper one is already part of its text.
    int value = 0;
    if (!TextToInt(edit.Text(), value) || value < lower || value > upper)
        return edit.Refuse(Format(message, {lower}));
    netId = value;
}

QString FunctionText(int function)
{
    QString text;
    ModbusFunctionToString(function, text);
    return text;
}

// CPUs and the 8250.15 module carry long requests.
bool WideRequests(const TAccessPathPlace &place)
{
    // Chooses between the wide and the narrow limits in SaveModbusQuantity.
    return place.IsCpu() || place.Model == QLatin1String("8250.15");
}

void SaveModbusQuantity(TAccessPathFrameModbus &frame, const TAccessPathPlace &place, TPropertyEdit &edit)
{
    int value = 0;
    if (!TextToInt(edit.Text(), value) || value < 0)
        return edit.Refuse(_("Invalid value"));
    const int function = frame.ModbusFunction;
    const TIECReference *variable = FindTypedVariable(place, frame.LocalVariable);
    // A size of 0 stands for a variable of unknown type; the checks that need a size then let the
    // quantity through.
    const int size = DataTypeSize(variable);
    // In Modbus, functions 5 and 6 write a single coil or register, so the quantity can't exceed
    // one and the variable must fit in the two bytes of a register.
    if (function == 5 || function == 6) {
        if (value > 1)
            return edit.Refuse(Format(_("Only one variable for function %s"), {FunctionText(function)}));
        if (size > 2)
            return edit.Refuse(
                Format(_("Function %s does not allow this kind of data type."), {FunctionText(function)}));
    } else if (function == 1 || function == 2 || function == 15) {
        // Functions 1, 2 and 15 carry bits, so the limit counts variables and their size plays no
        // part.
        const int coils = WideRequests(place) ? WideCoils : NarrowCoils;
        if (value > coils)
            return edit.Refuse(Format(_("Up to %d variables for function %s"), {coils, FunctionText(function)}));
    } else if ((function == 3 || function == 4 || function == 16) && size > 0) {
        // Registers are limited by bytes: with 4-byte variables a wide request takes 252 / 4 = 63
        // of them, a narrow one 64 / 4 = 16. The size > 0 test above also protects the division in
        // the message.
        const int bytes = WideRequests(place) ? WideRegisterBytes : NarrowRegisterBytes;
        if (value * size > bytes)
            return edit.Refuse(Format(_("Up to %d variables of size %d bytes for function %s"),
                                      {bytes / size, size, FunctionText(function)}));
    }
    frame.VariableQty = value;
}

void SaveModbusAddress(TAccessPathFrameModbus &frame, TPropertyEdit &edit)
{
    // The item's suffix decides the base: "10" is 16 with the hexa suffix and 10 otherwise. The
    // base is stored with the address so that ModbusAddressText shows it the same way again.
    const bool hexa = edit.Item().Suffix() == HexaSuffix();
    bool ok = false;
    const int value = edit.Text().trimmed().toInt(&ok, hexa ? 16 : 10);
    if (!ok || value < 0 || value > 65535)
        return edit.Refuse(_("Valid values between 0 and 65535"));
    edit.SetText(edit.Text().toUpper());
    frame.RemoteAddress = value;
    frame.BaseTyped = hexa ? nubHexa : nubDecimal;
}

// A new function keeps the quantity within what it carries and a reading
// function off the broadcast id.
void SaveModbusFunction(TAccessPathFrameModbus &frame, const TAccessPathPlace &place, const QString &text)
{
    const int function = StringToModbusFunction(text);
    frame.ModbusFunction = uint8_t(function);
    // The size is looked up because a register function limits bytes: 100 variables of 4 bytes
    // make 400, over 252, and are cut to 63.
    const int size = DataTypeSize(FindTypedVariable(place, frame.LocalVariable));
    if (function == 5 || function == 6)
        frame.VariableQty = 1;
    else if (function == 1 || function == 2 || function == 15)
        frame.VariableQty = qMin(frame.VariableQty, WideCoils);
    else if ((function == 3 || function == 4 || function == 16) && size > 0 &&
             frame.VariableQty * size > WideRegisterBytes)
        frame.VariableQty = WideRegisterBytes / size;
    // Id 0 is the Modbus broadcast, which no device answers, so a reading function can't use it.
    // SaveModbusFrame keeps to the same rule with its lower bound of 1.
    if (!IsModbusWriteFunction(function) && frame.RemoteNetId == 0)
        frame.RemoteNetId = 1;
    // Comes last, so that the page shows the adjusted quantity and net id.
    RefreshPage();
}

} // namespace

QString DecimalSuffix()
{
    return _("decimal");
}

// SaveModbusAddress compares the item's suffix with this translated text, so an item must take its
// suffix from here and not from a literal.
QString HexaSuffix()
{
    return _("hexa");
}

QString ModbusAddressText(const TAccessPathFrameModbus &frame)
{
    // Hexadecimal addresses are padded to four digits: 31 is shown as "001F", in decimal as "31".
    if (frame.BaseTyped == nubHexa)
        return Format(QStringLiteral("%4.4X"), {frame.RemoteAddress});
    return QString::number(frame.RemoteAddress);
}

void SaveLnk05Frame(TAccessPathFrameLnk05 &frame, const TAccessPathPlace &place, TPropertyEdit &edit)
{
    if (edit.Is("varQty")) {
        SaveLnk05Bytes(frame, place, edit);
    } else if (edit.Is("remoteAddress")) {
        SaveLnk05Address(frame, edit);
    } else if (edit.Is("remoteNetId")) {
        // Only a sending frame may use net id 0; a receiving one starts at 1.
        SaveNetId(frame.RemoteNetId, frame.AccessPathDirection == apdSend ? 0 : 1, 31,
                  _("Valid values between %d and 31"), edit);
    } else if (edit.Is("lnk05Direction")) {
        frame.AccessPathDirection = StringToAccessPathDirection(edit.Text());
        // A frame that had id 0 while sending would break that bound once it receives, so it moves
        // to 1.
        if (frame.AccessPathDirection == apdReceive && frame.RemoteNetId == 0)
            frame.RemoteNetId = 1;
        RefreshPage();
    }
}

void SaveModbusFrame(TAccessPathFrameModbus &frame, const TAccessPathPlace &place, TPropertyEdit &edit)
{
    if (edit.Is("varQty"))
        SaveModbusQuantity(frame, place, edit);
    else if (edit.Is("remoteAddress"))
        SaveModbusAddress(frame, edit);
    else if (edit.Is("remoteNetId"))
        SaveNetId(frame.RemoteNetId, IsModbusWriteFunction(frame.ModbusFunction) ? 0 : 1, 247,
                  _("Valid values between %d and 247"), edit);
    else if (edit.Is("modbusFunction"))
        SaveModbusFunction(frame, place, edit.Text());
}
