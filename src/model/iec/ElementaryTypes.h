#pragma once

#include "model/iec/IECDataType.h"

#include <QString>

// The names and sizes of the elementary types, one row per type in the
// order of TElementaryDataType, whose ordinals are also the type codes of
// device descriptions (BOOL 1 ... BYTE 14).
struct TElementaryTypeNames {
    TElementaryDataType Type;
    const char *IecName;   // as declarations write it: TIME_OF_DAY
    const char *ShortName; // as device descriptions write it: TOD
    const char *OpcName;   // the OPC server's type
    // Bytes of a value in controller memory; a STRING's are its two
    // length words, its characters follow them.
    int Size;
};

// The row of a type; nullptr for edtNone and any other value.
const TElementaryTypeNames *ElementaryTypeNames(int type);
// The bytes a value of the type takes in controller memory (BOOL and BYTE
// 1, INT, UINT and WORD 2, STRING its 4 bytes of lengths, the others 4);
// 0 for edtNone and any other value.
int ElementaryTypeSize(int type);
// The type of an IEC name, compared exactly; edtNone for any other name.
TElementaryDataType ElementaryTypeOfIecName(const QString &name);

// The codes of device descriptions and their short names: a name is
// compared without regard to case; edtNone for any other name, an empty
// text for any other code.
int NameToElementaryType(const QString &name);
QString ElementaryTypeToName(int code);
