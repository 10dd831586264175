/*
 * Builds a controller's parts, links them to it, and passes on to them what concerns more than one
 * part. A rename runs through the POUs and then every part that stores variable names, ending at
 * the project's watch list; a deletion is announced to the graphs and the watch list while the
 * variable still exists. Changes travel outwards as flags, from the controller to its collection
 * and project. The project is reached through the collection and may be absent, so its users test
 * for null. The configured communication interface can be replaced at run time, so the net id is
 * read and written under its lock.
 */
#include "project/controller/Controller.h"

#include "comm/graphs/Graphs.h"
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/opc/OPC.h"
#include "model/pou/POU.h"
#include "model/recipes/Recipes.h"
#include "model/services/InspectorHooks.h"
#include "model/services/LibraryWindow.h"
#include "model/services/NewGuid.h"
#include "model/task/Tasks.h"
#include "project/controller/ControllerHosts.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

namespace {

// The simulator's interface has fixed settings of its own, so SetCommInterface, which swaps only
// the configured interface, leaves it as it is.
std::unique_ptr<TCommInterface> SimulatorConnection()
{
    auto tcp = std::make_unique<TCommTcp>();
    tcp->CommPort().HostIP = QStringLiteral("localhost");
    tcp->CommPort().SetHostPort(9002);
    tcp->CommPort().Timeout = 1000;
    return tcp;
}

} // namespace

TController::TController(TControllers *collection) : FCollection(collection)
{
    // The order matters: a host exists before the part that takes its pointer, and the global data
    // block before the device host, which is given its IOArea.
    FGlobalDBHost = std::make_unique<TControllerGlobalDBHost>(*this);
    FGlobalDB = std::make_unique<TGlobalDataBlock>(FGlobalDBHost.get());
    FDeviceHost = std::make_unique<TControllerDeviceHost>(*this, FGlobalDB->IOArea);
    FRemoteIO = std::make_unique<TControllerRemoteIO>(*this);
    FAccessPath = std::make_unique<TAccessPath>(FDeviceHost.get());
    FTasks = std::make_unique<TTasks>(this);
    FDevices = std::make_unique<TDevices>(FDeviceHost.get());
    FApp = std::make_unique<TApp>(this);
    FCommInterface = std::make_unique<TCommSerial>();
    FCommInterfaceSimulation = SimulatorConnection();
    FHMI = std::make_unique<THMI>();
    FRecipes = std::make_unique<TRecipes>(this);
    FGraphs = std::make_unique<TGraphs>();
    FGraphs->Controller = this;
    // A change in the graphs marks only the project unsaved; the controller's own modified flag
    // stays as it was.
    FGraphs->OnModified = [this] { SetProjectUnsaved(); };
    FOPC = std::make_unique<TOPC>(this);
    Guid = NewGuidText();
}

TController::~TController()
{
    // Set before anything is freed, so that a ForgetVariable or ForgetPou call during the teardown
    // returns at once instead of reaching for the graphs or the project.
    FDestroying = true;
    CloseInitializationLog();
    // The access path's ports free their nodes' variables, and the devices
    // theirs, into the global data block: both go while it exists.
    FAccessPath.reset();
    FDevices.reset();
}

TProject *TController::Project() const
{
    return FCollection ? FCollection->Project() : nullptr;
}

TSaveState *TController::SaveState() const
{
    return Project() ? &Project()->SaveState() : nullptr;
}

void TController::SetName(const QString &name)
{
    // SerializedFileName keeps the old name here, because the archive's entries still carry it
    // until EntriesRenamed is called.
    FName = name;
    if (TProject *project = Project())
        project->Modified = true;
}

void TController::SetModified(bool value)
{
    // False clears this flag alone: the collection and the project may hold other changes and keep
    // theirs.
    FModified = value;
    if (!value)
        return;
    if (FCollection)
        FCollection->SetModified(true);
    if (TProject *project = Project()) {
        project->SetSaved(false);
        project->Modified = true;
    }
}

void TController::TakeImageChecksum(uint32_t crc)
{
    // Compared before it is stored, so building the same image again leaves the project
    // unmodified. With nothing recorded yet (0), a first build that gives 0x1234 marks it.
    if (crc != FProjectCRC)
        if (TProject *project = Project())
            project->Modified = true;
    FProjectCRC = crc;
}

void TController::SetIsProgrammingOnline(bool value)
{
    FIsProgrammingOnline = value;
    // Cleared on entering as well as on leaving, so a download from an earlier online session does
    // not count for the next one.
    FDownloadedOnline = false;
}

ICanRemoteIO *TController::RemoteIO() const
{
    return FRemoteIO.get();
}

