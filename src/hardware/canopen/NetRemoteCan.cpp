/*
 * Holds a CANopen node's settings: where its EDS file is found, its PDO and SDO collections, and
 * its heartbeat consumers. The collections are created in the constructor and replaced whole
 * through the setters, so readers use them without a null check. Heartbeat entries are numbered
 * from 1 outside and stored from 0, with Consumer as the one place that converts and checks the
 * number for the getters and setters.
 */
#include "hardware/canopen/NetRemoteCan.h"

#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/RelationPDOVariables.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFileInfo>

TNetRemoteCan::TNetRemoteCan()
    : FPDOCollection(std::make_unique<TPDOCollection>()), FSDOSConfig(std::make_unique<TSDOCollection>()),
      FSDOSComm(std::make_unique<TSDOCollection>()), FSDOSUser(std::make_unique<TSDOCollection>())
{
    ResetHeartbeatConsumers();
}

// The group goes before the collections (the base class would free it after).
TNetRemoteCan::~TNetRemoteCan()
{
    FreeVariables();
}

namespace {

// The file name of a path written with either separator (older projects
// hold Windows paths).
QString FileNameOf(const QString &path)
{
    // Without a separator both searches give -1, so mid(0) returns the whole text.
    // "C:\eds\drive.eds" gives "drive.eds" on any platform, which QFileInfo would not do outside
    // Windows.
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

// The entry of the folder with that name compared without regard to case;
// the name itself when there is none.
QString CaseInsensitiveEntry(const QDir &folder, const QString &name)
{
    // Sorted by name so that the choice is repeatable when a case-sensitive file system holds two
    // names that differ only in case.
    QStringList entries = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

} // namespace

QString TNetRemoteCan::EDSPath() const
{
    // An empty path must return here: further down, an empty file name would turn into the path of
    // a folder.
    if (FEDSPath.isEmpty() || QFileInfo(FEDSPath).isFile())
        return FEDSPath;
    const QString name = FileNameOf(FEDSPath);
    if (const QString user = UserEdsFolder(); !user.isEmpty()) {
        const QDir imported(user);
        const QString path = imported.filePath(CaseInsensitiveEntry(imported, name));
        // The check is needed because CaseInsensitiveEntry hands back the name itself when nothing
        // matches. The catalog path below is returned without such a check, so a caller can
        // receive the path of a file that does not exist.
        if (QFileInfo(path).isFile())
            return path;
    }
    const QDir catalog(ProgramEdsFolder());
    return catalog.filePath(CaseInsensitiveEntry(catalog, name));
}

void TNetRemoteCan::SetPdoCollection(std::unique_ptr<TPDOCollection> collection)
{
    // Frees the previous collection, so pointers to its PDOs and mappings become invalid. The
    // variable group is not rebuilt here; ReplacePDOs does both together.
    FPDOCollection = std::move(collection);
}

void TNetRemoteCan::SetSdosConfig(std::unique_ptr<TSDOCollection> list)
{
    FSDOSConfig = std::move(list);
}

void TNetRemoteCan::SetSdosComm(std::unique_ptr<TSDOCollection> list)
{
    FSDOSComm = std::move(list);
}

void TNetRemoteCan::SetSdosUser(std::unique_ptr<TSDOCollection> list)
{
    FSDOSUser = std::move(list);
}

void TNetRemoteCan::ResetHeartbeatConsumers()
{
    FConsumers.fill(TConsumer());
    // Matches the initial quantity of 1: a new node starts with one entry in use, and that entry
    // is enabled.
    FConsumers[0].Enabled = true;
}

void TNetRemoteCan::SetHeartbeatConsumerQty(int quantity)
{
    // 25 becomes 20 and -3 becomes 0, each with a message; 20 passes silently. Lowering the
    // quantity leaves the entries above it unchanged.
    const int bounded = std::clamp(quantity, 0, MaxHeartbeatConsumers);
    if (bounded != quantity)
        ShowMessageLine(
            Format(_("%s: %d heartbeat consumers do not fit the %d entries of a remote device; %d are used."),
                   {Name, quantity, MaxHeartbeatConsumers, bounded}));
    FHeartbeatConsumerQty = bounded;
}

TNetRemoteCan::TConsumer *TNetRemoteCan::Consumer(int n)
{
    return n >= 1 && n <= MaxHeartbeatConsumers ? &FConsumers[size_t(n - 1)] : nullptr;
}

const TNetRemoteCan::TConsumer *TNetRemoteCan::Consumer(int n) const
{
    // A shared default entry instead of null, so the getters can dereference the result for any n.
    // The non-const overload returns null, which makes the setters ignore such an n.
    static const TConsumer unused;
    return n >= 1 && n <= MaxHeartbeatConsumers ? &FConsumers[size_t(n - 1)] : &unused;
}

bool TNetRemoteCan::GetHeartbeatConsumerEnabled(int n) const
{
    return Consumer(n)->Enabled;
}

int TNetRemoteCan::GetHeartbeatConsumerNodeId(int n) const
{
    return Consumer(n)->NodeId;
}

int TNetRemoteCan::GetHeartbeatConsumerTime(int n) const
{
    return Consumer(n)->Time;
}

void TNetRemoteCan::SetHeartbeatConsumerEnabled(int n, bool value)
{
    if (TConsumer *consumer = Consumer(n))
        consumer->Enabled = value;
}

void TNetRemoteCan::SetHeartbeatConsumerNodeId(int n, int value)
{
    if (TConsumer *consumer = Consumer(n))
        consumer->NodeId = value;
}

void TNetRemoteCan::SetHeartbeatConsumerTime(int n, int value)
{
    if (TConsumer *consumer = Consumer(n))
        consumer->Time = value;
}

namespace {

TPDOMapping *FindMapping(int count, const std::function<TPDO *(int)> &pdo, const QString &iecName)
{
    // Searches in PDO order, then in mapping order within a PDO. The comparison is case-sensitive,
    // and an empty name finds the first mapping whose name is empty.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < pdo(i)->GetCount(); ++k)
            if (pdo(i)->GetItem(k)->IECName == iecName)
                return pdo(i)->GetItem(k);
    return nullptr;
}

} // namespace

TPDOMapping *TNetRemoteCan::GetMapping(const QString &iecName) const
{
    const TPDOCollection *pdos = FPDOCollection.get();
    if (TPDOMapping *mapping = FindMapping(
            pdos->CountReceive(), [pdos](int i) { return pdos->GetReceivePDO(i); }, iecName))
        return mapping;
    return FindMapping(
        pdos->CountSend(), [pdos](int i) { return pdos->GetSendPDO(i); }, iecName);
}
