#pragma once

#include "hardware/canopen/PDOMapping.h"

#include <QString>
#include <memory>
#include <vector>

// A process data object of a node with the objects mapped into it.
class TPDO {
public:
    TPDO(QString name, int index);

    QString Name;
    // Communication parameter object: 0x1400.. receive, 0x1800.. transmit.
    int Index = 0;
    // In units of 100 us.
    int InhibitTime = 0;
    // Choice 0..5 of the transmission type list (see GetTransmissionTypeValue).
    int TransmissionType = 5;
    // SYNC count of choice 1.
    int NumberOfSyncs = 1;
    int EventTime = 0;
    bool Enabled = false;
    // The dialog lets the user enable or disable the PDO.
    bool AllowMark = true;
    bool AllowChangeMapping = true;

    TPDOMapping *AddPdoMapping(const QString &name, int index, int bitLength, int subIndex);
    int GetCount() const { return int(FMappings.size()); }
    TPDOMapping *GetItem(int index) const { return FMappings.at(size_t(index)).get(); }
    void Clear() { FMappings.clear(); }
    void DeleteMapping(int index);
    // Takes every setting and a copy of every mapping of the other PDO.
    void CopyFrom(const TPDO &from);

    // Bytes of the PDO's data: the mapped bits divided by 8, remainder dropped.
    int GetVariablesSize() const;
    // The CANopen transmission type byte of the chosen transmission type.
    int GetTransmissionTypeValue() const;

private:
    std::vector<std::unique_ptr<TPDOMapping>> FMappings;
};
