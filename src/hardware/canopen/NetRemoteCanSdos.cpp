// The configuration and communication SDO lists of a node, and the COB-IDs
// they carry.
#include "hardware/canopen/EdsNumbers.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"

#include <algorithm>

namespace {

// CalcPDOCobId treats each value but ReceiveDirection as transmit for its bases, and gives a free
// standard index only to these two directions.
constexpr int ReceiveDirection = 0;
constexpr int TransmitDirection = 1;
// In a PDO or emergency COB-ID entry, bit 31 set means that the object is not in use.
constexpr quint32 DisabledBit = 0x80000000u;
// In entry 0x1005, bit 30 makes the node itself produce the SYNC message.
constexpr quint32 SyncProducerBit = 0x40000000u;

// A 32-bit result as the lists keep it: sign-extended.
qint64 Signed32(quint32 value)
{
    // 0x80000181 becomes -2147483263, while values below 0x80000000 stay as they are.
    return qint64(qint32(value));
}

// Appends one write of an entry the EDS declares; its access type is the
// EDS object's when the EDS has that object, else the fallback.
TSDO *Append(TSDOCollection &list, const QString &name, int index, int subIndex, TElementaryDataType type, qint64 value,
             const TSDOCollection &eds, const char *fallback = "RW")
{
    // An entry the EDS lacks is left out without an error, so the length of a list depends on the
    // EDS and callers must expect null.
    if (!TNetRemoteCan::EdsDeclares(eds, index, subIndex))
        return nullptr;
    TSDO *sdo = list.Add();
    sdo->Name = name;
    sdo->Index = index;
    sdo->SubIndex = subIndex;
    sdo->DataType = type;
    sdo->DefaultValue = value;
    sdo->HasDefaultValue = true;
    sdo->AbortIfError = false;
    // The fallback is used only with an empty EDS: a filled one without this entry has already
    // returned above.
    const TSDO *object = eds.Find(index, subIndex);
    sdo->AccessType = object ? object->AccessType : QLatin1String(fallback);
    return sdo;
}

const TNetLocalCan *PortOf(const TNetRemoteCan &node)
{
    // Gives null when the node has no port or its port is of another class, so callers must test
    // the result.
    return dynamic_cast<const TNetLocalCan *>(node.NetLocal);
}

} // namespace

bool TNetRemoteCan::EdsDeclares(const TSDOCollection &eds, int index, int subIndex)
{
    // An empty EDS counts as declaring every entry, so a node without EDS data still gets its full
    // lists.
    return eds.Count() == 0 || eds.Find(index, subIndex);
}

TSDO *TNetRemoteCan::CreateConfigSdo1005(TSDOCollection &list, bool syncProducer, const TSDOCollection &eds) const
{
    const TNetLocalCan *port = PortOf(*this);
    // The port's SYNC COB-ID counts only while the port generates SYNC. With COB-ID 0x80 and the
    // node also set as producer, the value is 0x40000080; without a generating port, the COB-ID
    // part is 0.
    quint32 value = port && port->EnableSyncGeneration ? quint32(port->SyncCobId) : 0;
    if (syncProducer)
        value |= SyncProducerBit;
    return Append(list, QStringLiteral("COB-ID SYNC"), 0x1005, 0, edtUDInt, Signed32(value), eds);
}

TSDO *TNetRemoteCan::CreateConfigSdo100C(TSDOCollection &list, bool guarding, const TSDOCollection &eds, int guardTime)
{
    // When guarding is off the entry is still written, as 0, so that a value left in the node does
    // not keep guarding alive. The life time factor follows the same rule.
    return Append(list, QStringLiteral("Guard Time"), 0x100C, 0, edtUint, guarding ? guardTime : 0, eds);
}

TSDO *TNetRemoteCan::CreateConfigSdo100D(TSDOCollection &list, bool guarding, const TSDOCollection &eds,
                                         int lifeTimeFactor)
{
    return Append(list, QStringLiteral("Life Time Factor"), 0x100D, 0, edtByte, guarding ? lifeTimeFactor : 0, eds);
}

