#pragma once

#include <QString>

// Whether the CANopen dialog lets the user edit a node setting. The device
// specification that may accompany an EDS file decides it; the ordinal is
// stored with the node.
enum TCtrlSpec { ctsNone, ctsTrue, ctsFalse };

// The elementary type of a mapped object or an SDO, held as the ordinal that
// documents store (the IEC model's elementary kinds: 0 none, 1 BOOL, 2 INT,
// 3 UINT, 4 DINT, 5 UDINT, 6 WORD, 7 DWORD, 8 REAL, 9 STRING, 10 TIME,
// 11 TIME_OF_DAY, 12 DATE, 13 DATE_AND_TIME, 14 BYTE).
using TCanDataType = int;

namespace CanDataType {
enum : TCanDataType {
    None,
    Bool,
    Int,
    Uint,
    DInt,
    UDInt,
    Word,
    DWord,
    Real,
    String,
    Time,
    TimeOfDay,
    Date,
    DateAndTime,
    Byte
};

// The IEC type name of a variable of that kind ("TOD" for TIME_OF_DAY);
// empty for none or an unknown ordinal.
QString Name(TCanDataType type);
} // namespace CanDataType
