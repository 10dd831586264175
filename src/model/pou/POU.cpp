/*
 * Owns the declaration lists of one program unit and walks them for renames, type changes, name
 * look-ups and instance numbering. The kind given to the constructor decides which lists exist, so
 * the methods test a list before they use it. A name is looked up in the unit's own lists first
 * and then, where the kind allows it, in the controller's global data block. Changes are passed on
 * through modified flags, through a refresh of the editor page if it is the active one, and, for
 * functions and function blocks, through the entry in the available blocks, which
 * UpdateAvailableBlock brings up to date.
 */
#include "model/pou/POU.h"

#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/GlobalLookup.h"
#include "model/iec/Literals.h"
#include "model/iec/MemberTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/SystemInstanceNumbers.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QStringBuilder>
#include <algorithm>

TPOU::TPOU(TPOUKind kind, IControllerHost *controller, TPOUOwner owner)
    : FKind(kind), FOwner(owner), FController(controller)
{
    FLocalVariables = std::make_unique<TIECVariables>();
    if (kind == kinApplication)
        FGlobalVariables = std::make_unique<TIECVariables>();
    if (kind == kinFunctionBlock || kind == kinProgram)
        FFBInstances = std::make_unique<TIECFunctionBlockInstances>();
    if (kind == kinFunction || kind == kinFunctionBlock) {
        FParameters = std::make_unique<TIECParameters>();
        // The entry is added before the library window is refreshed, so that the window can show
        // it. It has neither name nor parameters until UpdateAvailableBlock fills them in.
        CreateOwnBlock();
        RefreshLibraryWindowOf(FController);
    }
}

TPOU::~TPOU()
{
    // The block list may not exist, and the entry may already have been taken out of it, so FBlock
    // is looked up by its address and deleted only while it is still listed.
    TAvailableBlocks *blocks = AvailableBlocks();
    if (FBlock && blocks) {
        const int index = blocks->Find(FBlock);
        if (index >= 0) {
            blocks->Delete(index);
            RefreshLibraryWindowOf(FController);
        }
    }
}

// Without a block list FBlock stays nullptr, and UpdateAvailableBlock then does nothing.
void TPOU::CreateOwnBlock()
{
    TAvailableBlocks *blocks = AvailableBlocks();
    if (!blocks)
        return;
    TBlockDeclaration d;
    d.Kind = FKind == kinFunction ? bkFunction : bkFunctionBlock;
    d.MaximumId = -1;
    d.Maximum = -1;
    d.Owner = loUser;
    d.AutoEnable = laeAuto;
    d.HasENOVariable = false;
    d.ConstantBytes = 4;
    d.AcceptConstant = false;
    d.Scope = scApplication;
    FBlock = blocks->Add(d);
}

std::array<TIECReferences *, 5> TPOU::Collections() const
{
    return {FLocalVariables.get(), FGlobalVariables.get(), FExternalVariables.get(), FFBInstances.get(),
            FParameters.get()};
}

void TPOU::SetName(const QString &name)
{
    // Setting the same name again leaves the collections' modified flags alone and does not call
    // the observer.
    if (name == FName)
        return;
    for (TIECReferences *collection : Collections())
        if (collection)
            collection->SetModified();
    StoreName(name);
}

void TPOU::StoreName(const QString &name)
{
    // Copied first because the observer is told after the change: Name() already gives the new
    // name by then, and the old one is available only through this argument.
    const QString oldName = FName;
    FName = name;
    if (FNameObserver)
        FNameObserver->PouRenamed(this, oldName);
}

void TPOU::FollowControllerRename(const QString &oldName, const QString &newName)
{
    // The entry is compared before FFileName is overwritten, so an entry the rename does not touch
    // leaves the modified flag as it was. StoreModified sets the flag of this unit alone, while
    // SetModified would mark the project unsaved as well.
    const QString entry = TArchive::RenamedControllerEntry(FFileName, oldName, newName);
    // The document names its variables' and code's entries: written again.
    if (entry != FFileName)
        StoreModified(true);
    FFileName = entry;
    for (TIECReferences *collection : Collections())
        if (collection)
            collection->SetSerializedFileName(
                TArchive::RenamedControllerEntry(collection->SerializedFileName(), oldName, newName));
}

namespace {

// Gives the new name to every item of exactly the old name; true when any.
bool RenameIn(TIECReferences *collection, const QString &oldName, const QString &newName)
{
    bool renamed = false;
    // A list the kind does not have comes in as nullptr and ends the loop at once, giving false.
    // The loop does not stop at the first match, so duplicates of the name are all renamed.
    for (int i = 0; collection && i < collection->Count(); ++i) {
        TIECReference *item = collection->GetItem(i);
        if (item->Name() == oldName) {
            item->SetName(newName);
            renamed = true;
        }
    }
    return renamed;
}

} // namespace

