/*
 * Turns what a user picks (a scope, an instance and a variable name) into an address in the
 * controller, and queues forces and writes for it. MountScopes and MountInstances build the
 * choices, whose POU and index go into the query for GetVariableAddress. The address it finds is
 * then given to ForceVariable or SetVariableValue, which add it to the session's lists. Addresses
 * of POU variables come from the last build, so they hold only for the program that build placed.
 */
#include "comm/online/VariableAddress.h"

#include "build/result/BuildResult.h"
#include "comm/online/OnlineSession.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/VariablesToWrite.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "model/iec/ValueEncoding.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

// Where the controller's last build placed its instances; none before it.
const TPouInstancesInfo &Instances(const TController &controller)
{
    // A static empty object, so that a reference can be returned even before the first build.
    static const TPouInstancesInfo none;
    return controller.LastBuild() ? controller.LastBuild()->Instances() : none;
}

// A request for a controller without an online session would be dropped:
// only the supervision of an online controller takes forces and values.
QString Offline(const TController &controller, const QString &text)
{
    return Format(text, {controller.Name()});
}

// Always returns false, so a caller can set the message and leave in one statement.
bool Fail(QString &message, const QString &text)
{
    message = text;
    return false;
}

// The reference and its address as the instance at that data-block address
// sees them.
bool FindInInstance(const TPOU &pou, const TPouInstanceInfo *instance, const QString &name, TVariableAddress &result,
                    QString &message)
{
    // Only a missing instance fails here. An unknown name still returns true with a null
    // Reference, which GetVariableAddress reports once for all its scopes.
    if (!instance)
        return Fail(message, _("Pou instance not found."));
    result.Reference = pou.FindVariable(name);
    if (result.Reference)
        result.Address = quint16(TDataBlockLayout(pou, instance->dbAddress).AddressOf(*result.Reference));
    return true;
}

} // namespace

QList<TScopeEntry> MountScopes(const TController &controller)
{
    // The null POU of this first entry is what GetVariableAddress takes as the global scope.
    QList<TScopeEntry> entries{{_("Global Scope"), nullptr}};
    const TApp *app = controller.App();
    const std::pair<TPOUKind, QString> groups[] = {
        {kinProgram, _("Program: ")}, {kinFunction, _("Function: ")}, {kinFunctionBlock, _("Function Block: ")}};
    // One walk over the POUs for each kind groups the list: with a function block FB1 stored
    // before a program Main, Main is still listed first. Without an app only the global entry
    // remains.
    for (const auto &[kind, prefix] : groups)
        for (int i = 0; app && i < app->GetPOUCount(); ++i)
            if (TPOU *pou = app->GetItem(i); pou->Kind() == kind)
                entries.append({prefix + pou->Name(), pou});
    return entries;
}

QList<TInstanceEntry> MountInstances(const TController &controller, const TPOU *pou)
{
    QList<TInstanceEntry> entries;
    // A program needs no choice of instance, so its list stays empty.
    if (!pou || pou->Kind() == kinProgram)
        return entries;
    if (pou->Kind() == kinFunction) {
        // The -1 is never looked up: GetVariableAddress ignores the index for functions and
        // rejects a negative one only for function blocks.
        entries.append({_("Scan Instance"), -1});
        return entries;
    }
    QStringList lines;
    QList<const TIECFunctionBlockInstance *> instances;
    controller.App()->GetAllFBInstances(lines, instances, pou->Name());
    const TBuildResult *build = controller.LastBuild();
    // Texts and instances are paired by position, and the shorter list sets the end. Without a
    // build the index is 0, which passes the test for a selected instance, though there is no
    // build to find it in.
    for (int i = 0; i < lines.size() && i < instances.size(); ++i)
        entries.append({lines[i], build ? build->FatIndex(instances[i]) : 0});
    return entries;
}

