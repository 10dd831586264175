#pragma once

#include "hardware/canopen/SDO.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TController;
class TEdsMap;
class TNetRemoteCan;
class TPDO;
class TPDOCollection;
class TPDOMapping;
class TSDOCollection;

// One row of the heartbeat consumer grid.
struct TCanConsumerRow {
    bool Enabled = false;
    int NodeId = 0;
    int Time = 0;
};

// The first page of the CANopen dialog as the user edits it: the texts of
// its edits and the ticks of its boxes.
struct TCanGeneralPage {
    QString NodeId;
    bool SyncProducer = false;
    bool Optional = false;
    bool NodeGuarding = false;
    QString GuardTime = QStringLiteral("0");
    QString LifeTimeFactor = QStringLiteral("0");
    bool Emergency = false;
    QString EmergencyCobId;
    bool HeartbeatGeneration = false;
    QString ProducerTime = QStringLiteral("0");
    std::vector<TCanConsumerRow> Consumers;
};

// Which controls of the first page the node and its EDS let the user edit.
struct TCanGeneralEnabling {
    bool NodeId = true;
    bool SyncProducer = false;
    bool Optional = true;
    bool NodeGuardGroup = false;
    bool NodeGuarding = false;
    bool GuardTime = false;
    bool LifeTimeFactor = false;
    bool Emergency = false;
    bool EmergencyCobId = false;
    bool HeartbeatGeneration = true;
    bool ProducerTime = false;
    bool Consumers = true;
};

// A row of the user SDO grid: the object and the text of its value.
struct TCanUserSdoRow {
    TSDO Sdo;
    QString Value;
};

// What the CANopen remote device dialog edits: copies of a node's network
// settings, of its PDOs with their mappings and of its user SDOs, with the
// rules of each edit. Nothing reaches the node until Save passes every
// check; the node's has-emergency setting follows its EDS when loading.
class TCanConfigEditor {
public:
    TCanConfigEditor(TController &controller, TNetRemoteCan &node);
    ~TCanConfigEditor();
    TCanConfigEditor(const TCanConfigEditor &) = delete;
    TCanConfigEditor &operator=(const TCanConfigEditor &) = delete;

    // Parses the node's EDS and loads the copies. A missing or unreadable
    // EDS is reported with its path and leaves the editor read-only: the
    // stored settings show, Save refuses, and the node stays untouched.
    void Load();
    bool ReadOnly() const { return FReadOnly; }
    const TEdsMap &EdsMap() const { return *FEds; }
    TNetRemoteCan &Node() const { return FNode; }

    TCanGeneralPage &General() { return FGeneral; }
    const TCanGeneralPage &General() const { return FGeneral; }
    const TCanGeneralEnabling &Enabling() const { return FEnabling; }
    // The text "Node ID:" keeps when it is left: the node's id unless the
    // text is a number from 0 to 127.
    QString LeaveNodeId(const QString &text) const;
    // Unticking disables the producer time and sets it to "0".
    void SetHeartbeatGeneration(bool on);
    // Which other node of the port already has that node id, as a warning;
    // empty when none has.
    QString NodeIdWarning(int nodeId) const;

    // The PDO trees; direction 0 is the receive tree, 1 the transmit tree.
    int PdoCount(int direction) const;
    TPDO &Pdo(int direction, int pdo) const;
    // Sets the PDO's tick as the rules allow; returns the tick it keeps.
    bool Tick(int direction, int pdo, bool ticked);
    // The bits the PDO's mappings take.
    int MappedBits(int direction, int pdo) const;
    bool CanAddMapping(int direction, int pdo) const;
    void AddMapping(int direction, int pdo, const TPDOMapping &object);
    bool CanDeleteMapping(int direction, int pdo) const;
    // Deletes the (PDO, mapping) pairs; a PDO left without mappings is
    // unticked.
    void DeleteMappings(int direction, std::vector<std::pair<int, int>> selected);
    // Rebuilds the tree from the EDS, asking first when it is not empty;
    // false when it kept the tree.
    bool Default(int direction);
    void SetPdoParameters(int direction, int pdo, int inhibitTime, int transmissionType, int numberOfSyncs,
                          int eventTime);
    bool ModifiedPdo() const { return FModifiedPdo; }

    // The SDO page: the writes the first page and the PDO trees make as
    // they stand, not yet saved.
    std::unique_ptr<TSDOCollection> ConfigSdos() const;
    std::unique_ptr<TSDOCollection> CommSdos() const;
    // "Value", "Bitlength", "Data Type" and "Access Type" of a grid row.
    static QString ValueText(const TSDO &sdo);
    static QStringList RowTexts(const TSDO &sdo, int line);

    const std::vector<TCanUserSdoRow> &UserSdos() const { return FUserSdos; }
    void AddUserSdo(const TSDO &sdo);
    // Asks first; false when the rows stay.
    bool DeleteUserSdos(std::vector<int> rows);
    // The row's new position.
    int MoveUserSdo(int row, int step);
    // A value typed into a row: false, and the old text kept, when it does
    // not read as a number.
    bool EditUserValue(int row, const QString &text);
    bool ModifiedSdo() const { return FModifiedSdo; }

    // Checks the pages, then stores them into the node; a refusal shows its
    // message and changes nothing.
    bool Save();

private:
    void LoadGeneral();
    void LoadNodeGuard();
    void LoadHeartbeat();
    // Whether the EDS declares the object: a feature the device lacks is
    // shown off and cannot be switched on.
    bool DeviceHas(int index) const;
    QString Check() const;
    QString CheckPdoCounts() const;
    bool ReplacePDOs();
    void StoreGeneral();
    void StoreSdos();
    int TickedPdos(int direction) const;

    TController &FController;
    TNetRemoteCan &FNode;
    // Shared with every editor opened on the same, unchanged file.
    std::shared_ptr<const TEdsMap> FEds;
    bool FReadOnly = true;
    TCanGeneralPage FGeneral;
    TCanGeneralEnabling FEnabling;
    std::unique_ptr<TPDOCollection> FPdos;
    std::vector<TCanUserSdoRow> FUserSdos;
    bool FModifiedPdo = false;
    bool FModifiedSdo = false;
};
