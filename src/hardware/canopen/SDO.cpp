#include "hardware/canopen/SDO.h"

#include "model/iec/ElementaryTypes.h"

int TSDO::BitLength() const
{
    // An SDO carries a number or a bit string of up to 32 bits.
    switch (DataType) {
    case edtBool:
    case edtByte:
    case edtInt:
    case edtUint:
    case edtWord:
    case edtDInt:
    case edtUDInt:
    case edtDWord:
    case edtReal:
        return 8 * ElementaryTypeSize(DataType);
    default:
        return 0;
    }
}
