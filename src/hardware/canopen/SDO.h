#pragma once

#include "hardware/canopen/CanopenTypes.h"

#include <QString>

// One SDO write that the master sends to a node when the network starts.
class TSDO {
public:
    QString Name;
    int Index = 0;
    int SubIndex = 0;
    QString AccessType;
    TElementaryDataType DataType = edtNone;
    // The value to write.
    qint64 DefaultValue = 0;
    bool HasDefaultValue = false;
    // The master stops configuring the node when this write fails.
    bool AbortIfError = false;

    // Follows from the data type: 8, 16 or 32 bits; 0 for other types.
    int BitLength() const;
};