TSDO *TNetRemoteCan::CreateConfigSdo1014(TSDOCollection &list, bool emergency, const TSDOCollection &eds,
                                         const QString &cobId) const
{
    if (!HasEmergency)
        return nullptr;
    // Emergency switched off and a text that cannot be parsed both end as InvalidCobId, which must
    // stay negative for the test below to select the disabled value.
    const qint64 parsed = emergency ? ParseCobId(cobId) : InvalidCobId;
    const qint64 value = parsed >= 0 ? Signed32(quint32(parsed)) : qint64(DisabledBit);
    return Append(list, QStringLiteral("COB-ID Emergency Object"), 0x1014, 0, edtUDInt, value, eds);
}

TSDO *TNetRemoteCan::CreateConfigSdo1016(TSDOCollection &list, int subIndex, const TSDOCollection &eds, int time,
                                         int nodeId)
{
    // The node id sits above the 16-bit time: node 5 with time 1000 gives 0x000503E8. A time above
    // 65535 would spill into the node id.
    const quint32 value = quint32(nodeId) * 0x10000u + quint32(time);
    return Append(list, QStringLiteral("Consumer Heartbeat Time"), 0x1016, subIndex, edtUDInt, Signed32(value), eds);
}

TSDO *TNetRemoteCan::CreateConfigSdo1017(TSDOCollection &list, bool heartbeat, const TSDOCollection &eds,
                                         int producerTime)
{
    return Append(list, QStringLiteral("Producer Heartbeat Time"), 0x1017, 0, edtUint, heartbeat ? producerTime : 0,
                  eds);
}

void TNetRemoteCan::CreateConfigSdos(const TSDOCollection &eds)
{
    auto list = std::make_unique<TSDOCollection>();
    CreateConfigSdo1005(*list, EnableSyncProducer, eds);
    CreateConfigSdo100C(*list, EnableNodeGuarding, eds, GuardTime);
    CreateConfigSdo100D(*list, EnableNodeGuarding, eds, LifeTimeFactor);
    CreateConfigSdo1014(*list, EnableEmergency, eds, EmergencyCobId);
    // The quantity never exceeds the node's entries (its setter clamps).
    const int consumers = std::min(HeartbeatConsumerQty(), MaxHeartbeatConsumers);
    // The consumer number is also the sub-index, so it starts at 1. A disabled consumer is written
    // with time 0 rather than skipped, which clears its earlier setting.
    for (int n = 1; n <= consumers; ++n)
        CreateConfigSdo1016(*list, n, eds, GetHeartbeatConsumerEnabled(n) ? GetHeartbeatConsumerTime(n) : 0,
                            GetHeartbeatConsumerNodeId(n));
    CreateConfigSdo1017(*list, EnableHeartbeatGeneration, eds, HeartbeatProducerTime);
    // The list is handed over only when complete.
    SetSdosConfig(std::move(list));
}

int TNetRemoteCan::CalcPDOCobId(const TPDO &pdo, int direction, int nodeId, const TPDOCollection &pdos)
{
    const bool receive = direction == ReceiveDirection;
    const int base = receive ? 0x1400 : 0x1800;
    const int offset = receive ? 0x200 : 0x180;
    int index = pdo.Index;
    // An enabled PDO beyond the four standard ones takes the COB-ID of the first standard index
    // its list does not contain. A disabled PDO in the list still occupies its index. If all four
    // are present, the PDO's own index is used.
    if (pdo.Enabled && index > base + 3 && (receive || direction == TransmitDirection)) {
        for (int standard = base; standard <= base + 3; ++standard) {
            const TPDO *taken = receive ? pdos.FindReceivePDO(standard) : pdos.FindSendPDO(standard);
            if (!taken) {
                index = standard;
                break;
            }
        }
    }
    // Each index step adds 0x100: for node 5, transmit PDO 0x1801 gives 0x100 + 0x180 + 5 = 0x285.
    // Receive PDO 0x1404, with 0x1401 absent from the list and 0x1400 present, gives 0x305.
    return int(quint32(qint64(index - base) * 0x100 + offset + nodeId));
}

