/*
 * Keeps a controller's POUs and user data types, together with the name index and the modified
 * flag that must follow every change to them. The application owns its POUs but holds data types
 * as plain pointers. Look-ups by name go through the index, which is rebuilt on demand, while
 * adding and freeing a POU update it directly. Work on function-block instances, references and
 * constants is handed to each POU in turn.
 */
#include "model/app/App.h"

#include "model/iec/IECDataType.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"
#include "model/pou/POUFactory.h"
#include "model/services/NewGuid.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <algorithm>

TApp::TApp(IControllerHost *controller) : FController(controller)
{
}

TApp::~TApp()
{
    // The application goes with its controller: nothing outside is told.
    while (!FPOUs.empty())
        Free(std::prev(FPOUs.end()));
}

void TApp::SetModified(bool value)
{
    // Clearing the flag concerns the application alone; the controller's project stays unsaved if
    // it was.
    FModified = value;
    if (value)
        FController->SetProjectUnsaved();
}

void TApp::AddDataType(TIECDataType *type)
{
    FDataTypes.push_back(type);
    SetModified(true);
}

void TApp::RemoveDataType(const TIECDataType *type)
{
    const auto found = std::find(FDataTypes.begin(), FDataTypes.end(), type);
    if (found == FDataTypes.end())
        return;
    FDataTypes.erase(found);
    // A type without an entry name has no stored document, so there is nothing to delete at the
    // next save.
    if (!type->SerializedFileName().isEmpty())
        FController->DeleteEntryAtNextSave(type->SerializedFileName());
    SetModified(true);
}

TPOU *TApp::GetItem(int index) const
{
    return index >= 0 && index < GetPOUCount() ? FPOUs[size_t(index)].get() : nullptr;
}

const TPouNames &TApp::Names() const
{
    // FNames is mutable so that this const look-up can rebuild it; code that reads FNames directly
    // must call this first.
    if (FNames.Stale())
        FNames.Rebuild(FPOUs);
    return FNames;
}

TPOU *TApp::GetPOU(const QString &name) const
{
    // Several POUs may bear the same name; this returns the first, and the overload with a kind
    // tells them apart.
    const QList<TPOU *> bearers = Names().Find(name);
    return bearers.isEmpty() ? nullptr : bearers.first();
}

TPOU *TApp::Find(const QString &name, TPOUKind kind) const
{
    for (TPOU *pou : Names().Find(name))
        if (pou->Kind() == kind)
            return pou;
    return nullptr;
}

QString TApp::GetNextFreeName(TPOUKind kind) const
{
    QString base;
    switch (kind) {
    case kinFunction:
        base = _("Function");
        break;
    case kinFunctionBlock:
        base = _("FunctionBlock");
        break;
    case kinProgram:
        base = _("Program");
        break;
    case kinApplication:
        base = QStringLiteral("Application");
        break;
    default:
        base = QStringLiteral("POU");
    }
    // Called only for its side effect: it refreshes a stale index before NextFree reads FNames.
    Names();
    return FNames.NextFree(base);
}

TPOU *TApp::AddPOU(TPOUKind kind, TPOULanguage, bool loading)
{
    // Chosen before the new POU joins the list, so the POU cannot compete with itself for the
    // name.
    const QString name = GetNextFreeName(kind);
    FPOUs.push_back(CreatePOU(kind, FController, ownUser));
    TPOU *pou = FPOUs.back().get();
    pou->SetGuid(NewGuidText());
    pou->SetName(name);
    FNames.Added(pou);
    // Attached after the first SetName, which Added has already covered; from here on the index
    // hears of renames through the observer.
    pou->SetNameObserver(&FNames);
    if (TAvailableBlock *block = pou->Block()) {
        block->Name = name;
        block->LocationName = FName;
        RefreshLibraryWindowOf(FController);
    }
    // A new function returns its value through an output parameter bearing its own name. When
    // loading, none is added, because the POU is read from its document right afterwards.
    if (!loading && kind == kinFunction) {
        TParameterDeclaration result;
        result.Name = name;
        result.Direction = dirOut;
        result.Attribute = atbNone;
        pou->Parameters()->Add(result);
        // The library block was created before this parameter, so its parameters are converted
        // again to include it.
        if (pou->Block())
            pou->Block()->ConvertIECParameter(*pou->Parameters());
    }
    SetModified(true);
    return pou;
}

