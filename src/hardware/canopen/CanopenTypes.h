#pragma once

#include "model/iec/IECDataType.h"

#include <QString>

// Whether the CANopen dialog lets the user edit a node setting. The device
// specification that may accompany an EDS file decides it; the ordinal is
// stored with the node.
enum TCtrlSpec { ctsNone, ctsTrue, ctsFalse };

namespace CanDataType {
// The IEC type name of a variable of that elementary kind ("TOD" for
// TIME_OF_DAY); empty for none.
QString Name(TElementaryDataType type);
} // namespace CanDataType
