#pragma once

#include "model/library/ParameterDefinition.h"
#include "model/pou/IECExternalVariables.h"
#include "model/pou/IECFunctionBlockInstances.h"
#include "model/pou/IECParameters.h"
#include "model/pou/IECVariables.h"
#include "model/pou/PouEditorView.h"
#include "model/pou/PouKind.h"
#include "model/pou/PouLanguage.h"
#include "model/pou/PouNameObserver.h"
#include "model/pou/PouSearch.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TArchive;
class TSaveState;
class TAvailableBlock;
class TGlobalLookup;
class IControllerHost;
class TIECDataType;
class TInstanceMap;
class TNetRemote;
class TTag;
class IVisibleTags;

// A program organization unit of a controller's application: a program,
// function, function block or the application's own global unit. It owns
// its declarations and, for functions and function blocks, its entry in
// the list of available blocks. Whatever depends on the POU's language is
// an abstract operation that the language's POU class implements.
class TPOU {
public:
    TPOU(TPOUKind kind, IControllerHost *controller, TPOUOwner owner);
    virtual ~TPOU();
    TPOU(const TPOU &) = delete;
    TPOU &operator=(const TPOU &) = delete;

    // --- the language's operations ---
    // Those with an empty body do nothing for a language that has nothing
    // of that kind (yet). The editor's operations (painting, cursor,
    // selection, searching in the view) belong to the editor window: see
    // IPouEditor.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetForDeletion() = 0;
    // The context says what is written beyond the modified parts; a read
    // reports into it what it had to repair.
    virtual void GetAsXmlStream(const QString &folder, const QString &entryName, TArchive &archive,
                                const QString &prefix, const TSaveState &context) = 0;
    virtual void SetFromXmlStream(const QString &folder, const QString &entryName, TArchive &archive,
                                  const QString &prefix, TSaveState &context) = 0;
    // Marks the indexes of the boxes whose block has the block's maximum id.
    virtual void FillUsedFBInstance(TInstanceMap &map, const TAvailableBlock *block) = 0;
    // A user block: boxes bound to that very block; a system block: boxes
    // of the same maximum id.
    virtual int GetUsedFBInstanceCount(const TAvailableBlock *block) = 0;
    // Sets (never clears) the flags for a box of that index or that name.
    virtual void HasSpecificFBInstance(int instanceIndex, const QString &instanceName, bool &hasName,
                                       bool &hasIndex) = 0;
    virtual void RenameFBInstances(const QString &fbType, int instanceIndex, const QString &oldName,
                                   const QString &newName) = 0;
    virtual void RenameFBInstances(const QString &instanceGuid, const QString &newName) = 0;
    // Registers the tags of the operands in view (the POU's visible variables).
    virtual void RefreshVisibleVariables(IVisibleTags &tags) {}
    virtual void GetUsedFunctionsNames(QStringList &names) {}
    // True also marks the project unsaved.
    virtual void SetModified(bool value) = 0;
    // The smallest index up to the block's maximum no box of this POU uses
    // (a map of 1024 positions); -1 when none.
    virtual int NextFreeInternalFunctionBlockInstance(const TAvailableBlock *block) = 0;
    virtual void UpdateBlockInstance(const TIECFunctionBlockInstance *instance) = 0;
    virtual void RenameBlocks(TPOU *renamed, const QString &oldName, const QString &newName) {}
    virtual void ValidateBlocksReferences() {}
    // Marks the collections modified when the name changes (case counts).
    virtual void SetName(const QString &name);
    // The controller's entries now bear its new name: the names this POU's
    // documents are stored under follow.
    virtual void FollowControllerRename(const QString &oldName, const QString &newName);
    virtual void ReindexSystemFBInstances() {}
    virtual bool ExistsUsedBlock(const QString &blockName) = 0;
    virtual void RemadeFBGuid(TPOU *functionBlock) {}
    virtual void ModifyGuid() = 0;
    virtual void ClearReferences(const TAvailableBlock *block) = 0;
    // Renames the locals and the parameters of exactly that name.
    virtual void RenameVariable(const QString &oldName, const QString &newName);
    // Searches the POU from its start for the upper-cased text as the kind
    // says; the element found is shown. The lookup resolves global operands
    // for a walk over many POUs (nullptr: the POU makes its own).
    virtual bool Search(const QString &text, TWhatToFind whatToFind, bool wholeWord, TGlobalLookup *globals = nullptr)
    {
        return false;
    }
    // Goes on after the element found last.
    virtual bool SearchNext(const QString &text, TWhatToFind whatToFind, bool wholeWord,
                            TGlobalLookup *globals = nullptr)
    {
        return false;
    }
    // Replaces the origin in the operands by the target; the log hears of
    // every replaced operand.
    virtual void ReplaceVariable(const QString &origin, const QString &target, bool wholeWord,
                                 TIECReference *globalVariable, TReplaceVariableStyle style, const TReplaceLog &log)
    {
    }
    virtual void ReplaceContactStyle(const QString &variable, const TContactStyleSwaps &swaps,
                                     TIECReference *globalVariable, TReplaceVariableStyle style, const TReplaceLog &log)
    {
    }

    // --- what every POU shares ---
    const QString &Name() const { return FName; }
    TPOUKind Kind() const { return FKind; }
    TPOUOwner Owner() const { return FOwner; }
    TPOULanguage Language() const { return FLanguage; }
    IControllerHost *Controller() const { return FController; }
    bool Modified() const { return FModified; }
    IPouEditorView *Form() const { return FForm; }
    void SetForm(IPouEditorView *form) { FForm = form; }
    // Told of every change of the name (not owned; nullptr for none).
    void SetNameObserver(IPouNameObserver *observer) { FNameObserver = observer; }
    const QString &SerializedFileName() const { return FFileName; }
    void SetSerializedFileName(const QString &name) { FFileName = name; }