void TApp::DeletePOU(TPOU *pou)
{
    // A pointer that is not in this application's list is ignored, and nobody is told to forget
    // it.
    const auto at = std::find_if(FPOUs.begin(), FPOUs.end(), [pou](const auto &item) { return item.get() == pou; });
    if (at == FPOUs.end())
        return;
    // The online windows and the supervision thread may hold its variables
    // and the POU itself.
    pou->ForgetVariables();
    if (FController)
        FController->ForgetPou(pou);
    if (LogManager())
        LogManager()->ForgetPou(pou);
    Free(at);
}

void TApp::Free(std::vector<std::unique_ptr<TPOU>>::iterator at)
{
    // Out of the list before it is freed: its destructor may look at the
    // application.
    auto owned = std::move(*at);
    FPOUs.erase(at);
    // The index and the observer are released while the POU still exists, so neither is left with
    // a pointer to a freed object.
    FNames.Removed(owned.get());
    owned->SetNameObserver(nullptr);
    owned.reset();
    SetModified(true);
}

void TApp::UpdateFBInstances()
{
    // The first program that reports failure ends the loop: the reindexing goes over all POUs, so
    // the remaining programs are not asked.
    for (const auto &pou : FPOUs)
        if (pou->Kind() == kinProgram && !pou->UpdateFBInstances()) {
            ReindexSystemFBInstances();
            return;
        }
}

void TApp::ReindexSystemFBInstances()
{
    if (CloseProjectTabs)
        CloseProjectTabs();
    // The library's indexes are reset before the loop, so each POU is reindexed against blocks
    // that start afresh.
    if (AvailableBlocks())
        AvailableBlocks()->ResetIndexes();
    for (const auto &pou : FPOUs)
        pou->ReindexSystemFBInstances();
}

void TApp::GetAllFBInstances(QStringList &lines, QList<const TIECFunctionBlockInstance *> &instances,
                             const QString &fbType) const
{
    for (const auto &pou : FPOUs) {
        if (pou->Kind() != kinProgram || !pou->FBInstances())
            continue;
        for (int i = 0; i < pou->FBInstances()->Count(); ++i) {
            const TIECFunctionBlockInstance *instance = pou->FBInstances()->GetItem(i);
            if (instance->FBType != fbType)
                continue;
            // Both lists grow together, so a line and its instance share the same position as long
            // as the caller passes lists of equal length. Nothing is cleared first.
            lines << pou->Name() + QLatin1Char('.') + instance->Name();
            instances << instance;
        }
    }
}

bool TApp::ExistsUsedBlock(const QString &blockName) const
{
    for (const auto &pou : FPOUs)
        if (pou->ExistsUsedBlock(blockName))
            return true;
    return false;
}

void TApp::RemadeFBGuid(TPOU *functionBlock)
{
    // The new GUID is set before the loop because the other POUs receive the block itself and not
    // its old GUID. Functions are skipped.
    functionBlock->SetGuid(NewGuidText());
    functionBlock->SetInitialGuid(functionBlock->Guid());
    for (const auto &pou : FPOUs)
        if (pou->Kind() == kinProgram || pou->Kind() == kinFunctionBlock)
            pou->RemadeFBGuid(functionBlock);
}

void TApp::ClearReferences(const TAvailableBlock *block)
{
    for (const auto &pou : FPOUs)
        pou->ClearReferences(block);
}

void TApp::AdjustHexaConstantFormat()
{
    for (const auto &pou : FPOUs)
        pou->AdjustHexaConstantFormat();
}