void TPOU::RenameVariable(const QString &oldName, const QString &newName)
{
    // Each list is handled separately so that only a page whose list really changed is redrawn.
    if (RenameIn(FLocalVariables.get(), oldName, newName))
        RefreshPage(TPouVariablesPage::LocalVariables);
    if (RenameIn(FParameters.get(), oldName, newName))
        RefreshPage(TPouVariablesPage::Parameters);
}

void TPOU::RefreshPage(TPouVariablesPage page) const
{
    // A page that is not in front is left alone; without an open form there is nothing to refresh.
    if (FForm && FForm->IsPageActive(page))
        FForm->ShowVariables(page);
}

void TPOU::AddVisibleVariable(TTag *tag)
{
    // Several operands in view can share one tag; it is listed once, at the place where it was
    // first added.
    if (std::find(FVisibleVariables.begin(), FVisibleVariables.end(), tag) == FVisibleVariables.end())
        FVisibleVariables.push_back(tag);
}

QString TPOU::CompiledFileName(QLatin1StringView extension) const
{
    return FController->CompiledFileName(FName, extension);
}

TIECReference *TPOU::FindLocalVariable(const QString &name) const
{
    return FLocalVariables ? FLocalVariables->FindVariable(name) : nullptr;
}

TIECReference *TPOU::FindVariable(const QString &name) const
{
    // The first list that knows the name wins, so a local variable hides a parameter of the same
    // name. The application's own global list is not searched here.
    for (const TIECReferences *collection : std::initializer_list<const TIECReferences *>{
             FLocalVariables.get(), FExternalVariables.get(), FFBInstances.get(), FParameters.get()})
        if (collection)
            if (TIECReference *found = collection->FindVariable(name))
                return found;
    return nullptr;
}

TIECReference *TPOU::FindOwnReference(const QString &name, bool &globalsNext) const
{
    // The flag is false on the early returns, so an empty name or a literal such as 12 ends the
    // search without asking the globals. A name starting with '%' skips the unit's lists: %MW10 in
    // a program goes straight on to the global data block, and in a function it finds nothing.
    globalsNext = false;
    if (name.isEmpty() || IsNumericLiteral(name))
        return nullptr;
    if (!name.startsWith(QLatin1Char('%')))
        if (TIECReference *found = FindVariable(name))
            return found;
    // A function sees no globals.
    globalsNext = FKind != kinFunction;
    return nullptr;
}

TIECReference *TPOU::FindVariableReference(const QString &name) const
{
    // One name: a look-up cache would cost more than it saves.
    bool globalsNext = false;
    TIECReference *own = FindOwnReference(name, globalsNext);
    // A null result alone does not lead to the globals; FindOwnReference must also have allowed
    // it.
    if (own || !globalsNext || !FController)
        return own;
    TGlobalDataBlock *globals = FController->GlobalDB();
    return globals ? globals->FindVariable(name) : nullptr;
}

TIECReference *TPOU::FindVariableReference(const QString &name, TGlobalLookup &globals) const
{
    bool globalsNext = false;
    TIECReference *own = FindOwnReference(name, globalsNext);
    return own || !globalsNext ? own : globals.Find(name);
}

TNetRemote *TPOU::FindSystemObject(const QString &name, TSystemObjectType kind, int *networkIndex) const
{
    if (FController)
        return FController->GetSystemObject(name, kind, networkIndex);
    // The output is set here too, so a caller that reads the position after a failed look-up gets
    // -1 and not whatever it held before.
    if (networkIndex)
        *networkIndex = -1;
    return nullptr;
}

// Must be called after a change of the name or the parameters, since StoreName does not touch the
// block and callers would go on seeing the former declaration.
void TPOU::UpdateAvailableBlock()
{
    if (!FBlock)
        return;
    FBlock->Name = FName;
    if (FParameters)
        FBlock->ConvertIECParameter(*FParameters);
}

void TPOU::RefreshVariablesOfType(const TIECDataType *type)
{
    // The count each list returns decides on the redraw, so pages whose variables do not use the
    // type are left as they are.
    if (FLocalVariables && FLocalVariables->RefreshVariablesOfType(type) > 0)
        RefreshPage(TPouVariablesPage::LocalVariables);
    if (FExternalVariables && FExternalVariables->RefreshVariablesOfType(type) > 0)
        RefreshPage(TPouVariablesPage::ExternalVariables);
    if (FParameters && FParameters->RefreshVariablesOfType(type) > 0)
        RefreshPage(TPouVariablesPage::Parameters);
}

