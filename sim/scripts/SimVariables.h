#pragma once

#include "scripts/SimAddresses.h"

#include <variant>

// A variable's value as scripts see it: BOOL, an integer or a REAL.
using TSimValue = std::variant<bool, qint64, double>;

// Reads and writes variables of the simulator's memories by IEC address,
// in the controller's encoding (little-endian, BOOL 0xFE/0xFF).
class TSimVariables {
public:
    TSimVariables(TSimMemory &memory, const TSimFamily &family);

    // False with the reason when the address names nothing.
    bool Read(const QString &iec, TSimValue &value, QString &error);
    // False with the reason when the address names nothing or the value
    // does not fit the variable. A BOOL keeps its other bits (forcing).
    bool Write(const QString &iec, const TSimValue &value, QString &error);

private:
    quint8 *Bytes(const QString &iec, TSimVariable &variable, QString &error);

    TSimMemory &FMemory;
    TSimAddresses FAddresses;
};
