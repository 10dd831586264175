#pragma once

#include "model/iec/IECDataType.h"

#include <QString>

class TPDOMapping;

// How EDS files (CiA 306) write numbers, types and PDO mappings.
namespace Eds {

// Digits alone (no sign, prefix or blank) in base 16 or 10 whose value
// fits 32 bits; false otherwise.
bool ParseDigits(const QString &digits, int base, quint32 &value);
// A number as EDS files write them: "0x" (or "0X") and hexadecimal digits,
// a leading 0 and octal digits, or decimal digits, after an optional "-";
// "$NODEID" added to it (in any case, before or after it, blanks around
// the plus sign allowed) is left out, as the node's id is not known here.
// False for any other text, or one beyond 64 bits.
bool ParseNumber(const QString &text, qint64 &value);
// The same, saying whether the number is added to the node's id.
bool ParseNodeRelative(const QString &text, qint64 &value, bool &relative);
// The object-dictionary index as a section name: at least four upper-case
// hexadecimal digits (0x1A00 gives "1A00").
QString SectionName(quint32 index);
// A sub-object's section: "1A00sub1".
QString SubSectionName(quint32 index, quint32 subIndex);

} // namespace Eds

// The number of the text as `Eds::ParseNumber` reads it ("$NODEID+0x180"
// gives 0x180, "010" gives 8), its low 32 bits; 0 when it is no number.
int EdsStrToInt(const QString &text);
// The elementary type of a CiA 301 data type code; edtNone for the codes
// without one.
TElementaryDataType EdsDataTypeToElementary(int code);
// 8, 16 or 32 for the types a PDO maps; 0 for the others.
int ElementaryBitLength(TElementaryDataType type);
// Fills index, sub-index and bit length from a mapping value, a 32-bit
// number IIIISSLL in any base an EDS writes. False, and 0, 0, 0, when the
// text is no such number.
bool ParseMappingValue(const QString &text, TPDOMapping &mapping);