void TPOU::DataTypeRenamed(const TIECDataType *type)
{
    for (TIECReferences *collection : Collections())
        if (collection && collection->DeclaresType(type))
            collection->SetModified();
}

void TPOU::DeleteVariablesOfType(const TIECDataType *type)
{
    // Handed to the lists so that the controller can let go of the variables they delete; without
    // a controller there is nobody to tell.
    const auto forget = [this](const TIECReference *variable) {
        if (FController)
            FController->ForgetVariable(variable);
    };
    if (FLocalVariables && FLocalVariables->DeleteVariablesOfType(type, forget) > 0)
        RefreshPage(TPouVariablesPage::LocalVariables);
    if (FExternalVariables && FExternalVariables->DeleteVariablesOfType(type, forget) > 0)
        RefreshPage(TPouVariablesPage::ExternalVariables);
    if (FParameters && FParameters->DeleteVariablesOfType(type, forget) > 0) {
        RefreshPage(TPouVariablesPage::Parameters);
        // The block the callers see declares the parameters too.
        UpdateAvailableBlock();
    }
    SetModified(true);
}

void TPOU::ForgetVariables() const
{
    if (!FController)
        return;
    for (const TIECReferences *collection : Collections())
        for (int i = 0; collection && i < collection->Count(); ++i)
            FController->ForgetVariable(collection->GetItem(i));
}

void TPOU::Log(const QString &text) const
{
    try {
        ShowMessageLine(text);
    } catch (...) {
        // The message window failing must not break the operation that logs.
    }
}

void TPOU::GotoDeclaration(const QString &name) const
{
    if (name.isEmpty() || IsNumericLiteral(name) || !FController->GlobalDB())
        return;
    FController->GlobalDB()->GotoDeclaration(name);
}

bool TPOU::UpdateFBInstances()
{
    // Kinds other than a program get their indexes assigned here, and each new index is passed on
    // through UpdateBlockInstance so that the language's class can follow. A program keeps the
    // indexes its instances already have and only registers them with their system blocks.
    if (FKind != kinProgram) {
        NumberSystemInstances(*this, [this](TIECFunctionBlockInstance &instance, int index) {
            instance.InstanceIndex = index;
            UpdateBlockInstance(&instance);
        });
        return true;
    }
    // A clash is remembered but does not end the loop, so the remaining instances are still
    // registered. An instance for which SystemBlockOf gives no block is passed over.
    bool result = true;
    for (int i = 0; FFBInstances && i < FFBInstances->Count(); ++i) {
        const TIECFunctionBlockInstance *instance = FFBInstances->GetItem(i);
        TAvailableBlock *block = SystemBlockOf(*instance);
        if (block && !block->AddInstanceIndex(instance->InstanceIndex))
            result = false;
    }
    return result;
}

void TPOU::AdjustHexaConstantFormat()
{
    bool changed = false;
    for (int i = 0; FLocalVariables && i < FLocalVariables->Count(); ++i) {
        TIECVariable *variable = FLocalVariables->GetItem(i);
        const TElementaryDataType type = variable->ElementaryDataType();
        if (type != edtWord && type != edtDWord && type != edtByte)
            continue;
        // The text is parsed as hexadecimal and gets the IEC prefix: 1F becomes 16#1F, and 10
        // becomes 16#10, which is sixteen. Text that already has the prefix fails to parse because
        // of the '#', so a second run does not add it again. Zero, empty and non-hexadecimal texts
        // stay as they are.
        bool ok = false;
        const qulonglong value = variable->InitialValue().toULongLong(&ok, 16);
        if (ok && value > 0) {
            variable->SetInitialValue(QStringLiteral("16#") + variable->InitialValue());
            changed = true;
        }
    }
    // The list is marked once after the loop, and only if a value changed, so a run without effect
    // does not cause it to be saved again.
    if (changed)
        FLocalVariables->SetModified();
}

void TPOU::GetDataTypesDependencies(std::vector<TIECDataType *> &types) const
{
    // Only these two lists contribute types; a list that does not exist is skipped by the loop
    // condition.
    for (const TIECReferences *collection :
         std::initializer_list<const TIECReferences *>{FLocalVariables.get(), FParameters.get()})
        for (int i = 0; collection && i < collection->Count(); ++i)
            AddWithMemberTypes(types, collection->GetItem(i)->DataType());
}
