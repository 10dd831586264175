/*
 * Turns each CANopen port on a controller's access path into one binary file among the build's
 * outputs. Build finds the ports; BuildCan checks one, writes its header, PDO records and SDO
 * records in that order, and then fills in the length and checksum at the front. The header holds
 * the counts and offsets of the records behind it, so the record writers must stay in step with
 * it. Faults go to Error, which logs and returns, so a port with faults still gets its file.
 */
#include "build/accesspath/NetworkBuilder.h"

#include "build/driver/BinWriter.h"
#include "build/result/BuildResult.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/checksum/Crc32.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"

namespace {

constexpr int ReceiveDirection = 0;
constexpr int TransmitDirection = 1;
constexpr int MaxPdosOfADirection = 64;
constexpr int PdoRecordSize = 16;
constexpr uint32_t MandatoryFlag = 0x80;
constexpr uint32_t NoAddress = 0xFFFF;

// Counts over all nodes of the port, as the limit applies to the network and not to one node: two
// nodes with 40 enabled receive PDOs each give 80.
int EnabledPdos(const TNetLocalCan &port, bool receive)
{
    int count = 0;
    for (int i = 0; i < port.Count(); ++i) {
        const TPDOCollection &pdos = *port.GetRemote(i)->PDOCollection();
        const int total = receive ? pdos.CountReceive() : pdos.CountSend();
        for (int k = 0; k < total; ++k)
            count += (receive ? pdos.GetReceivePDO(k) : pdos.GetSendPDO(k))->Enabled ? 1 : 0;
    }
    return count;
}

} // namespace

void TNetworkBuilder::Error(const QString &message) const
{
    // Without a log manager the message is dropped; the callers carry on in either case.
    if (LogManager())
        LogManager()->Add(NameOf(FController), message, 0, nullptr, esError);
}

void TNetworkBuilder::Build()
{
    const TAccessPath *path = FController->AccessPath();
    // Without an access path the loop ends at once. `p` counts network ports of every kind, so
    // file numbers can have gaps: CAN ports at places 0 and 2 give slaveCan0.bin and
    // slaveCan2.bin.
    for (int p = 0; path && p < path->CountNetLocal(); ++p)
        if (auto *port = dynamic_cast<TNetLocalCanPort *>(path->GetNetLocal(p)))
            BuildCan(port->Port(), p);
}

bool TNetworkBuilder::ValidateTotalPDOs(const TNetLocalCan &port)
{
    if (EnabledPdos(port, true) <= MaxPdosOfADirection && EnabledPdos(port, false) <= MaxPdosOfADirection)
        return true;
    Error(Format(_("A maximum of 64 RPDOs and 64 TPDOs can be assigned to CANopen network %s"), {port.ToString()}));
    return false;
}

QList<int> TNetworkBuilder::NetworkNodeIds(const TNetLocalCan &port)
{
    // The master's id goes in first, so a node with the master's id is logged as a duplicate too.
    QList<int> ids = {port.NodeId};
    for (int i = 0; i < port.Count(); ++i) {
        const TNetRemoteCan &node = *port.GetRemote(i);
        if (ids.contains(node.NodeId))
            Error(Format(_("CANopen %s/%s device has repeatdly node id"), {port.ToString(), node.Name}));
        else
            ids << node.NodeId;
    }
    return ids;
}

// Gives 0 both when the heartbeat is off and when its node is unknown, but logs only the second.
// The master itself can be the producer, as `ids` holds its id.
int TNetworkBuilder::HeartbeatProducer(const TNetLocalCan &port, const QList<int> &ids)
{
    if (!port.EnableHeartBeat)
        return 0;
    if (ids.contains(port.HeartBeatNodeId))
        return port.HeartBeatNodeId;
    Error(Format(_("CANopen %s Heartbeat node id not in the network"), {port.ToString()}));
    return 0;
}

void TNetworkBuilder::BuildCan(TNetLocalCan &port, int position)
{
    port.CompiledFileName = FController->GetBaseCompiledFileName() + QStringLiteral("slaveCan%1.bin").arg(position);
    if (port.NodeId < 1 || port.NodeId > 127)
        Error(Format(_("CANopen master %s has an invalid node id"), {port.ToString()}));
    // The result is not used: the error is logged by then and the file is written either way.
    ValidateTotalPDOs(port);
    if (port.Count() > NodeTableSize)
        Error(Format(_("CANopen network %s has %d remote devices; its node table holds %d"),
                     {port.ToString(), port.Count(), NodeTableSize}));
    const QList<int> ids = NetworkNodeIds(port);

    TBinWriter out;
    WriteHeader(out, port, ids);
    WritePdoRecords(out, port);
    WriteSdoRecords(out, port);
    // Both fields leave out the first 8 bytes, which are the fields themselves, and have to wait
    // until all records are written. One PDO and two SDO records give 68 + 16 + 24 = 108 bytes, so
    // a length of 100.
    out.PutW32(0, uint32_t(out.Size() - 8));
    out.PutW32(4, BufferCRC32(out.Data().constData() + 8, out.Size() - 8));
    FResult.Outputs().Put(port.CompiledFileName, out.Data());
}

