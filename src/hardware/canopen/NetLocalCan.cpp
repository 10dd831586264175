/*
 * Adds the CANopen master's settings, totals over the nodes, and the port's XML form to the
 * general port. One field table drives both writing and reading, so the two stay in step. Reading
 * runs in two stages: the parser fills plain records, then the port takes its values and creates a
 * node from each record.
 */
#include "hardware/canopen/NetLocalCan.h"

#include "hardware/canopen/CanXml.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/canopen/NetRemoteCanRecord.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlWriter.h"

#include <functional>
#include <set>

using namespace CanXml;

QString TNetLocalCan::GetProtocolName() const
{
    return QStringLiteral("CANOpen");
}

TNetRemoteCan *TNetLocalCan::GetRemote(int index) const
{
    // The cast is unchecked and relies on this port being given TNetRemoteCan nodes alone. An
    // index outside the list throws from GetItem.
    return static_cast<TNetRemoteCan *>(GetItem(index));
}

int TNetLocalCan::GetSdoCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const TNetRemoteCan *node = GetRemote(i);
        count += node->SDOSConfig()->Count() + node->SDOSComm()->Count() + node->SDOSUser()->Count();
    }
    return count;
}

namespace {

// The accessor is passed in so that one loop serves both the receive and the send list.
int CountEnabled(int count, const std::function<TPDO *(int)> &pdo)
{
    int enabled = 0;
    for (int i = 0; i < count; ++i)
        enabled += pdo(i)->Enabled ? 1 : 0;
    return enabled;
}

} // namespace

int TNetLocalCan::GetPdoCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const TPDOCollection *pdos = GetRemote(i)->PDOCollection();
        count += CountEnabled(pdos->CountReceive(), [pdos](int k) { return pdos->GetReceivePDO(k); });
        count += CountEnabled(pdos->CountSend(), [pdos](int k) { return pdos->GetSendPDO(k); });
    }
    return count;
}

int TNetLocalCan::GetFreeNodeId() const
{
    // Ids 1, 2 and 4 give 3; no nodes give 1. Duplicate ids collapse in the set, and ids below 1
    // have no influence. With n nodes the result is at most n + 1.
    std::set<int> used;
    for (int i = 0; i < Count(); ++i)
        used.insert(GetRemote(i)->NodeId);
    int id = 1;
    while (used.count(id))
        ++id;
    return id;
}

namespace {

// These element names are the document's format, including the spelling "syncCiclePeriod";
// changing one here stops existing documents' values from being found.
const std::initializer_list<TField<TNetLocalCan>> PortFields = {
    {"nodeId", &TNetLocalCan::NodeId},
    {"baud", &TNetLocalCan::BaudRate},
    {"enableHB", &TNetLocalCan::EnableHeartBeat},
    {"nodeIdHB", &TNetLocalCan::HeartBeatNodeId},
    {"timeHB", &TNetLocalCan::HeartBeatTime},
    {"enableSync", &TNetLocalCan::EnableSyncGeneration},
    {"syncCiclePeriod", &TNetLocalCan::SyncCiclePeriod},
    {"syncCOBId", &TNetLocalCan::SyncCobId},
};

} // namespace

void TNetLocalCan::GetAsXmlStream(TXmlWriter &writer) const
{
    WriteFields(writer, *this, PortFields);
    writer.Start(u"netRemotes");
    for (int i = 0; i < Count(); ++i) {
        writer.Start(u"netRemote");
        GetRemote(i)->GetAsXmlStream(writer);
        writer.End();
    }
    writer.End();
}

void TNetLocalCan::SetFromXmlStream(TXmlStreamParser &parser)
{
    static const std::vector<QLatin1StringView> names = FieldNames(PortFields, {});
    TXmlRecord fields;
    std::vector<TNetRemoteCanRecord> remotes;
    ReadFieldsAndList(parser, fields, names, QLatin1StringView("netRemotes"),
                      [&] { ReadNetRemoteCanRecord(parser, remotes.emplace_back()); });
    ReadFields(fields, *this, PortFields);
    // Add comes first because it sets NetLocal: while reading itself, the node looks up or creates
    // its variable group in the controller it reaches through the port.
    for (const TNetRemoteCanRecord &remote : remotes)
        static_cast<TNetRemoteCan *>(Add(std::make_unique<TNetRemoteCan>()))->SetFromXmlStream(remote);
}