void TController::SetCommInterface(int interfaceType)
{
    // Declared before the lock, so it is destroyed after the lock is released: the swap puts the
    // old interface in here, and it is freed without holding up a thread waiting for the net id.
    // Pointers taken from CommInterface() earlier are invalid afterwards. Any kind other than
    // citTcp gives a serial interface.
    std::unique_ptr<TCommInterface> made;
    if (interfaceType == citTcp)
        made = std::make_unique<TCommTcp>();
    else
        made = std::make_unique<TCommSerial>();
    QMutexLocker lock(&FCommInterfaceLock);
    FCommInterface.swap(made);
}

int TController::ConfiguredNetId() const
{
    QMutexLocker lock(&FCommInterfaceLock);
    return FCommInterface->Protocol().NetId;
}

void TController::SetConfiguredNetId(int id)
{
    QMutexLocker lock(&FCommInterfaceLock);
    FCommInterface->Protocol().NetId = id;
}

void TController::ReplaceVariable(const QString &oldName, bool wholeWord, TReplaceVariableStyle style,
                                  const TReplaceLog &log, const QString &newName)
{
    // The global is looked up by its old name, so this must run while the data block still knows
    // it under that name.
    ReplaceUses(oldName, FGlobalDB->FindVariable(oldName), wholeWord, style, log, newName);
}

void TController::RenameUses(const QString &oldName, const QString &newName)
{
    ReplaceUses(oldName, nullptr, true, rvsGlobal, nullptr, newName);
}

void TController::ReplaceUses(const QString &oldName, TIECReference *global, bool wholeWord,
                              TReplaceVariableStyle style, const TReplaceLog &log, const QString &newName)
{
    // Only the POUs take the word matching, style, log and global variable; the parts below are
    // given just the two names.
    for (int i = 0; i < FApp->GetPOUCount(); ++i)
        FApp->GetItem(i)->ReplaceVariable(oldName, newName, wholeWord, global, style, log);
    FDevices->ReplaceVariable(oldName, newName);
    FRecipes->ReplaceVariable(oldName, newName);
    FTasks->ReplaceVariable(oldName, newName);
    FAccessPath->ReplaceVariable(oldName, newName);
    FHMI->ReplaceVariable(oldName, newName);
    FOPC->ReplaceVariable(oldName, newName);
    FGraphs->ReplaceVariable(oldName, newName);
    // The watch list belongs to the project, so it is told which controller's entries to change.
    if (TProject *project = Project())
        project->WatchList().ReplaceVariable(this, oldName, newName);
    // The Properties page may show one of the names just replaced.
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}

void TController::ForgetVariable(const TIECReference *variable)
{
    if (FDestroying)
        return;
    FGraphs->ForgetVariable(variable);
    if (TProject *project = Project())
        project->WatchList().ForgetVariable(this, variable);
}

void TController::ForgetPou(const TPOU *pou)
{
    if (FDestroying)
        return;
    if (TProject *project = Project())
        project->WatchList().ForgetPou(this, pou);
}

void TController::ForgetVariables(const TIECGlobalVariables &group)
{
    // Call it while the group still holds its variables, since live pointers are passed on.
    for (int i = 0; i < group.Count(); ++i)
        ForgetVariable(group.GetItem(i));
}

void TController::SetProjectUnsaved()
{
    if (TProject *project = Project())
        project->SetSaved(false);
}

void TController::RefreshLibraryWindow() const
{
    ::RefreshLibraryWindow(this, true);
}

void TController::DeleteEntryAtNextSave(const QString &entryName)
{
    TProject *project = Project();
    if (!project)
        return;
    // Entries live in the archive under the name the controller was saved
    // with, which a rename since then has not changed yet.
    QString entry = entryName;
    // The dot keeps a controller "Line2" from matching entries of "Line20". If "Line1" was saved
    // and then renamed to "Line2", the entry "Line2.Main" is queued as "Line1.Main". A controller
    // never saved has no stored name, and its entry is queued as given.
    const QString prefix = FName + QLatin1Char('.');
    if (!SerializedFileName.isEmpty() && entry.startsWith(prefix))
        entry = SerializedFileName + QLatin1Char('.') + entry.mid(prefix.size());
    // An entry is queued once, however often its deletion is asked for.
    if (!project->FilesToDelete.contains(entry))
        project->FilesToDelete << entry;
}

void TController::EntriesRenamed()
{
    // The application needs both the old and the new name, so SerializedFileName is overwritten
    // only after this call.
    FApp->FollowControllerRename(SerializedFileName, FName);
    SerializedFileName = FName;
    // The watch list names its controllers.
    if (TProject *project = Project())
        project->WatchList().SetModified(true);
}

QString TController::ProjectFolder() const
{
    const TProject *project = Project();
    return project ? project->Folder : QString();
}