// Has to write exactly HeaderSize bytes: 36 of settings, counts and offsets, then 32 of node
// table. A field added here must change HeaderSize too, as the record offsets are computed from
// it.
void TNetworkBuilder::WriteHeader(TBinWriter &out, const TNetLocalCan &port, const QList<int> &ids)
{
    const int pdoCount = port.GetPdoCount();
    out.W32(0);
    out.W32(0);
    out.W8(uint32_t(port.NodeId));
    out.W8(uint32_t(pdoCount));
    out.W8(uint32_t(port.Count()));
    out.W8(uint32_t(HeartbeatProducer(port, ids)));
    out.W32(port.EnableHeartBeat ? uint32_t(port.HeartBeatTime) : 0);
    out.W32(uint32_t(port.BaudRate));
    out.W32(port.EnableSyncGeneration ? uint32_t(port.SyncCiclePeriod) : 0);
    out.W32(port.EnableSyncGeneration ? uint32_t(port.SyncCobId) : 0);
    out.W16(HeaderSize);
    out.W16(uint32_t(port.GetSdoCount()));
    // The SDO records start right behind the PDO records: 3 PDOs give 68 + 48 = 116. That holds
    // only while GetPdoCount equals the number of records WritePdoRecords writes.
    out.W16(uint32_t(HeaderSize + PdoRecordSize * pdoCount));
    out.W16(0);
    // The table has a fixed length, and slots without a node are 0. A mandatory node 5 gives 0x85,
    // an optional one 0x05.
    for (int k = 0; k < NodeTableSize; ++k) {
        const TNetRemoteCan *node = k < port.Count() ? port.GetRemote(k) : nullptr;
        out.W8(node ? (uint32_t(node->NodeId) & 0xFF) | (node->Mandatory ? MandatoryFlag : 0) : 0);
    }
}

void TNetworkBuilder::WritePdoRecords(TBinWriter &out, const TNetLocalCan &port)
{
    for (int i = 0; i < port.Count(); ++i) {
        const TNetRemoteCan &node = *port.GetRemote(i);
        const TPDOCollection &pdos = *node.PDOCollection();
        for (int k = 0; k < pdos.CountReceive(); ++k)
            if (pdos.GetReceivePDO(k)->Enabled)
                BuildPDO(out, port, ReceiveDirection, *pdos.GetReceivePDO(k), node);
        for (int k = 0; k < pdos.CountSend(); ++k)
            if (pdos.GetSendPDO(k)->Enabled)
                BuildPDO(out, port, TransmitDirection, *pdos.GetSendPDO(k), node);
    }
}

void TNetworkBuilder::WriteSdoRecords(TBinWriter &out, const TNetLocalCan &port)
{
    for (int i = 0; i < port.Count(); ++i) {
        const TNetRemoteCan &node = *port.GetRemote(i);
        for (const TSDOCollection *list : {node.SDOSConfig(), node.SDOSComm(), node.SDOSUser()})
            for (int k = 0; k < list->Count(); ++k)
                BuildSDO(out, *list->GetItem(k), node);
    }
}

void TNetworkBuilder::BuildPDO(TBinWriter &out, const TNetLocalCan &port, int direction, const TPDO &pdo,
                               const TNetRemoteCan &node)
{
    int address = node.GetVariablesAddress(&pdo);
    // The record is written even without an address: leaving it out would move the SDO records
    // away from the offset in the header.
    if (address < 0) {
        Error(Format(_("CANopen %s/%s device PDO %s does not have variables mapped"),
                     {port.ToString(), node.Name, pdo.Name}));
        address = NoAddress;
    }
    out.W8(uint32_t(direction));
    out.W8(uint32_t(pdo.GetVariablesSize()));
    out.W8(uint32_t(pdo.GetTransmissionTypeValue()));
    out.W8(0);
    out.W16(uint32_t(address));
    out.W16(uint32_t(pdo.InhibitTime));
    out.W16(uint32_t(pdo.EventTime));
    out.W16(0);
    out.W32(uint32_t(TNetRemoteCan::CalcPDOCobId(pdo, direction, node.NodeId, *node.PDOCollection())));
}

void TNetworkBuilder::BuildSDO(TBinWriter &out, const TSDO &sdo, const TNetRemoteCan &node)
{
    // Read-only access, in upper or lower case, gives mode 2 whatever AbortIfError says.
    uint32_t mode = sdo.AbortIfError ? 1 : 0;
    if (sdo.AccessType.toUpper() == QLatin1String("RO"))
        mode = 2;
    out.W8(uint32_t(node.NodeId));
    out.W8(mode);
    out.W8(uint32_t(sdo.SubIndex));
    out.W8(uint32_t(sdo.BitLength() / 8));
    out.W16(uint32_t(sdo.Index));
    out.W16(0);
    // The value takes 32 bits whatever the object's length; higher bits are dropped.
    out.W32(uint32_t(quint64(sdo.DefaultValue)));
}
