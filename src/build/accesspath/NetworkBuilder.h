#pragma once

#include <QList>
#include <QString>

class TBinWriter;
class TBuildResult;
class TController;
class TNetLocalCan;
class TNetRemoteCan;
class TPDO;
class TSDO;

// Writes the configuration file of every CANopen master port of a
// controller: the master's settings, its node table, one record per
// enabled PDO and one per SDO write. The download sends it to the port's
// module; in build configuration 2 the hardware table carries it. A fault
// of the network is logged as a build error and the file is still written.
class TNetworkBuilder {
public:
    TNetworkBuilder(TController *controller, TBuildResult &result) : FController(controller), FResult(result) {}

    void Build();
    // `position` is the port's place among the access path's network ports.
    void BuildCan(TNetLocalCan &port, int position);
    // False, with an error, when the port's nodes have more than 64 enabled
    // receive or more than 64 enabled transmit PDOs.
    bool ValidateTotalPDOs(const TNetLocalCan &port);
    void BuildPDO(TBinWriter &out, const TNetLocalCan &port, int direction, const TPDO &pdo, const TNetRemoteCan &node);
    static void BuildSDO(TBinWriter &out, const TSDO &sdo, const TNetRemoteCan &node);

    static constexpr int HeaderSize = 68;
    static constexpr int NodeTableSize = 32;

private:
    void Error(const QString &message) const;
    // The ids of the master and of the nodes, each once; logs the nodes
    // whose id is taken.
    QList<int> NetworkNodeIds(const TNetLocalCan &port);
    int HeartbeatProducer(const TNetLocalCan &port, const QList<int> &ids);
    void WriteHeader(TBinWriter &out, const TNetLocalCan &port, const QList<int> &ids);
    void WritePdoRecords(TBinWriter &out, const TNetLocalCan &port);
    void WriteSdoRecords(TBinWriter &out, const TNetLocalCan &port);

    TController *FController;
    TBuildResult &FResult;
};
