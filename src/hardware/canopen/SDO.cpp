#include "hardware/canopen/SDO.h"

int TSDO::BitLength() const
{
    switch (DataType) {
    case edtBool:
    case edtByte:
        return 8;
    case edtInt:
    case edtUint:
    case edtWord:
        return 16;
    case edtDInt:
    case edtUDInt:
    case edtDWord:
    case edtReal:
        return 32;
    default:
        return 0;
    }
}
