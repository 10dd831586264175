#pragma once

#include <QString>

class TAccessPathFrameLnk05;
class TAccessPathFrameModbus;
class TPropertyEdit;
struct TAccessPathPlace;

// The settings of controller-protocol and Modbus frames that their device
// and local variable limit: quantities, remote addresses, net ids,
// direction and function. Each refuses with the limit it broke; a key of
// another setting is left alone.
void SaveLnk05Frame(TAccessPathFrameLnk05 &frame, const TAccessPathPlace &place, TPropertyEdit &edit);
void SaveModbusFrame(TAccessPathFrameModbus &frame, const TAccessPathPlace &place, TPropertyEdit &edit);

// The text of a Modbus remote address in the frame's base.
QString ModbusAddressText(const TAccessPathFrameModbus &frame);
// The suffixes of a Modbus remote address: "decimal" and "hexa".
QString DecimalSuffix();
QString HexaSuffix();
