#pragma once

#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"

#include <QMap>
#include <QStringList>
#include <vector>

class TGlobalDataBlock;
class TTasks;

namespace K7Test {

// A function or function-block box of a test POU.
struct TTestBox {
    const TAvailableBlock *Block = nullptr; // the block it is bound to
    int InstanceIndex = 0;
    QString InstanceName;
    QString Guid;
};

// A POU class that implements the language operations as far as the model
// needs them without a language: boxes are a plain list, the document holds
// the name, the GUID and the boxes' instance names, and the operations of
// an editor only record that they were asked for.
class TTestPou : public TPOU {
public:
    TTestPou(TPOUKind kind, IControllerHost *controller, TPOUOwner owner);

    std::vector<TTestBox> Boxes;
    QStringList Calls; // the editor operations asked for, in order

    TTestBox &AddBox(const TAvailableBlock *block, int instanceIndex, const QString &instanceName = QString());

    void Show() override { Calls << QStringLiteral("Show"); }
    void Hide() override { Calls << QStringLiteral("Hide"); }
    void SetForDeletion() override { Calls << QStringLiteral("SetForDeletion"); }
    void GetAsXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                        const TSaveState &context) override;
    void SetFromXmlStream(const QString &folder, const QString &entryName, TArchive &archive, const QString &prefix,
                          TSaveState &context) override;
    void FillUsedFBInstance(TInstanceMap &map, const TAvailableBlock *block) override;
    int GetUsedFBInstanceCount(const TAvailableBlock *block) override;
    void HasSpecificFBInstance(int instanceIndex, const QString &instanceName, bool &hasName, bool &hasIndex) override;
    void RenameFBInstances(const QString &fbType, int instanceIndex, const QString &oldName,
                           const QString &newName) override;
    void RenameFBInstances(const QString &instanceGuid, const QString &newName) override;
    void RefreshVisibleVariables(IVisibleTags &) override {}
    void GetUsedFunctionsNames(QStringList &) override {}
    void SetModified(bool value) override;
    int NextFreeInternalFunctionBlockInstance(const TAvailableBlock *block) override;
    void UpdateBlockInstance(const TIECFunctionBlockInstance *instance) override;
    void RenameBlocks(TPOU *, const QString &, const QString &) override {}
    void ValidateBlocksReferences() override {}
    void ReindexSystemFBInstances() override;
    bool ExistsUsedBlock(const QString &blockName) override;
    void RemadeFBGuid(TPOU *) override {}
    void ModifyGuid() override;
    void ClearReferences(const TAvailableBlock *block) override;
    void ReplaceVariable(const QString &, const QString &, bool, TIECReference *, TReplaceVariableStyle,
                         const TReplaceLog &) override
    {
    }
    void ReplaceContactStyle(const QString &, const TContactStyleSwaps &, TIECReference *, TReplaceVariableStyle,
                             const TReplaceLog &) override
    {
    }

private:
    // Boxes of the block, or of its maximum id for a system block.
    bool IsInstanceOf(const TTestBox &box, const TAvailableBlock *block) const;
};

// Appends a system function block with that maximum id and maximum to the
// loaded libraries' blocks.
TAvailableBlock *AddSystemBlock(const QString &name, int maximumId, int maximum);

// Installs TTestPou as the class applications create, for the object's
// lifetime.
struct TTestPouFactoryScope {
    TTestPouFactoryScope();
    ~TTestPouFactoryScope();
};

// A controller host whose name, family properties, interrupt inputs and
// parts are set by the test; it counts how often the project became unsaved.
class TTestController : public IControllerHost {
public:
    QString ControllerName;
    TApp *Application = nullptr;
    TTasks *Tasks = nullptr;
    TGlobalDataBlock *Globals = nullptr;
    QMap<QString, QString> Properties;
    QStringList InterruptInputs;
    int UnsavedCount = 0;

    void SetName(const QString &name) { ControllerName = name; }
    const QString &Name() const override { return ControllerName; }
    TApp *App() const override { return Application; }
    TGlobalDataBlock *GlobalDB() const override { return Globals; }
    QString GetFamilyProperty(const QString &key, const QString &byDefault) const override
    {
        return Properties.value(key, byDefault);
    }
    void GetInterruptInputs(QStringList &list) const override { list << InterruptInputs; }
    void GetFreeInterruptInputs(const TTask *task, QStringList &list) const override;
    void SetProjectUnsaved() override { ++UnsavedCount; }
    void DeleteEntryAtNextSave(const QString &) override {}
    // As a controller of no project names it.
    QString GetBaseCompiledFileName() const override
    {
        return QStringLiteral("bin/") + ControllerName + QLatin1Char('.');
    }
    TNetRemote *GetSystemObject(const QString &, TSystemObjectType, int *networkIndex) const override;
    void RefreshLibraryWindow() const override {}
};

} // namespace K7Test
