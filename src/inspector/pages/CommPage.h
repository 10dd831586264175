#pragma once

#include <QString>

class TComm;
class TDevice;
class TPropertyEdit;
class TPropertyPage;

// The page of a device's communication port: its kind and, for serial
// ports, the line settings per protocol the port speaks. The settings are
// lines of the device's metadata keyed by the port's name.
void BuildCommProperties(TDevice &device, const TComm &port, TPropertyPage &page);
// Stores an edited line setting; refuses the combinations of parity, two
// stop bits and eight data bits that the port cannot frame.
void SaveCommProperties(TDevice &device, const TComm &port, TPropertyEdit &edit);

// The key up to and including its last dot; empty without a dot.
QString GetCommPropertyPrefix(const QString &key);