    TIECVariables *LocalVariables() const { return FLocalVariables.get(); }
    TIECVariables *GlobalVariables() const { return FGlobalVariables.get(); }
    TIECExternalVariables *ExternalVariables() const { return FExternalVariables.get(); }
    TIECFunctionBlockInstances *FBInstances() const { return FFBInstances.get(); }
    TIECParameters *Parameters() const { return FParameters.get(); }
    // The POU's own entry in the available blocks, or nullptr.
    TAvailableBlock *Block() const { return FBlock; }

    const QString &Guid() const { return FGuid; }
    void SetGuid(const QString &guid) { FGuid = guid; }
    const QString &InitialGuid() const { return FInitialGuid; }
    void SetInitialGuid(const QString &guid) { FInitialGuid = guid; }
    bool HadGuidOnOpenning() const { return FHadGuidOnOpenning; }
    void SetHadGuidOnOpenning(bool value) { FHadGuidOnOpenning = value; }

    bool mustRedraw = false;

    // Supervision tags of the operands in view.
    const std::vector<TTag *> &VisibleVariables() const { return FVisibleVariables; }
    // Forgets the tags of the operands in view (released, or gone with the
    // supervision); an editor's elements let go of theirs too.
    virtual void ClearVisibleVariables() { FVisibleVariables.clear(); }
    void AddVisibleVariable(TTag *tag);

    // The names of the POU's build outputs; a build asks each of every POU
    // several times.
    QString BaseFileName() const { return CompiledFileName({}); }
    QString BinCodeFileName() const { return CompiledFileName(QLatin1StringView(".bin")); }
    QString BinHeaderFileName() const { return CompiledFileName(QLatin1StringView(".hea")); }
    QString BilFileName() const { return CompiledFileName(QLatin1StringView(".bil")); }
    QString LinkInfoFileName() const { return CompiledFileName(QLatin1StringView(".lnkinfo")); }

    TIECReference *FindLocalVariable(const QString &name) const;
    // Locals, externals, instances, then parameters.
    TIECReference *FindVariable(const QString &name) const;
    // Also the global data block, except for a function.
    TIECReference *FindVariableReference(const QString &name) const;
    // The same, the global data block asked through the walk's lookup.
    TIECReference *FindVariableReference(const QString &name, TGlobalLookup &globals) const;

    // The controller's network object of that name and kind: the remote
    // node of a CAN device (nullptr when none), or for a CAN network its
    // position among the controller's networks in `networkIndex` (-1 when
    // none).
    TNetRemote *FindSystemObject(const QString &name, TSystemObjectType kind, int *networkIndex = nullptr) const;

    void UpdateAvailableBlock();
    void RefreshVariablesOfType(const TIECDataType *type);
    // The type took a new name: the lists that declare it are written again.
    void DataTypeRenamed(const TIECDataType *type);
    void DeleteVariablesOfType(const TIECDataType *type);
    // The POU is about to be deleted: whatever outside the model holds one
    // of its variables (watch entries, graph pens, online tags, queued
    // writes) lets go of it.
    void ForgetVariables() const;
    void Log(const QString &text) const;
    void GotoDeclaration(const QString &name) const;
    // Registers (program) or hands out (other kinds) the indexes of the
    // system function-block instances; false when a program holds an index
    // twice.
    bool UpdateFBInstances();
    void AdjustHexaConstantFormat();
    // The user data types of the locals and parameters, and the ones those
    // are made of, once each and each after the types it is made of.
    void GetDataTypesDependencies(std::vector<TIECDataType *> &types) const;

protected:
    void SetLanguage(TPOULanguage language) { FLanguage = language; }
    // Stores the flag only; SetModified implementations call it.
    void StoreModified(bool value) { FModified = value; }
    // The name alone (the observer is told).
    void StoreName(const QString &name);
    void StoreOwner(TPOUOwner owner) { FOwner = owner; }

private:
    // The controller's base name of compiled files, the POU's name and
    // `extension`, in one piece.
    QString CompiledFileName(QLatin1StringView extension) const;

    void CreateOwnBlock();
    // The POU's own declaration of the name; globalsNext tells whether the
    // global data block may still answer.
    TIECReference *FindOwnReference(const QString &name, bool &globalsNext) const;
    void RefreshPage(TPouVariablesPage page) const;
    // The lists of its own declarations, each of them nullptr when the kind
    // has none.
    std::array<TIECReferences *, 5> Collections() const;

    QString FFileName;
    bool FModified = false;
    QString FName;
    TPOUKind FKind;
    TPOUOwner FOwner;
    TPOULanguage FLanguage = lagNone;
    IPouEditorView *FForm = nullptr;
    IPouNameObserver *FNameObserver = nullptr;
    std::unique_ptr<TIECVariables> FLocalVariables;
    std::unique_ptr<TIECVariables> FGlobalVariables;
    std::unique_ptr<TIECExternalVariables> FExternalVariables;
    std::unique_ptr<TIECFunctionBlockInstances> FFBInstances;
    std::unique_ptr<TIECParameters> FParameters;
    TAvailableBlock *FBlock = nullptr;
    IControllerHost *FController;
    std::vector<TTag *> FVisibleVariables;
    QString FGuid;
    QString FInitialGuid;
    bool FHadGuidOnOpenning = true;
};
