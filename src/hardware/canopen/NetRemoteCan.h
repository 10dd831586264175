#pragma once

#include "hardware/canopen/CanopenTypes.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/canopen/PDOCollection.h"
#include "hardware/canopen/SDOCollection.h"

#include <array>
#include <memory>
#include <vector>

struct TNetRemoteCanRecord;
class TXmlRecord;

class TPDOMapping;

// A remote CANopen node of a master port: its network settings, its PDOs
// with the mapped objects, and the SDO lists the master writes to it when
// the network starts.
class TNetRemoteCan : public TNetRemote {
public:
    // Entries of the heartbeat consumer arrays, numbered 1..MaxHeartbeatConsumers.
    static constexpr int MaxHeartbeatConsumers = 20;
    static constexpr int DefaultConsumerNodeId = 127;
    static constexpr int DefaultConsumerTime = 300;
    // Bytes of a node's group of remote I/O variables.
    static constexpr int VariablesGroupLength = 128;

    TNetRemoteCan();
    ~TNetRemoteCan() override;

    // The stored path when a file exists there; otherwise the file of the
    // same name in the user's imported EDS folder when it has one, else in
    // the program's catalog/canopen folder.
    QString EDSPath() const;
    const QString &StoredEDSPath() const { return FEDSPath; }
    void SetEDSPath(const QString &path) { FEDSPath = path; }

    TPDOCollection *PDOCollection() const { return FPDOCollection.get(); }
    TSDOCollection *SDOSConfig() const { return FSDOSConfig.get(); }
    TSDOCollection *SDOSComm() const { return FSDOSComm.get(); }
    TSDOCollection *SDOSUser() const { return FSDOSUser.get(); }
    void SetPdoCollection(std::unique_ptr<TPDOCollection> collection);
    void SetSdosConfig(std::unique_ptr<TSDOCollection> list);
    void SetSdosComm(std::unique_ptr<TSDOCollection> list);
    void SetSdosUser(std::unique_ptr<TSDOCollection> list);

    int NodeId = 1;
    bool EnableSyncProducer = false;
    bool EnableNodeGuarding = false;
    // Milliseconds.
    int GuardTime = 0;
    int LifeTimeFactor = 0;
    // The emergency COB-ID object is writable (a configuration SDO is made).
    bool HasEmergency = false;
    bool EnableEmergency = true;
    QString EmergencyCobId = QStringLiteral("$NODEID+16#80");
    bool EnableHeartbeatGeneration = true;
    // Milliseconds.
    int HeartbeatProducerTime = 200;
    // The node must be present when the network starts.
    bool Mandatory = true;
    // Whether the CANopen dialog lets the user edit each setting.
    TCtrlSpec CtrlGenNodeId = ctsNone;
    TCtrlSpec CtrlGenSyncProducer = ctsNone;
    TCtrlSpec CtrlGenMandatory = ctsNone;
    TCtrlSpec CtrlNGEnable = ctsNone;
    TCtrlSpec CtrlNGGuardTime = ctsNone;
    TCtrlSpec CtrlNGLifeTime = ctsNone;
    TCtrlSpec CtrlEmEnable = ctsNone;
    TCtrlSpec CtrlEmCobId = ctsNone;
    TCtrlSpec CtrlHBEnable = ctsNone;
    TCtrlSpec CtrlHBProducerTime = ctsNone;

    // Heartbeat consumer entries in use, 0..MaxHeartbeatConsumers. A larger
    // quantity (from an EDS or a device specification) is clamped to the
    // entries the node has, and the message window says so.
    int HeartbeatConsumerQty() const { return FHeartbeatConsumerQty; }
    void SetHeartbeatConsumerQty(int quantity);
    // Entry n, 1..MaxHeartbeatConsumers; another n reads the defaults of an
    // unused entry and writes nothing.
    bool GetHeartbeatConsumerEnabled(int n) const;
    int GetHeartbeatConsumerNodeId(int n) const;
    int GetHeartbeatConsumerTime(int n) const;
    void SetHeartbeatConsumerEnabled(int n, bool value);
    void SetHeartbeatConsumerNodeId(int n, int value);
    void SetHeartbeatConsumerTime(int n, int value);

    // The first mapping, receive PDOs first, enabled or not, with exactly
    // that IEC name; nullptr when none.
    TPDOMapping *GetMapping(const QString &iecName) const;

    void GetAsXmlStream(TXmlWriter &writer) const override;
    // Reads the node's values, SDOs and PDOs; the node has joined its port.
    void SetFromXmlStream(const TNetRemoteCanRecord &record);

