#pragma once

#include "hardware/canopen/NetLocal.h"

class TNetRemoteCan;

// A CANopen master port of a communication module, with its nodes.
class TNetLocalCan : public TNetLocal {
public:
    // Remote devices a port holds at most.
    static constexpr int MaxRemotes = 32;
    // The master's own node id, 1..127.
    int NodeId = 127;
    // Bits per second.
    int BaudRate = 250000;
    // The master watches a heartbeat producer.
    bool EnableHeartBeat = true;
    int HeartBeatNodeId = 127;
    // Milliseconds.
    int HeartBeatTime = 200;
    // The master produces SYNC.
    bool EnableSyncGeneration = false;
    // Microseconds.
    int SyncCiclePeriod = 100000;
    int SyncCobId = 0x80;

    QString GetProtocolName() const override;
    // Appends the port's values and, under "netRemotes", one "netRemote"
    // element per node.
    void GetAsXmlStream(TXmlWriter &writer) const override;
    // Reads the port's values and appends the nodes of "netRemotes" to those
    // the port holds; each node joins the port before it reads itself.
    void SetFromXmlStream(TXmlStreamParser &parser) override;

    // The node at that position (every node of a CANopen port is one).
    TNetRemoteCan *GetRemote(int index) const;
    // Over all nodes: configuration, communication and user SDOs.
    int GetSdoCount() const;
    // Over all nodes: enabled receive and transmit PDOs.
    int GetPdoCount() const;
    // The smallest id from 1 that no node has (the master's own id is not
    // considered).
    int GetFreeNodeId() const;
};