void TNetRemoteCan::CreateCommSdos(TSDOCollection &list, const TPDO &pdo, int nodeId, const TSDOCollection &eds,
                                   const TPDOCollection &pdos, int direction)
{
    const int index = pdo.Index;
    // Mapping objects lie 0x200 above their communication objects: 0x1400 goes with 0x1600, 0x1800
    // with 0x1A00.
    const int mappingIndex = index + 0x200;
    const quint32 cobId = quint32(CalcPDOCobId(pdo, direction, nodeId, pdos));
    // The order of writes matters: a node accepts a new mapping only while the PDO is disabled and
    // its mapping count is 0. A PDO that is not enabled gets this one write and stays off.
    Append(list, QStringLiteral("Disable PDO"), index, 1, edtUDInt, qint64(quint32(cobId + DisabledBit)), eds);
    if (!pdo.Enabled)
        return;
    Append(list, QStringLiteral("Set Transmission Type"), index, 2, edtByte, pdo.GetTransmissionTypeValue(), eds);
    if (direction != ReceiveDirection) {
        Append(list, QStringLiteral("Set Inhibit Time"), index, 3, edtUint, pdo.InhibitTime, eds);
        Append(list, QStringLiteral("Set Event Time"), index, 5, edtUint, pdo.EventTime, eds);
    }
    // The count goes to 0 before the entries change and gets its real value only after the last of
    // them.
    Append(list, QStringLiteral("Clear PDO Mapping"), mappingIndex, 0, edtByte, 0, eds);
    for (int k = 0; k < pdo.GetCount(); ++k) {
        const TPDOMapping *mapping = pdo.GetItem(k);
        // Index, sub-index and bit length share one word: object 0x6040, sub-index 0, 16 bits
        // gives 0x60400010.
        const quint32 value =
            quint32(mapping->Index) * 0x10000u + quint32(mapping->SubIndex) * 0x100u + quint32(mapping->BitLength);
        Append(list, QStringLiteral("Set Mapping"), mappingIndex, k + 1, edtUDInt, Signed32(value), eds);
    }
    Append(list, QStringLiteral("Set Number of PDOs"), mappingIndex, 0, edtByte, pdo.GetCount(), eds, "RO");
    // The same COB-ID without the disabled bit switches the PDO on, so this write must come last.
    Append(list, QStringLiteral("Set and Enable COB-ID"), index, 1, edtUDInt, Signed32(cobId), eds);
}

std::unique_ptr<TSDOCollection> TNetRemoteCan::CreateCommSdosFromPDOs(const TPDOCollection &pdos,
                                                                      const TSDOCollection &eds, int nodeId)
{
    auto list = std::make_unique<TSDOCollection>();
    for (int i = 0; i < pdos.CountReceive(); ++i)
        CreateCommSdos(*list, *pdos.GetReceivePDO(i), nodeId, eds, pdos, ReceiveDirection);
    for (int i = 0; i < pdos.CountSend(); ++i)
        CreateCommSdos(*list, *pdos.GetSendPDO(i), nodeId, eds, pdos, TransmitDirection);
    return list;
}

void TNetRemoteCan::CreateCommSdos(const TSDOCollection &eds, int nodeId)
{
    // The COB-IDs follow the nodeId argument, not the node's own NodeId field.
    SetSdosComm(CreateCommSdosFromPDOs(*PDOCollection(), eds, nodeId));
}

qint64 TNetRemoteCan::ParseCobId(const QString &text) const
{
    static const QString NodeIdTag = QStringLiteral("$NODEID");
    const QString upper = text.toUpper();
    QString base;
    QString digits;
    qint64 nodePart = 0;
    // Two forms are accepted, in upper or lower case: "16#80" and "$NODEID+16#80", which for node
    // 5 gives 0x85. The tag must come first: "16#80+$NODEID" fails the position checks.
    if (!upper.contains(NodeIdTag)) {
        if (upper.size() < 4 || upper[2] != QLatin1Char('#'))
            return InvalidCobId;
        base = upper.left(2);
        digits = upper.mid(3);
    } else {
        if (upper.size() < 12 || upper[7] != QLatin1Char('+') || upper[10] != QLatin1Char('#'))
            return InvalidCobId;
        base = upper.mid(8, 2);
        digits = upper.mid(11);
        nodePart = NodeId;
    }
    // Only the bases 16 and 10 are known; any other leaves radix 0 and the text is refused.
    const int radix = base == QLatin1String("16") ? 16 : base == QLatin1String("10") ? 10 : 0;
    quint32 value = 0;
    if (radix == 0 || !Eds::ParseDigits(digits, radix, value))
        return InvalidCobId;
    // The sum is made in 64 bits, so a large value plus the node id does not wrap around to a
    // small one here.
    return nodePart + qint64(value);
}
