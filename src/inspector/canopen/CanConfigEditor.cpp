/*
 * Holds the editable state of one CANopen remote node between opening its configuration dialog and
 * saving it. Load reads the EDS file and copies the node's general settings, PDOs and user SDOs;
 * the editing methods then work on these copies and note changes in FModifiedPdo and FModifiedSdo.
 * ConfigSdos and CommSdos preview the SDO lists that the present edits lead to. Save checks the
 * copies and writes them to the node, PDOs first. Throughout, direction 0 means receive PDOs and 1
 * transmit PDOs, and an unusable EDS file makes the editor read-only.
 */
#include "inspector/canopen/CanConfigEditor.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetLocal.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/canopen/RelationPDOVariables.h"
#include "inspector/canopen/CanTexts.h"
#include "model/iec/ElementaryTypes.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace {

constexpr int MaxNodeId = 127;
constexpr int MaxMilliseconds = 32767;
constexpr int MaxPdosOfNode = 4;
constexpr int MaxPdosOfNetwork = 64;
// A PDO travels in one CAN frame, which carries at most 8 data bytes.
constexpr int MaxPdoBits = 64;

// The EDS files parsed so far, each with the bytes it was parsed from: the
// dialog opened again on an unchanged file takes that parse, which nothing
// changes; a file changed on disk is parsed again. A refused file is not
// kept, so that it is refused again with its reason.
std::shared_ptr<const TEdsMap> ParsedEds(const QString &path)
{
    struct TParsed {
        QByteArray Bytes;
        std::shared_ptr<const TEdsMap> Map;
    };
    // Lives as long as the program. The maps are shared, so an editor keeps its parse even after a
    // newer one has replaced it here.
    static QHash<QString, TParsed> parsed;
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString key = QFileInfo(path).absoluteFilePath();
    if (const auto kept = parsed.constFind(key); kept != parsed.cend() && kept->Bytes == bytes)
        return kept->Map;
    // The stale entry goes before the parse, because a refusal throws and skips the insert below.
    parsed.remove(key);
    std::shared_ptr<const TEdsMap> map = TEdsParser().parse(path, TEdsParser::ReadText(bytes));
    parsed.insert(key, {bytes, map});
    return map;
}

// The device specification's word on a control over what the EDS made of it.
bool ApplyCtrlSpec(TCtrlSpec spec, bool enabled)
{
    // ctsTrue and ctsFalse override the caller's value; any other setting lets it stand.
    return spec == ctsTrue ? true : spec == ctsFalse ? false : enabled;
}

