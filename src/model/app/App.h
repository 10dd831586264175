#pragma once

#include "model/app/FBUseStatistic.h"
#include "model/app/PouNames.h"
#include "model/app/SimulatorScripts.h"
#include "model/library/Library.h"
#include "model/pou/PouKind.h"
#include "model/pou/PouLanguage.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TXmlWriter;
class TArchive;
class TSaveState;
class TAvailableBlock;
class IControllerHost;
class TIECDataType;
class TIECFunctionBlockInstance;
class TPOU;

// A controller's application: its POUs, its user data types, its simulator
// scripts, and the bookkeeping of the system function-block instance
// indexes. Stored as the
// document <controller>.app.xml, which refers to one document per POU and
// per data type.
class TApp {
public:
    // Positions of the instance map of a system function block.
    static constexpr int InstanceMapSize = 2048;

    explicit TApp(IControllerHost *controller);
    ~TApp();
    TApp(const TApp &) = delete;
    TApp &operator=(const TApp &) = delete;

    const QString &Name() const { return FName; }
    IControllerHost *Controller() const { return FController; }
    bool Modified() const { return FModified; }
    // True also marks the project unsaved.
    void SetModified(bool value);
    TSimulatorScripts &SimulatorScripts() { return FSimulatorScripts; }
    // The entries of the application (its document, POUs, data types) that
    // the last reading could not read.
    const QStringList &UnreadEntries() const { return FUnreadEntries; }

    const std::vector<TIECDataType *> &DataTypes() const { return FDataTypes; }
    void AddDataType(TIECDataType *type);
    // Takes the type out of the list (the global collection owns it); its
    // document goes at the next save.
    void RemoveDataType(const TIECDataType *type);

    int GetPOUCount() const { return int(FPOUs.size()); }
    // nullptr when the index is out of range.
    TPOU *GetItem(int index) const;
    // Ignoring letter case.
    TPOU *GetPOU(const QString &name) const;
    TPOU *Find(const QString &name) const { return GetPOU(name); }
    TPOU *Find(const QString &name, TPOUKind kind) const;
    QString GetNextFreeName(TPOUKind kind) const;
    TPOU *AddPOU(TPOUKind kind, TPOULanguage language, bool loading);
    void DeletePOU(TPOU *pou);

    void UpdateFBInstances();
    // Closes the project's editor pages first (the main window sets it).
    void ReindexSystemFBInstances();
    std::function<void()> CloseProjectTabs;
    // The index a new box of the system block gets; -1 when the block's
    // maximum is reached (the user function blocks' inner instances count).
    int NextFreeFunctionBlockInstance(const TAvailableBlock *block);
    // Makes a pasted box's instance name and index unique in the POU; false
    // when no index of a system block is free.
    bool AdjustPastedFBProperties(const TAvailableBlock *block, TLibraryOwner owner, TPOU *pou, QString &instanceName,
                                  int &instanceIndex);
    std::vector<TFBUseStatistic> GetFBUseStatistcs();
    // The instances of that block type the programs declare, each with its
    // "Program.instance" line.
    void GetAllFBInstances(QStringList &lines, QList<const TIECFunctionBlockInstance *> &instances,
                           const QString &fbType) const;
    bool ExistsUsedBlock(const QString &blockName) const;
    void RemadeFBGuid(TPOU *functionBlock);
    void ClearReferences(const TAvailableBlock *block);
    void AdjustHexaConstantFormat();

    // The data block of an online change: the initial values of the
    // variables declared while online, into each data block the last build
    // placed the program or the function block's instances at (their
    // addresses, as `dataBlocks` tells them).
    QByteArray BuildOnlineDifferences(const std::function<std::vector<uint32_t>(const TPOU &)> &dataBlocks) const;
    void ResetOnlineDifferences();

    // Writes the document (when modified, when everything is saved or when
    // a reference in it names another entry than the one last written) and,
    // after each reference, the POU's or data type's own document, as the
    // context wants them written.
    void GetAsXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                        const TSaveState &context);
    // The controller's entries now bear its new name: the names the POUs
    // and data types are stored under follow.
    void FollowControllerRename(const QString &oldName, const QString &newName);
    // A wrong root is reported with the prefix and nothing is read; the
    // context hears what the POUs' reading repaired.
    void SetFromXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                          TSaveState &context);

private:
    // Takes the POU out of the list and frees it.
    void Free(std::vector<std::unique_ptr<TPOU>>::iterator at);
    struct TInnerUse;
    std::vector<TInnerUse> InnerInstances(const TAvailableBlock *block) const;
    // Both return whether a reference changed since the last write.
    bool WriteDataTypes(TXmlWriter &writer, TArchive &archive, const QString &prefix, const TSaveState &context) const;
    bool WritePOUs(TXmlWriter &writer, TArchive &archive, const QString &prefix, const QString &folder,
                   const TSaveState &context) const;
    // The entries the document lists.
    struct TListing;
    void ReadDataTypes(const TListing &listing, TArchive &archive);
    void ReadPOUs(const TListing &listing, const QString &folder, TArchive &archive, TSaveState &context);

    bool FModified = true;
    QStringList FUnreadEntries;
    QString FName = QStringLiteral("Application");
    TSimulatorScripts FSimulatorScripts;
    std::vector<TIECDataType *> FDataTypes;
    IControllerHost *FController;
    std::vector<std::unique_ptr<TPOU>> FPOUs;
    // Rebuilt when stale by the const look-ups.
    mutable TPouNames FNames;
    const TPouNames &Names() const;
};