    // Rebuilds the node's group of remote I/O variables from the mappings
    // of its enabled PDOs. Throws K7Exception, and keeps the current group,
    // when a mapping has no type that a variable can take or when the data
    // do not fit the group's 128 bytes.
    void CreateVariables(const TRelationPDOVariables *relations) override;
    void ChangeVariables(TVariableRenames &renames) override;
    // Gives the node the PDOs and rebuilds its variables carrying names over
    // from the relations. When the variables refuse the new layout, the
    // node keeps its PDOs and its variables and the K7Exception propagates.
    void ReplacePDOs(std::unique_ptr<TPDOCollection> collection, const TRelationPDOVariables *relations);
    // The names and descriptions of the variables of the enabled PDOs'
    // mappings, to carry them over a rebuild; owned by the caller.
    std::unique_ptr<TRelationPDOVariables> GetRelationPDOVariables(const ICanRemoteIO &io) const;
    // The I/O address of the variable of the PDO's first mapping; -1 when
    // the PDO has no mapping or the group has no such variable.
    int GetVariablesAddress(const TPDO *pdo) const;

    // Whether the EDS's object list (`eds`) declares that entry: a device
    // refuses a write to an entry it does not have. An empty list (no EDS
    // known) declares every entry.
    static bool EdsDeclares(const TSDOCollection &eds, int index, int subIndex);

    // The SDO lists the master writes when the network starts. Both write
    // only the entries the EDS declares; a builder returns null for a write
    // left out. Each entry takes its access type from the EDS's object,
    // else from a fixed fallback. Direction 0 is a receive PDO, 1 a
    // transmit PDO.
    void CreateConfigSdos(const TSDOCollection &eds);
    TSDO *CreateConfigSdo1005(TSDOCollection &list, bool syncProducer, const TSDOCollection &eds) const;
    static TSDO *CreateConfigSdo100C(TSDOCollection &list, bool guarding, const TSDOCollection &eds, int guardTime);
    static TSDO *CreateConfigSdo100D(TSDOCollection &list, bool guarding, const TSDOCollection &eds,
                                     int lifeTimeFactor);
    // Null, and nothing appended, when the node has no emergency object.
    TSDO *CreateConfigSdo1014(TSDOCollection &list, bool emergency, const TSDOCollection &eds,
                              const QString &cobId) const;
    static TSDO *CreateConfigSdo1016(TSDOCollection &list, int subIndex, const TSDOCollection &eds, int time,
                                     int nodeId);
    static TSDO *CreateConfigSdo1017(TSDOCollection &list, bool heartbeat, const TSDOCollection &eds, int producerTime);
    void CreateCommSdos(const TSDOCollection &eds, int nodeId);
    static void CreateCommSdos(TSDOCollection &list, const TPDO &pdo, int nodeId, const TSDOCollection &eds,
                               const TPDOCollection &pdos, int direction);
    // Every receive PDO's rows, then every transmit PDO's; owned by the caller.
    static std::unique_ptr<TSDOCollection> CreateCommSdosFromPDOs(const TPDOCollection &pdos, const TSDOCollection &eds,
                                                                  int nodeId);
    // The PDO's COB-ID: the predefined connection set for the first four
    // PDOs of a direction; an enabled later one borrows the first standard
    // PDO number the collection lacks.
    static int CalcPDOCobId(const TPDO &pdo, int direction, int nodeId, const TPDOCollection &pdos);
    // The COB-ID an emergency COB-ID text ("$NODEID+16#80", "10#133")
    // stands for; InvalidCobId when the text is not one.
    qint64 ParseCobId(const QString &text) const;
    static constexpr qint64 InvalidCobId = -999999;

private:
    struct TConsumer {
        bool Enabled = false;
        int NodeId = DefaultConsumerNodeId;
        int Time = DefaultConsumerTime;
    };
    struct TPlannedVariable {
        TPDOMapping *Mapping;
        QString Prefix;
        QString IECName;
        QString DataType;
        int Size;
        int Address;
    };

    void ResetHeartbeatConsumers();
    TConsumer *Consumer(int n);
    const TConsumer *Consumer(int n) const;
    void ReadVariables(const TXmlRecord &fields);
    // The variables the enabled PDOs' mappings need, laid out from address.
    std::vector<TPlannedVariable> PlanVariables(const ICanRemoteIO &io, int address) const;
    // The direct address of the node's variable of that number (the node is
    // in a port of a module).
    QString VariableIECName(const QString &prefix, int number) const;

    QString FEDSPath;
    std::unique_ptr<TPDOCollection> FPDOCollection;
    std::unique_ptr<TSDOCollection> FSDOSConfig;
    std::unique_ptr<TSDOCollection> FSDOSComm;
    std::unique_ptr<TSDOCollection> FSDOSUser;
    int FHeartbeatConsumerQty = 1;
    std::array<TConsumer, MaxHeartbeatConsumers> FConsumers;
};
