/*
 * Names an elementary type by delegating to the IEC model's conversion.
 */
#include "hardware/canopen/CanopenTypes.h"

#include "model/iec/ElementaryTypes.h"

QString CanDataType::Name(TElementaryDataType type)
{
    return ElementaryTypeToName(type);
}
