#pragma once

#include "model/library/ParameterDefinition.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/PouSearch.h"
#include "project/controller/OnlineStatus.h"

#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ITaskDialog;
class TAccessPath;
class ICanRemoteIO;
class TApp;
class TBuildResult;
class TCommInterface;
class TControllerDeviceHost;
class TControllerFamily;
class TControllerGlobalDBHost;
class TControllerRemoteIO;
class TControllers;
class TDevice;
class TDevices;
class TGlobalDataBlock;
class TGraphs;
class THMI;
class TIECGlobalVariables;
class TIECReference;
class TLibraries;
class TLibrary;
class TNetRemote;
class TOPC;
class TProject;
class TRecipes;
class TTask;
class TTasks;

// A programmable controller of the project with everything it owns: its
// hardware, networks and operator panel, its application, tasks, global
// variables and recipes, its graphs and OPC export, its two communication
// interfaces. It also answers what the build, the inspector and the online
// services ask of it. Its online state is a session of the online engine,
// which tells it whether it is online and simulating (IOnlineStatus).
//
// Its parts ask it what they need through IControllerHost.
class TController : public IControllerHost {
public:
    // A controller of no collection (a stand-alone one in tests) has no
    // project to mark.
    explicit TController(TControllers *collection = nullptr);
    ~TController() override;
    TController(const TController &) = delete;
    TController &operator=(const TController &) = delete;

    TControllers *Collection() const { return FCollection; }
    // The project of the collection, or nullptr.
    TProject *Project() const;

    // Name; setting it marks the project modified (not the controller).
    const QString &Name() const override { return FName; }
    void SetName(const QString &name);
    // The name under which the controller's documents were read from or
    // last written to the project archive; empty while never saved.
    QString SerializedFileName;
    // The archive's entries of the controller were renamed to its name:
    // the names its documents are stored under follow.
    void EntriesRenamed();

    bool Modified() const { return FModified; }
    // True also marks the collection modified and the project unsaved and
    // modified.
    void SetModified(bool value);

    // Family and what comes with it.
    const TControllerFamily *Family() const { return FFamily; }
    void SetFamily(const TControllerFamily *family);
    QString FamilyName() const;
    int BuildConfig = 1;
    int MemoryInitialInputDevicesAddress = 0;
    int MemoryInitialOutputDevicesAddress = 512;
    QStringList Firmwares;
    // Reads the family's spec (recipe limits) and firmware list.
    void InitializeProperties(const QString &libraryFolder = QString());

    // Owned parts.
    TApp *App() const override { return FApp.get(); }
    TTasks *Tasks() const { return FTasks.get(); }
    TDevices *Devices() const override { return FDevices.get(); }
    TAccessPath *AccessPath() const { return FAccessPath.get(); }
    TGlobalDataBlock *GlobalDB() const override { return FGlobalDB.get(); }
    TRecipes *Recipes() const { return FRecipes.get(); }
    THMI *HMI() const { return FHMI.get(); }
    TGraphs *Graphs() const { return FGraphs.get(); }
    TOPC *OPC() const { return FOPC.get(); }
    TCommInterface *CommInterface() const { return FCommInterface.get(); }
    TCommInterface *CommInterfaceSimulation() const { return FCommInterfaceSimulation.get(); }
    // The controller's side of its parts' interfaces.
    TControllerDeviceHost &DeviceHost() const { return *FDeviceHost; }
    ICanRemoteIO *RemoteIO() const;

    // Renames a variable throughout the controller: every POU (with the
    // global variable of the old name, when there is one), then the devices,
    // recipes, tasks, access path, operator panel and graphs.
    void ReplaceVariable(const QString &oldName, bool wholeWord, TReplaceVariableStyle style, const TReplaceLog &log,
                         const QString &newName);
    // A name that moved to another variable or address, such as the direct
    // addresses of a module that changed slots: the uses that write the old
    // name now write the new one. Unlike ReplaceVariable it leaves alone the
    // uses by other names of the variable that holds the old name now.
    void RenameUses(const QString &oldName, const QString &newName);
    // The variable is about to be deleted: the graphs' pens and the
    // project's watch entries let go of it (their names stay).
    void ForgetVariable(const TIECReference *variable) override;
    void ForgetPou(const TPOU *pou) override;
    // The same for each variable of a group of I/O variables about to be
    // deleted with its device or network node.
    void ForgetVariables(const TIECGlobalVariables &group);

    // Frees the configured interface and creates one of that kind
    // (TCommInterfaceType) with its defaults.
    void SetCommInterface(int interfaceType);
    // The net id of the configured interface. The supervision thread reads
    // it on every pass while the user may replace the interface or change
    // its net id in the properties: both go through here under one lock.
    int ConfiguredNetId() const;
    void SetConfiguredNetId(int id);

