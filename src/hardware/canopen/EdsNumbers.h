#pragma once

#include "model/iec/IECDataType.h"

#include <QString>

class TPDOMapping;

// How EDS files (CiA 306) write numbers, types and PDO mappings.
namespace Eds {

// Digits alone (no sign, prefix or blank) in base 16 or 10 whose value
// fits 32 bits; false otherwise.
bool ParseDigits(const QString &digits, int base, quint32 &value);
// The object-dictionary index as a section name: at least four upper-case
// hexadecimal digits (0x1A00 gives "1A00").
QString SectionName(quint32 index);
// A sub-object's section: "1A00sub1".
QString SubSectionName(quint32 index, quint32 subIndex);

} // namespace Eds

// When the text contains "0x", the characters after its first occurrence
// read as hexadecimal ("$NODEID+0x180" gives 0x180); otherwise the whole
// text as an integer; 0 when that fails.
int EdsStrToInt(const QString &text);
// The elementary type of a CiA 301 data type code; edtNone for the codes
// without one.
TElementaryDataType EdsDataTypeToElementary(int code);
// 8, 16 or 32 for the types a PDO maps; 0 for the others.
int ElementaryBitLength(TElementaryDataType type);
// Fills index, sub-index and bit length from a mapping value "0xIIIISSLL";
// any other text (or digits that are not hexadecimal) gives 0, 0, 0.
void ParseMappingValue(const QString &text, TPDOMapping &mapping);