bool ReadsWithin(const QString &text, int low, int high)
{
    // Empty text, trailing letters and numbers too large for an int clear ok, so they count as out
    // of range.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

int NumberOrZero(const QString &text)
{
    // For previews made while the user still types: an unreadable text counts as 0 instead of
    // stopping the list.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

bool Readable(const QString &path)
{
    QFile file(path);
    // The isFile test rules out directories and an empty path before the open is tried.
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// The other CANopen nodes of the node's port.
std::vector<const TNetRemoteCan *> OtherNodes(const TNetRemoteCan &node)
{
    std::vector<const TNetRemoteCan *> others;
    if (!node.NetLocal)
        return others;
    // The cast skips nodes of other kinds, and the comparison skips the node itself, whose edited
    // values are counted separately.
    for (int i = 0; i < node.NetLocal->Count(); ++i)
        if (const auto *other = dynamic_cast<const TNetRemoteCan *>(node.NetLocal->GetItem(i)); other && other != &node)
            others.push_back(other);
    return others;
}

int EnabledPdos(const TPDOCollection &pdos, int direction)
{
    int count = 0;
    const int total = direction == 0 ? pdos.CountReceive() : pdos.CountSend();
    for (int i = 0; i < total; ++i)
        count += (direction == 0 ? pdos.GetReceivePDO(i) : pdos.GetSendPDO(i))->Enabled ? 1 : 0;
    return count;
}

// A collection with one direction's PDOs from `from` and the other's from
// `keep`.
std::unique_ptr<TPDOCollection> WithDirection(const TPDOCollection &keep, const TPDOCollection &from, int direction)
{
    auto result = std::make_unique<TPDOCollection>();
    // The limits stay those of the edited collection, even for the direction that is replaced.
    result->MaxReceive = keep.MaxReceive;
    result->MaxSend = keep.MaxSend;
    const TPDOCollection &receive = direction == 0 ? from : keep;
    const TPDOCollection &send = direction == 1 ? from : keep;
    for (int i = 0; i < receive.CountReceive(); ++i)
        result->AddPdoRec(QString(), 0)->CopyFrom(*receive.GetReceivePDO(i));
    for (int i = 0; i < send.CountSend(); ++i)
        result->AddPdoSend(QString(), 0)->CopyFrom(*send.GetSendPDO(i));
    return result;
}

} // namespace

// FEds starts as an empty map so that it can be used without a null test. The general page and the
// user SDOs are filled only by Load, which has to run before editing.
TCanConfigEditor::TCanConfigEditor(TController &controller, TNetRemoteCan &node)
    : FController(controller), FNode(node), FEds(std::make_unique<TEdsMap>()), FPdos(node.PDOCollection()->Clone())
{
}

TCanConfigEditor::~TCanConfigEditor() = default;

void TCanConfigEditor::Load()
{
    const QString path = FNode.EDSPath();
    FReadOnly = !Readable(path);
    if (FReadOnly && path.isEmpty())
        Dialogs().ShowMessage(
            Format(_("Remote device %s names no EDS file. Its settings are shown read-only."), {FNode.Name}));
    else if (FReadOnly)
        Dialogs().ShowMessage(Format(_("The EDS file \"%s\" of remote device %s cannot be read. Its settings are "
                                       "shown read-only."),
                                     {path, FNode.Name}));
    else {
        try {
            FEds = ParsedEds(path);
            // Written to the node at once, unlike the settings edited here, which wait for Save.
            FNode.HasEmergency = FEds->EnableEmergencyCobId;
        } catch (const K7Exception &refusal) {
            FReadOnly = true;
            // After a refusal FEds would still hold the map of an earlier Load, so it is replaced
            // by an empty one.
            FEds = std::make_unique<TEdsMap>();
            Dialogs().ShowMessage(Format(_("The EDS file of remote device %s is refused: %s Its settings are shown "
                                           "read-only."),
                                         {FNode.Name, refusal.Message()}));
        }
    }
    LoadGeneral();
    // A fresh clone, so loading again discards PDO edits that were not saved.
    FPdos = FNode.PDOCollection()->Clone();
    FUserSdos.clear();
    const TSDOCollection &user = *FNode.SDOSUser();
    for (int i = 0; i < user.Count(); ++i)
        FUserSdos.push_back({*user.GetItem(i), ValueText(*user.GetItem(i))});
    FModifiedPdo = false;
    FModifiedSdo = false;
}

void TCanConfigEditor::LoadGeneral()
{
    FGeneral = TCanGeneralPage();
    FEnabling = TCanGeneralEnabling();
    FGeneral.NodeId = QString::number(FNode.NodeId);
    FEnabling.NodeId = ApplyCtrlSpec(FNode.CtrlGenNodeId, true);
    FGeneral.Optional = !FNode.Mandatory;
    FEnabling.Optional = ApplyCtrlSpec(FNode.CtrlGenMandatory, true);
    FEnabling.SyncProducer = ApplyCtrlSpec(FNode.CtrlGenSyncProducer, FEds->EnableSyncProducer);
    // The tick shows only if the specification mentions the control or the EDS allows it; a flag
    // left in the node is otherwise hidden, and Save then stores it as off.
    FGeneral.SyncProducer =
        (FNode.CtrlGenSyncProducer != ctsNone || FEds->EnableSyncProducer) && FNode.EnableSyncProducer;
    LoadNodeGuard();
    // Without object 0x1014 in the EDS the emergency boxes are both unticked and disabled,
    // whatever the specification says.
    const bool emergency = DeviceHas(0x1014);
    FGeneral.Emergency = emergency && FNode.EnableEmergency;
    FGeneral.EmergencyCobId = FNode.EmergencyCobId;
    FEnabling.Emergency = emergency && ApplyCtrlSpec(FNode.CtrlEmEnable, FEds->EnableEmergencyCobId);
    FEnabling.EmergencyCobId = emergency && ApplyCtrlSpec(FNode.CtrlEmCobId, FEds->EnableEmergencyCobId);
    LoadHeartbeat();
}

bool TCanConfigEditor::DeviceHas(int index) const
{
    return TNetRemoteCan::EdsDeclares(*FEds->SDOCollection(), index, 0);
}

void TCanConfigEditor::LoadNodeGuard()
{
    FEnabling.NodeGuardGroup = ApplyCtrlSpec(FNode.CtrlNGEnable, FEds->EnableNodeGuarding);
    // The guarding fields then keep the defaults of a new TCanGeneralPage, and Save writes those
    // to the node.
    if (!FEnabling.NodeGuardGroup)
        return;
    FGeneral.NodeGuarding = FNode.EnableNodeGuarding;
    FGeneral.GuardTime = QString::number(FNode.GuardTime);
    FGeneral.LifeTimeFactor = QString::number(FNode.LifeTimeFactor);
    FEnabling.NodeGuarding = ApplyCtrlSpec(FNode.CtrlNGEnable, true);
    FEnabling.GuardTime = ApplyCtrlSpec(FNode.CtrlNGGuardTime, true);
    FEnabling.LifeTimeFactor = ApplyCtrlSpec(FNode.CtrlNGLifeTime, true);
}

void TCanConfigEditor::LoadHeartbeat()
{
    const bool producer = DeviceHas(0x1017);
    FGeneral.HeartbeatGeneration = producer && FNode.EnableHeartbeatGeneration;
    FEnabling.HeartbeatGeneration = producer && ApplyCtrlSpec(FNode.CtrlHBEnable, true);
    if (FGeneral.HeartbeatGeneration) {
        FGeneral.ProducerTime = QString::number(FNode.HeartbeatProducerTime);
        FEnabling.ProducerTime = ApplyCtrlSpec(FNode.CtrlHBProducerTime, true);
    }
    FEnabling.Consumers = DeviceHas(0x1016);
    // The node numbers its consumers from 1, the rows count from 0: consumer 1 is row 0. Rows are
    // made even when the device lacks 0x1016, but then unticked.
    for (int n = 1; n <= FNode.HeartbeatConsumerQty(); ++n)
        FGeneral.Consumers.push_back({FEnabling.Consumers && FNode.GetHeartbeatConsumerEnabled(n),
                                      FNode.GetHeartbeatConsumerNodeId(n), FNode.GetHeartbeatConsumerTime(n)});
}

// Compares with the stored ids of the other CANopen nodes on the port; an empty text means the id
// is free.
QString TCanConfigEditor::NodeIdWarning(int nodeId) const
{
    for (const TNetRemoteCan *other : OtherNodes(FNode))
        if (other->NodeId == nodeId)
            return Format(_("Node ID %d is already used by %s on this network."), {nodeId, other->Name});
    return QString();
}

QString TCanConfigEditor::LeaveNodeId(const QString &text) const
{
    // A bad entry falls back to the stored id: "200" gives the node's own number again. 0 passes
    // here but is refused by Check.
    return ReadsWithin(text, 0, MaxNodeId) ? text : QString::number(FNode.NodeId);
}

void TCanConfigEditor::SetHeartbeatGeneration(bool on)
{
    FGeneral.HeartbeatGeneration = on;
    FEnabling.ProducerTime = on;
    // The time is reset along with the tick, so a leftover text can neither fail Check nor be
    // stored.
    if (!on)
        FGeneral.ProducerTime = QStringLiteral("0");
}

int TCanConfigEditor::PdoCount(int direction) const
{
    return direction == 0 ? FPdos->CountReceive() : FPdos->CountSend();
}

// The reference points into FPdos, so it must not be kept across Load or Default, which replace
// that collection. The position has to be below PdoCount for the direction.
TPDO &TCanConfigEditor::Pdo(int direction, int pdo) const
{
    return direction == 0 ? *FPdos->GetReceivePDO(pdo) : *FPdos->GetSendPDO(pdo);
}

// Returns the state the box should show, which may differ from the one asked for.
bool TCanConfigEditor::Tick(int direction, int pdo, bool ticked)
{
    TPDO &edited = Pdo(direction, pdo);
    const TPDOCollection &stored = *FNode.PDOCollection();
    // Looked up by index and not by position, since after Default the edited list may be ordered
    // differently from the node's.
    const TPDO *own = direction == 0 ? stored.FindReceivePDO(edited.Index) : stored.FindSendPDO(edited.Index);
    if (own && !own->AllowMark)
        return edited.Enabled;
    // A PDO without mapped objects cannot be enabled; DeleteMappings keeps the same rule by
    // disabling a PDO it empties.
    if (ticked && edited.GetCount() == 0)
        return false;
    // Only a real change counts as a modification, so ticking to the same state does not make Save
    // replace the PDOs.
    if (edited.Enabled != ticked) {
        edited.Enabled = ticked;
        FModifiedPdo = true;
    }
    return ticked;
}

// Sums the lengths of the mapped objects: two of 16 bits and one of 8 make 40.
int TCanConfigEditor::MappedBits(int direction, int pdo) const
{
    const TPDO &edited = Pdo(direction, pdo);
    int bits = 0;
    for (int k = 0; k < edited.GetCount(); ++k)
        bits += edited.GetItem(k)->BitLength;
    return bits;
}

bool TCanConfigEditor::CanAddMapping(int direction, int pdo) const
{
    // True while fewer than 64 bits are taken: 56 still allows another object, 64 does not.
    return !FReadOnly && MappedBits(direction, pdo) < MaxPdoBits && Pdo(direction, pdo).AllowChangeMapping;
}

void TCanConfigEditor::AddMapping(int direction, int pdo, const TPDOMapping &object)
{
    TPDOMapping *mapping =
        Pdo(direction, pdo).AddPdoMapping(object.Name, object.Index, object.BitLength, std::max(object.SubIndex, 0));
    mapping->AccessType = object.AccessType;
    mapping->DataType = object.DataType;
    mapping->DefaultValue = object.DefaultValue;
    mapping->HasDefaultValue = object.HasDefaultValue;
    FModifiedPdo = true;
}

bool TCanConfigEditor::CanDeleteMapping(int direction, int pdo) const
{
    return !FReadOnly && Pdo(direction, pdo).AllowChangeMapping;
}

void TCanConfigEditor::DeleteMappings(int direction, std::vector<std::pair<int, int>> selected)
{
    // From the last, so the positions still to delete stay valid.
    std::sort(selected.rbegin(), selected.rend());
    // Sorting has put duplicates side by side. One left in would delete the mapping that has just
    // moved up into the freed position. Selecting (0, 1), (0, 3), (0, 1) thus deletes 3, then 1.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (const auto &[pdo, mapping] : selected) {
        TPDO &edited = Pdo(direction, pdo);
        // Checked for each entry because the selection may span several PDOs, some of them with a
        // fixed mapping.
        if (!CanDeleteMapping(direction, pdo) || mapping < 0 || mapping >= edited.GetCount())
            continue;
        edited.DeleteMapping(mapping);
        if (edited.GetCount() == 0)
            edited.Enabled = false;
        FModifiedPdo = true;
    }
}

bool TCanConfigEditor::Default(int direction)
{
    if (FReadOnly)
        return false;
    // With nothing configured in this direction there is nothing to lose, so no question is asked.
    if (PdoCount(direction) > 0) {
        const QString question = direction == 0 ? _("Actual configured receive PDOs will be deleted. Confirm?")
                                                : _("Actual configured transmit PDOs will be deleted. Confirm?");
        if (TranslatedMessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrNo)
            return false;
    }
    // The new collection is complete before the assignment frees the old one it is copied from.
    // The other direction keeps its edits.
    FPdos = WithDirection(*FPdos, *FEds->PDOCollection(), direction);
    FModifiedPdo = true;
    return true;
}

void TCanConfigEditor::SetPdoParameters(int direction, int pdo, int inhibitTime, int transmissionType,
                                        int numberOfSyncs, int eventTime)
{
    TPDO &edited = Pdo(direction, pdo);
    edited.InhibitTime = inhibitTime;
    edited.TransmissionType = transmissionType;
    edited.NumberOfSyncs = numberOfSyncs;
    edited.EventTime = eventTime;
    FModifiedPdo = true;
}

// Builds the list from the page as it stands, before anything is stored, so the dialog can show
// the effect of an edit. The caller owns the result, and the order of the calls is the order in
// which the objects are offered to the list.
std::unique_ptr<TSDOCollection> TCanConfigEditor::ConfigSdos() const
{
    auto list = std::make_unique<TSDOCollection>();
    const TSDOCollection &eds = *FEds->SDOCollection();
    const bool guarding = FGeneral.NodeGuarding;
    FNode.CreateConfigSdo1005(*list, FGeneral.SyncProducer, eds);
    TNetRemoteCan::CreateConfigSdo100C(*list, guarding, eds, NumberOrZero(FGeneral.GuardTime));
    TNetRemoteCan::CreateConfigSdo100D(*list, guarding, eds, NumberOrZero(FGeneral.LifeTimeFactor));
    FNode.CreateConfigSdo1014(*list, FGeneral.Emergency, eds, FGeneral.EmergencyCobId);
    for (size_t n = 0; n < FGeneral.Consumers.size(); ++n) {
        const TCanConsumerRow &row = FGeneral.Consumers[n];
        // The node id goes in whether the entry is enabled or not, as the
        // stored list has it.
        TNetRemoteCan::CreateConfigSdo1016(*list, int(n) + 1, eds, row.Enabled ? row.Time : 0, row.NodeId);
    }
    TNetRemoteCan::CreateConfigSdo1017(*list, FGeneral.HeartbeatGeneration, eds, NumberOrZero(FGeneral.ProducerTime));
    return list;
}

std::unique_ptr<TSDOCollection> TCanConfigEditor::CommSdos() const
{
    // Uses the edited PDOs and the typed node id, not the node's stored ones.
    return TNetRemoteCan::CreateCommSdosFromPDOs(*FPdos, *FEds->SDOCollection(), NumberOrZero(FGeneral.NodeId));
}

QString TCanConfigEditor::ValueText(const TSDO &sdo)
{
    // One hex digit stands for four bits, so a 16-bit object gets 4 digits. An object without
    // default gives an empty text, which StoreSdos reads back as having none.
    return sdo.HasDefaultValue ? CanText::Value(sdo.DefaultValue, sdo.BitLength() / 4) : QString();
}

QStringList TCanConfigEditor::RowTexts(const TSDO &sdo, int line)
{
    return {QString::number(line), CanText::Address(sdo.Index, sdo.SubIndex), sdo.Name,
            ValueText(sdo),        QString::number(sdo.BitLength()),          ElementaryTypeToName(sdo.DataType),
            sdo.AccessType};
}

void TCanConfigEditor::AddUserSdo(const TSDO &sdo)
{
    FUserSdos.push_back({sdo, ValueText(sdo)});
    FModifiedSdo = true;
}

bool TCanConfigEditor::DeleteUserSdos(std::vector<int> rows)
{
    // An empty selection returns before the question is asked.
    if (rows.empty() || TranslatedMessageDlg(_("Confirm to delete selected item(s)?"), TMsgDlgType::mtConfirmation,
                                             mbYes | mbNo) == TModalResult::mrNo)
        return false;
    // Erasing from the highest row down leaves the lower positions valid, and the duplicates are
    // dropped so that no following row is erased by mistake.
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (row >= 0 && row < int(FUserSdos.size()))
            FUserSdos.erase(FUserSdos.begin() + row);
    FModifiedSdo = true;
    return true;
}

int TCanConfigEditor::MoveUserSdo(int row, int step)
{
    // A step past the end is clamped: in a list of three, row 2 with step 1 has target 2, so
    // nothing moves and the list is not marked as modified.
    const int target = std::clamp(row + step, 0, int(FUserSdos.size()) - 1);
    if (row < 0 || row >= int(FUserSdos.size()) || target == row)
        return row;
    std::swap(FUserSdos[size_t(row)], FUserSdos[size_t(target)]);
    FModifiedSdo = true;
    return target;
}

bool TCanConfigEditor::EditUserValue(int row, const QString &text)
{
    qint64 value = 0;
    // An unreadable value leaves the row as it was.
    if (!CanText::ParseValue(text, value))
        return false;
    // The row must exist: at() throws for a position outside the list.
    TCanUserSdoRow &edited = FUserSdos.at(size_t(row));
    const int size = ElementaryTypeSize(NameToElementaryType(ElementaryTypeToName(edited.Sdo.DataType)));
    // Two hex digits per byte, so a 2-byte type is written with 4. A type without a size gives an
    // empty text, hence no default value once stored.
    edited.Value = size > 0 ? CanText::Value(value, 2 * size) : QString();
    FModifiedSdo = true;
    return true;
}

int TCanConfigEditor::TickedPdos(int direction) const
{
    return EnabledPdos(*FPdos, direction);
}

// Returns the first reason for refusal, or an empty text when the settings can be stored. The
// texts must pass here before StoreGeneral converts them, because it does not test the conversion.
QString TCanConfigEditor::Check() const
{
    if (!ReadsWithin(FGeneral.NodeId, 1, MaxNodeId))
        return _("Device nodeId must be between 1 and 127");
    if (!ReadsWithin(FGeneral.GuardTime, 0, MaxMilliseconds))
        return _("Guard Time must be between 0 and 32767 ms");
    if (!ReadsWithin(FGeneral.LifeTimeFactor, 0, MaxMilliseconds))
        return _("Lifetime Factor must be between 0 and 32767 ms");
    if (!ReadsWithin(FGeneral.ProducerTime, 0, MaxMilliseconds))
        return _("Heartbeat Producer Time must be between 0 and 32767 ms");
    const std::vector<const TNetRemoteCan *> others = OtherNodes(FNode);
    // Only the other nodes' stored flags are searched, so the node may keep its own sync role.
    if (FGeneral.SyncProducer &&
        std::any_of(others.begin(), others.end(), [](const TNetRemoteCan *other) { return other->EnableSyncProducer; }))
        return _("Only one device in the network can be assigned to produce sync.");
    return CheckPdoCounts();
}

QString TCanConfigEditor::CheckPdoCounts() const
{
    if (TickedPdos(0) > MaxPdosOfNode)
        return _("A maximum of 4 RPDOs can be enabled");
    if (TickedPdos(1) > MaxPdosOfNode)
        return _("A maximum of 4 TPDOs can be enabled");
    // This node counts with its edited ticks, the others with their stored PDOs: 3 ticked here and
    // 62 elsewhere make 65, which is refused.
    int receive = TickedPdos(0);
    int transmit = TickedPdos(1);
    for (const TNetRemoteCan *other : OtherNodes(FNode)) {
        receive += EnabledPdos(*other->PDOCollection(), 0);
        transmit += EnabledPdos(*other->PDOCollection(), 1);
    }
    const bool receiveOver = receive > MaxPdosOfNetwork;
    const bool transmitOver = transmit > MaxPdosOfNetwork;
    // Tested first, as either of the single messages would hide the other excess.
    if (receiveOver && transmitOver)
        return _("A maximum of 64 RPDOs and 64 TPDOs can be enabled for the network");
    if (receiveOver)
        return _("A maximum of 64 RPDOs can be enabled for the network");
    if (transmitOver)
        return _("A maximum of 64 TPDOs can be enabled for the network");
    return QString();
}

bool TCanConfigEditor::ReplacePDOs()
{
    // Untouched PDOs are left alone, and true lets Save go on.
    if (!FModifiedPdo)
        return true;
    const ICanRemoteIO *io = FNode.RemoteIO();
    // Without a remote IO there are no variables to relate, and ReplacePDOs gets a null pointer.
    // The relations are owned here and last until the call has returned.
    const std::unique_ptr<TRelationPDOVariables> relations = io ? FNode.GetRelationPDOVariables(*io) : nullptr;
    try {
        // The node receives a clone, so after a refusal the editor still has its own PDOs to go on
        // with.
        FNode.ReplacePDOs(FPdos->Clone(), relations.get());
    } catch (const K7Exception &refusal) {
        Dialogs().ShowMessage(refusal.Message());
        return false;
    }
    return true;
}

void TCanConfigEditor::StoreGeneral()
{
    // Check has already proved that this text and the three times below are numbers in range.
    FNode.NodeId = FGeneral.NodeId.toInt();
    FNode.Mandatory = !FGeneral.Optional;
    FNode.EnableSyncProducer = FGeneral.SyncProducer;
    FNode.EnableNodeGuarding = FGeneral.NodeGuarding;
    FNode.GuardTime = FGeneral.GuardTime.toInt();
    FNode.LifeTimeFactor = FGeneral.LifeTimeFactor.toInt();
    FNode.EnableEmergency = FGeneral.Emergency;
    FNode.EmergencyCobId = FGeneral.EmergencyCobId;
    FNode.EnableHeartbeatGeneration = FGeneral.HeartbeatGeneration;
    FNode.HeartbeatProducerTime = FGeneral.ProducerTime.toInt();
    for (size_t n = 0; n < FGeneral.Consumers.size(); ++n) {
        const TCanConsumerRow &row = FGeneral.Consumers[n];
        FNode.SetHeartbeatConsumerEnabled(int(n) + 1, row.Enabled);
        FNode.SetHeartbeatConsumerNodeId(int(n) + 1, row.NodeId);
        FNode.SetHeartbeatConsumerTime(int(n) + 1, row.Time);
    }
}

void TCanConfigEditor::StoreSdos()
{
    const TSDOCollection &eds = *FEds->SDOCollection();
    // Both lists are made anew from the node itself, so ReplacePDOs and StoreGeneral must have run
    // before; otherwise they would describe the old settings.
    FNode.CreateConfigSdos(eds);
    FNode.CreateCommSdos(eds, FNode.NodeId);
    // The node's user list stays as it is unless a row was added, deleted, moved or edited.
    if (!FModifiedSdo)
        return;
    auto user = std::make_unique<TSDOCollection>();
    for (const TCanUserSdoRow &row : FUserSdos) {
        TSDO &sdo = *user->Add();
        sdo = row.Sdo;
        // The text decides: an empty one stores the SDO without a default value.
        sdo.HasDefaultValue = !row.Value.isEmpty();
        qint64 value = 0;
        sdo.DefaultValue =
            row.Value.startsWith(QLatin1String("16#")) && CanText::ParseValue(row.Value, value) ? value : 0;
    }
    FNode.SetSdosUser(std::move(user));
}

// Returns true only when the settings have been stored; a refused check or PDO replacement shows
// its reason and returns false.
bool TCanConfigEditor::Save()
{
    if (FReadOnly)
        return false;
    if (const QString refusal = Check(); !refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        return false;
    }
    // The PDOs go first: when their variables do not fit, nothing changed.
    if (!ReplacePDOs())
        return false;
    StoreGeneral();
    StoreSdos();
    // Marked on each successful save, even when neither modified flag is set, because the general
    // settings have no flag of their own.
    FController.AccessPath()->SetModified(true);
    return true;
}
