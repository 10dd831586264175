#pragma once

#include "hardware/canopen/PDO.h"
#include "hardware/canopen/PDOCollection.h"
#include "hardware/canopen/SDOCollection.h"

#include <QString>
#include <memory>

class TNetRemoteCan;

// What one EDS file says of a device: its PDOs with their default
// mappings, every object of its dictionary as an SDO entry, its
// PDO-mappable objects and a few defaults of its network settings.
class TEdsMap {
public:
    TEdsMap();
    ~TEdsMap();
    TEdsMap(const TEdsMap &) = delete;
    TEdsMap &operator=(const TEdsMap &) = delete;

    TPDOCollection *PDOCollection() const { return FPDOCollection.get(); }
    TSDOCollection *SDOCollection() const { return FSDOCollection.get(); }
    // The PDO-mappable objects as mappings: an object with sub-entries is a
    // heading (sub-index -2) followed by its entries, a plain object has
    // sub-index -1.
    TPDO *EnabledPDO() const { return FEnabledPDO.get(); }

    bool EnableSyncProducer = false;
    bool EnableNodeGuarding = false;
    int GuardTimeDefault = 0;
    int LifeTimeFactorDefault = 0;
    // The emergency COB-ID object is writable.
    bool EnableEmergencyCobId = false;
    QString EmergencyCobId = QStringLiteral("$NODEID+16#80");
    int HeartbeatConsumerQty = 1;
    int HeartbeatProducerTime = 0;

    // Replaces the node's PDOs by copies of the map's, receive PDOs first;
    // then, when asked, rebuilds the node's variables.
    void ClonePDOsTo(TNetRemoteCan &node, bool createVariables) const;

private:
    std::unique_ptr<TPDOCollection> FPDOCollection;
    std::unique_ptr<TSDOCollection> FSDOCollection;
    std::unique_ptr<TPDO> FEnabledPDO;
};