    // Online state: the online session attaches itself while it lives;
    // without one the controller is neither online nor simulating.
    void SetOnlineStatus(const IOnlineStatus *status) { FOnlineStatus = status; }
    bool IsOnline() const override { return FOnlineStatus && FOnlineStatus->Online(); }
    bool IsSimulating() const { return FOnlineStatus && FOnlineStatus->Simulating(); }
    bool IsProgrammingOnline() const override { return FIsProgrammingOnline; }
    int BuildConfiguration() const override { return BuildConfig; }
    // Also forgets that an online change was downloaded.
    void SetIsProgrammingOnline(bool value);
    // An online change reached the controller while programming online.
    bool DownloadedOnline() const { return FDownloadedOnline; }
    void SetDownloadedOnline() { FDownloadedOnline = true; }
    // The next download also keeps the project archive in the controller.
    bool KeepPrjInDevice() const { return FKeepPrjInDevice; }
    void SetKeepPrjInDevice(bool value) { FKeepPrjInDevice = value; }
    // The archive the controller keeps as its project source when that is
    // not the project file: the copy of the project an online change was
    // built with, which its confirmation stores; empty otherwise.
    const QString &KeptSource() const { return FKeptSource; }
    void SetKeptSource(const QString &file) { FKeptSource = file; }
    // The checksum of the image last built for the controller (0: none
    // known); saved with the project.
    uint32_t ProjectCRC() const { return FProjectCRC; }
    void SetProjectCRC(uint32_t value) { FProjectCRC = value; }
    // The checksum of an image just built: one that differs from the
    // recorded one marks the project modified.
    void TakeImageChecksum(uint32_t crc);
    QString Guid;

    // What the last whole build of the controller computed, for the
    // download and the online views; nullptr before the first. The
    // controller only keeps it: it is not saved, and the model never reads
    // it.
    TBuildResult *LastBuild() const { return FLastBuild.get(); }
    // Shares it with a window that must keep it while a new build runs.
    std::shared_ptr<TBuildResult> SharedLastBuild() const { return FLastBuild; }
    void SetLastBuild(std::shared_ptr<TBuildResult> result) { FLastBuild = std::move(result); }

    // Libraries the controller uses (the loaded libraries own them).
    void ClearLibraries() { FLibraries.clear(); }
    void AddLibrary(TLibrary *library) { FLibraries.push_back(library); }
    int LibraryCount() const { return int(FLibraries.size()); }
    TLibrary *GetLibrary(int index) const;
    TLibrary *GetLibrary(const QString &name) const;
    // Every mandatory loaded library of the controller's family (and the
    // libraries shared by every family), in the collection's order.
    void RefreshLibrariesFromGlobal(const TLibraries *loaded);

    // The shell's hooks (none in tests): a task was added through the
    // dialog; the access path lost framesets or ports.
    std::function<void(TTask *)> OnTaskCreated;
    std::function<void()> OnAccessPathChanged;

    // Default content of the first controller of a new project.
    void AddDefaultItems();
    // Asks for a task through the dialog; the new task, or nullptr.
    TTask *CreateTask(ITaskDialog &dialog);

    // Hardware.
    void DeleteDevice(TDevice *device);
    void DestroyDeviceChildren(TDevice *device);
    // Rebuilds the hardware for the new family from the devices of the old.
    void ChangeFamily(const TControllerFamily *oldFamily, const TControllerFamily *newFamily);
    // The columns of the operator panel; 0 without one.
    int GetHMIColumns() const;
    uint32_t GetDataBlockAddress() const;

    // A value of the family's catalog metadata.
    QString GetFamilyProperty(const QString &key, const QString &byDefault) const override;
    // Interrupt inputs.
    void GetInterruptInputs(QStringList &list) const override;
    void GetFreeInterruptInputs(QStringList &list) const { GetFreeInterruptInputs(nullptr, list); }
    // The interrupt inputs no preemptive event task but the given one uses.
    void GetFreeInterruptInputs(const TTask *task, QStringList &list) const override;
    bool ValidInterruptionInput(const QString &variableName, bool preemptive) const;

    // Network-related system objects (remote nodes, CAN ports).
    void RefreshSysObjectsNames();
    bool SysObjectNameExists(const QString &name) const;
    const QStringList &SysObjectsNames() const { return FSysObjectsNames; }
    // A TNetRemote* for sobjCanDevice; for sobjCanNetwork the network's
    // position (-1 when none) in `networkIndex`. False for other kinds.
    TNetRemote *GetSystemObject(const QString &name, TSystemObjectType kind,
                                int *networkIndex = nullptr) const override;
    bool BinaryValueOfSystemObject(const QString &name, TSystemObjectType kind, QByteArray &value) const;
    int GetNetworkId(const TNetRemote *remote) const;
    void ValidateVariablesNames() const;
    int GetNextAddressForRemotes() const;

