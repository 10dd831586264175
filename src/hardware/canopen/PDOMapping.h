#pragma once

#include "hardware/canopen/CanopenTypes.h"

#include <QString>

// One object mapped into a PDO, or one PDO-mappable object of an EDS.
class TPDOMapping {
public:
    QString Name;
    int Index = 0;
    // In an EDS's list of mappable objects also -1 (object without
    // sub-entries) or -2 (heading of an object with sub-entries).
    int SubIndex = 0;
    int BitLength = 0;
    // As the EDS writes it, such as "RO", "RW", "RWW".
    QString AccessType;
    TElementaryDataType DataType = edtNone;
    qint64 DefaultValue = 0;
    bool HasDefaultValue = false;
    // The direct address of the remote I/O variable made for this mapping.
    QString IECName;

    // The initial prefix followed by "B", "W" or "D" for 8, 16 or 32 bits.
    QString GetPrefix(const QString &initialPrefix) const;
    // May be mapped into a transmit PDO ("ro", "rw", "rwr").
    bool IsTPDOMapping() const;
    // May be mapped into a receive PDO ("wo", "rw", "rww").
    bool IsRPDOMapping() const;
};
