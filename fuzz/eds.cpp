// EDS files: parsed into a map, listed as a catalog entry, and applied to a
// new node (PDOs, both SDO lists); the lists the parser fills stay within
// their bounds.
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "support/FuzzContext.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MaxPdos = 64;
constexpr int MaxMappings = 64;

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void CheckPdos(const TPDOCollection &pdos)
{
    Require(pdos.CountReceive() <= MaxPdos && pdos.CountSend() <= MaxPdos, "more than 64 PDOs of a kind");
    for (int i = 0; i < pdos.CountReceive(); ++i)
        Require(pdos.GetReceivePDO(i)->GetCount() <= MaxMappings, "a receive PDO maps more than 64 objects");
    for (int i = 0; i < pdos.CountSend(); ++i)
        Require(pdos.GetSendPDO(i)->GetCount() <= MaxMappings, "a transmit PDO maps more than 64 objects");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext &context = K7Fuzz::TContext::Get();
    context.Reset();
    // The input is parsed from memory, once for the map and the catalog
    // entry alike; the path only names it in messages. No device
    // specification document lies beside it, so none is looked for.
    static const QString path = context.FilePath(QStringLiteral("device.eds"));
    TIniFile ini;
    ini.LoadFromText(K7Fuzz::Text(data, size));
    TEdsParser parser;
    std::unique_ptr<TEdsMap> map;
    try {
        map = parser.parse(path, ini);
    } catch (const K7Exception &) {
        // A value the parser cannot read is refused, naming its line.
        context.Reset();
        return 0;
    }
    CheckPdos(*map->PDOCollection());
    TEdsParser::parseInfo(path, ini);
    TNetRemoteCan node;
    node.Name = QStringLiteral("Node");
    parser.loadDefaultsInRemoteCan(node, *map, std::nullopt);
    CheckPdos(*node.PDOCollection());
    Require(node.HeartbeatConsumerQty() <= TNetRemoteCan::MaxHeartbeatConsumers, "consumers beyond the entries");
    Require(node.SDOSConfig()->Count() <= 5 + TNetRemoteCan::MaxHeartbeatConsumers, "configuration list too long");
    context.Reset();
    return 0;
}