    // The initialization log of a build (only with debug.saveInitialization).
    void OpenInitializationLog();
    void CloseInitializationLog();
    void LogInitialization(const QString &text);
    void LogInitialization(const TIECReference *reference, const QByteArray &bytes, int count);
    // The lines that open a data block's part of the log: its kind and
    // name, and how many variables it initializes.
    void LogInitializationHeading(QLatin1StringView kind, const QString &name, qsizetype records);
    // The line LogInitialization writes for a reference.
    static QString InitializationLine(const TIECReference *reference, const QByteArray &bytes, int count);

    // Build output names.
    QString GetBaseCompiledFileName() const override;
    QString CompiledFileName(QStringView pou, QLatin1StringView extension) const override;
    QString GetBinRecipesFileName() const;
    QString BuildConfig2SlavesFileName() const;
    QString GlobalDBInitFileName() const;
    QString GetInitLogFileName() const;
    QString OPCFileName() const;
    QString MotorolaFileName() const;
    QString CpuIOFileName() const;
    QString FSTableFileName() const;
    QString ScreensSerializedFileName() const;

    // Marks the project unsaved (which also drops the build checksums).
    void SetProjectUnsaved() override;
    // Queues an archive entry for deletion at the next save.
    void DeleteEntryAtNextSave(const QString &entryName) override;
    void RefreshLibraryWindow() const override;
    TSaveState *SaveState() const override;
    // The project's folder; empty without project.
    QString ProjectFolder() const;

protected:
    QString FName;

private:
    // Every part's uses of the old name, and in the POUs also those of the
    // global variable given, by its name or its address.
    void ReplaceUses(const QString &oldName, TIECReference *global, bool wholeWord, TReplaceVariableStyle style,
                     const TReplaceLog &log, const QString &newName);
    // The project's bin folder, the controller's name, then the three
    // pieces.
    QString BinFileName(QStringView suffix, QStringView name = {}, QLatin1StringView extension = {}) const;
    void MigrateHardware(const TControllerFamily *oldFamily, const TControllerFamily *newFamily, TDevices &old);
    TDevice *MigrateDevice(TDevice *target, TDevice *source, const TControllerFamily *oldFamily);
    TDevice *MigrateCpu(TDevices &old, int deviceClass, const TControllerFamily *oldFamily);
    void MigrateComboToSplit(TDevices &old, const TControllerFamily *oldFamily);
    void MigrateModules(TDevices &old, const TControllerFamily *oldFamily);
    void MigrateSlots(TDevices &old, const TControllerFamily *oldFamily);

    TControllers *FCollection;
    bool FModified = false;
    // The controller is being destroyed: nothing outside it is told that
    // its variables go (the project's windows may be gone already).
    bool FDestroying = false;
    bool FIsProgrammingOnline = false;
    bool FDownloadedOnline = false;
    bool FKeepPrjInDevice = false;
    QString FKeptSource;
    uint32_t FProjectCRC = 0;
    const IOnlineStatus *FOnlineStatus = nullptr;
    const TControllerFamily *FFamily = nullptr;
    QStringList FSysObjectsNames;
    std::vector<TLibrary *> FLibraries;
    std::unique_ptr<QFile> FInitLog;
    std::shared_ptr<TBuildResult> FLastBuild;

    std::unique_ptr<TControllerGlobalDBHost> FGlobalDBHost;
    std::unique_ptr<TControllerDeviceHost> FDeviceHost;
    std::unique_ptr<TControllerRemoteIO> FRemoteIO;

    std::unique_ptr<TCommInterface> FCommInterface;
    mutable QMutex FCommInterfaceLock;
    std::unique_ptr<TCommInterface> FCommInterfaceSimulation;
    std::unique_ptr<THMI> FHMI;
    std::unique_ptr<TGraphs> FGraphs;
    std::unique_ptr<TOPC> FOPC;
    // Declared last of the parts: the devices free their variables into the
    // global data block, and the access path's ports free their nodes'
    // variables, so these go first.
    std::unique_ptr<TGlobalDataBlock> FGlobalDB;
    std::unique_ptr<TRecipes> FRecipes;
    std::unique_ptr<TApp> FApp;
    std::unique_ptr<TTasks> FTasks;
    std::unique_ptr<TDevices> FDevices;
    std::unique_ptr<TAccessPath> FAccessPath;
};
