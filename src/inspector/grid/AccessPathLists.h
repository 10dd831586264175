#pragma once

#include <QString>
#include <QStringList>

class TFramesetContainer;

// The value lists and conversions of the access-path pages: framesets,
// frames and CANopen master ports.

// 0 up to the frameset's largest alarm quantity.
QStringList FillAlarmsQty(const TFramesetContainer &frameset);
// 0 to 8.
QStringList FillRefreshVariablesQty();
// Frame times in ms, optionally starting with 0.
QStringList FillFrameTimes(bool withZero);
QStringList FillCanBaudRates();
// 1 up to 2047.
QStringList FillCobIds();
// "001 byte" ... "128 bytes", then "001 word" ... "064 words".
QStringList FillProfibusSizes();
QStringList FillLnk05Directions();
QStringList FillProfibusDirections();
// "Intel", "Motorola" and, optionally, "Swapped Motorola".
QStringList FillByteOrders(bool withSwapped);
// The named Modbus functions 0, 1, 2, 3, 4, 5, 6, 15 and 16.
QStringList FillModbusFunctions();

// Functions 5, 6, 15 and 16 write to the remote station.
bool IsModbusWriteFunction(int function);
// The byte count of a size text of FillProfibusSizes (2 when unreadable).
int ProfibusSizeToBytes(const QString &text);
bool IsProfibusSizeInWords(const QString &text);
QString BytesToProfibusSize(int bytes, bool inWords);