// Fills the result step by step and returns false with a message at the first thing missing. On
// failure the result may be partly filled, so it should be used only after true.
bool GetVariableAddress(const TVariableQuery &query, TVariableAddress &result, QString &message)
{
    result = TVariableAddress();
    result.VarName = query.VarName;
    message.clear();
    // The lookup uses the upper-case copy while the result keeps the name as typed: "start1" is
    // searched as "START1".
    const QString name = query.VarName.toUpper();
    if (name.isEmpty())
        return Fail(message, _("Inform variable to force"));
    if (!query.Controller)
        return Fail(message, _("Select a controller"));
    result.Controller = query.Controller;
    TPOU *pou = query.Pou;
    if (!pou) {
        result.Location = QStringLiteral("GlobalDataBlock");
        result.Reference = query.Controller->GlobalDB()->FindVariable(name);
        if (result.Reference)
            result.Address = quint16(result.Reference->IOAddress());
    } else if (pou->Kind() == kinFunction) {
        result.Location = _("Non-preemptive");
        // Functions are looked up with a null instance, as they have no function block instance to
        // tell them apart.
        if (!FindInInstance(*pou, Instances(*query.Controller).Find(pou, nullptr), name, result, message))
            return false;
    } else if (pou->Kind() == kinFunctionBlock) {
        if (query.FatIndex < 0)
            return Fail(message, _("Select an instance"));
        result.Location = query.InstanceText;
        result.FatIndex = query.FatIndex;
        if (!FindInInstance(*pou, Instances(*query.Controller).Find(pou, query.FatIndex), name, result, message))
            return false;
    } else {
        result.Location = _("Program") + QLatin1Char(' ') + pou->Name();
        // A program the last build did not place (added since) has no
        // variables in the controller: its unplaced addresses name bytes
        // of others.
        const TBuildResult *build = query.Controller->LastBuild();
        if (!build || build->Instances().DataBlocksOf(pou).empty())
            return Fail(message, _("Pou instance not found."));
        result.Reference = pou->FindVariable(name);
        if (result.Reference)
            result.Address = quint16(LastPlacedDataBlock(build, *pou).AddressOf(*result.Reference));
    }
    // The common check for every scope: the branches above leave Reference null when the name is
    // not found.
    if (!result.Reference)
        return Fail(message, _("Unknown variable"));
    result.Pou = pou;
    return true;
}

// Returns an empty string once the force is queued, otherwise the text to show. The session is
// tested last, so a variable that can't be forced is refused for that reason even when offline.
QString ForceVariable(TOnlineSession *session, const TVariableAddress &variable, TForceStatus status)
{
    if (!variable.Controller || !variable.Reference)
        return _("Unknown variable");
    // Forcing sets bits 0 and 6 of the first byte: only a BOOL holds its
    // value there.
    if (variable.Reference->VarType() != ivtSingle || variable.Reference->ElementaryDataType() != edtBool)
        return _("Only BOOL variables can be forced");
    // In 32 bits: an area that ends at the top of the address space must
    // not wrap around and let its variables through.
    const TMemoryArea &system = variable.Controller->GlobalDB()->SystemArea;
    const qint64 first = system.Address;
    const qint64 end = first + system.GetSize();
    // The end is exclusive. With an area at 65000 of 536 bytes, end is 65536 and address 65100 is
    // refused; in 16 bits the end would be 0 and the test would let it pass.
    if (variable.Address >= first && variable.Address < end)
        return _("System variables can't be forced");
    if (!session)
        return Offline(*variable.Controller, _("%s is offline: go online or simulate it to force its variables."));
    session->ForcedTags()->Add(variable.VarName, variable.Reference, variable.Address, variable.Location, status,
                               variable.Pou, variable.FatIndex);
    return QString();
}

// An empty string means there is nothing to report, not that a value was queued: a constant or an
// unresolved variable also returns it.
QString SetVariableValue(TOnlineSession *session, const TVariableAddress &variable, const QString &value)
{
    if (!variable.Controller || !variable.Reference || variable.Reference->Attribute() == atbConstant)
        return QString();
    try {
        // Encoding comes before the session test, so a value that can't be encoded is reported as
        // such even when the controller is offline.
        const QByteArray bytes = EncodeValueToWrite(value, *variable.Reference);
        if (!session)
            return Offline(*variable.Controller, _("%s is offline: go online or simulate it to set its variables."));
        session->VariablesToWrite()->Add(variable.VarName, variable.Reference, variable.Address, variable.Location,
                                         bytes, variable.Pou, variable.FatIndex);
    } catch (const K7Exception &error) {
        return error.Message();
    }
    return QString();
}
