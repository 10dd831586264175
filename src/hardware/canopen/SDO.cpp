#include "hardware/canopen/SDO.h"

int TSDO::BitLength() const
{
    switch (DataType) {
    case CanDataType::Bool:
    case CanDataType::Byte:
        return 8;
    case CanDataType::Int:
    case CanDataType::Uint:
    case CanDataType::Word:
        return 16;
    case CanDataType::DInt:
    case CanDataType::UDInt:
    case CanDataType::DWord:
    case CanDataType::Real:
        return 32;
    default:
        return 0;
    }
}
