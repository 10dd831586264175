#include "project/project/Project.h"

#include "comm/graphs/Graphs.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/ControllerFamily.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/ArchiveSecurity.h"
#include "model/archive/SaveState.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/library/Libraries.h"
#include "model/library/LibraryReader.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/IecAddress.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/CommunicationsShell.h"
#include "project/project/ProjectPanelServices.h"

namespace {

const TControllerFamily *&CurrentFamilyRef()
{
    static const TControllerFamily *family = nullptr;
    return family;
}

// The prefix "<name>." of a controller's entries for the temporary step of
// a rename: a name no controller can bear.
QString TemporaryName(int index)
{
    return QStringLiteral("~rename%1~").arg(index);
}

} // namespace

TProject::TProject()
    : Name(_("Project1")), FControllers(std::make_unique<TControllers>(this)),
      FWatchList(std::make_unique<TWatchList>()), FPanelServices(std::make_unique<TProjectPanelServices>(*this))
{
    Password = DefaultArchivePassword();
    LastUsedPassword = DefaultArchivePassword();
    FWatchList->OnModified = [this] { SetSaved(false); };
    SetCurrentProject(this);
    SetPanelServices(FPanelServices.get());
    if (LogManager())
        LogManager()->Clear();
}

TProject::~TProject()
{
    if (CurrentProject() == this) {
        SetSearchFound(false);
        SetCurrentController(nullptr);
        SetCurrentProject(nullptr);
    }
    SetPanelServices(nullptr);
    FWatchList.reset();
    // Parts of controllers being freed may still mark the project unsaved:
    // the project no longer lists them by then.
    std::unique_ptr<TControllers> controllers = std::move(FControllers);
    controllers.reset();
    // The project held the libraries of its controllers' families.
    FreeSystemLibraries();
}

void TProject::SetSaved(bool value)
{
    FSaved = value;
    if (value || !FControllers)
        return;
    for (int i = 0; i < FControllers->Count(); ++i)
        FControllers->GetItem(i)->SetProjectCRC(0);
}

bool TProject::IsOnline() const
{
    for (int i = 0; i < FControllers->Count(); ++i)
        if (FControllers->GetItem(i)->IsOnline())
            return true;
    return false;
}

std::array<int, 4> TProject::SplitVersion(const QString &version)
{
    std::array<int, 4> parts{99999, 99999, 99999, 99999};
    const QStringList pieces = version.split(QLatin1Char('.'));
    // A part counts only when the "." that ends it exists; the build part
    // needs only the "." before it.
    const int complete = int(pieces.size()) - 1;
    for (int i = 0; i < 4; ++i) {
        if (i < 3 ? i >= complete : i > complete)
            break;
        bool ok = false;
        const int value = pieces.at(i).toInt(&ok);
        parts[size_t(i)] = ok ? value : 99999;
    }
    return parts;
}

void TProject::SetIdeVersion(const QString &version)
{
    FIdeVersion = version;
    const auto parts = SplitVersion(version);
    MajorVersion = parts[0];
    MinorVersion = parts[1];
    ReleaseVersion = parts[2];
    BuildVersion = parts[3];
}

void TProject::AdjustVersionDifferences(const QString &version)
{
    const auto [major, minor, release, build] = SplitVersion(version);
    (void)build;
    if (major == 1 && minor <= 4)
        AdjustHexaConstantFormat();
    if (qint64(major) * 10000 + qint64(minor) * 100 + release < 11427)
        for (int i = 0; i < FControllers->Count(); ++i) {
            TGlobalDataBlock *block = FControllers->GetItem(i)->GlobalDB();
            block->SetModified(true);
            block->UserArea.SetModified(true);
        }
}

void TProject::AdjustHexaConstantFormat()
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        controller->App()->AdjustHexaConstantFormat();
        controller->GlobalDB()->AdjustHexaConstantFormat();
    }
}

void TProject::SetZoom(int percent)
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        TApp *app = FControllers->GetItem(i)->App();
        for (int p = 0; p < app->GetPOUCount(); ++p)
            if (auto *ladder = dynamic_cast<TPOULadder *>(app->GetItem(p)))
                ladder->FZoom = percent;
    }
}

void TProject::TurnCommunicationsOff(ICommunicationsShell &shell)
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        if (controller->IsSimulating())
            shell.StopSimulator(controller);
        else if (controller->IsOnline())
            shell.GoOffline(controller);
        else
            continue;
        shell.Wait(1500);
    }
}

const TControllerFamily *TProject::CurrentFamily()
{
    return CurrentFamilyRef();
}

void TProject::LoadFamilyLibraries(const TControllerFamily *family)
{
    if (family)
        AddSystemLibraries(family->Name);
}

QString TProject::NextControllerName() const
{
    for (int n = 1;; ++n) {
        const QString name = _("Controller") + QString::number(n);
        if (!FControllers->Find(name))
            return name;
    }
}

TController *TProject::AddController(const TControllerFamily *family)
{
    Modified = true;
    LoadFamilyLibraries(family);
    TController *controller = FControllers->Add(family);
    CurrentFamilyRef() = family;
    if (family) {
        // Both read the family's spec: once is enough.
        const TLibraryReader::TSharedReads sharedReads;
        controller->GlobalDB()->InitializeDB(family->Name);
        controller->InitializeProperties();
    }
    controller->RefreshLibrariesFromGlobal(Libraries());
    controller->SetName(NextControllerName());
    SetCurrentController(controller);
    return controller;
}

TController *TProject::FindController(const TGraphData *graph) const
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        const TGraphs *graphs = FControllers->GetItem(i)->Graphs();
        for (int g = 0; g < graphs->Count(); ++g)
            if (graphs->Item(g) == graph)
                return FControllers->GetItem(i);
    }
    return nullptr;
}

TController *TProject::FindController(const TNetRemote *remote) const
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        const TAccessPath *path = FControllers->GetItem(i)->AccessPath();
        for (int p = 0; p < path->CountNetLocal(); ++p)
            for (int r = 0; r < path->GetNetLocal(p)->RemoteCount(); ++r)
                if (path->GetNetLocal(p)->Remote(r) == remote)
                    return FControllers->GetItem(i);
    }
    return nullptr;
}

void TProject::VerifyDeletionsToDo(TArchive &archive)
{
    for (const QString &entry : std::as_const(FilesToDelete))
        archive.DeleteFile(entry);
    for (const QString &name : std::as_const(ControllersToDelete))
        archive.DeleteController(name);
    FilesToDelete.clear();
    ControllersToDelete.clear();

    std::vector<TController *> renamed;
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        if (!controller->SerializedFileName.isEmpty() && controller->SerializedFileName != controller->Name())
            renamed.push_back(controller);
    }
    for (size_t i = 0; i < renamed.size(); ++i)
        archive.RenameController(renamed[i]->SerializedFileName, TemporaryName(int(i)));
    for (size_t i = 0; i < renamed.size(); ++i) {
        archive.RenameController(TemporaryName(int(i)), renamed[i]->Name());
        renamed[i]->EntriesRenamed();
    }
}

void TProject::ReplaceVariable(TController *controller, const QString &oldName, bool wholeWord,
                               TReplaceVariableStyle style, const TReplaceLog &log, const QString &newName)
{
    if (controller)
        controller->ReplaceVariable(oldName, wholeWord, style, log, newName);
}

void TProject::ReplaceContactStyle(TController *controller, const QString &name, const TContactStyleSwaps &swaps,
                                   TReplaceVariableStyle style, const TReplaceLog &log)
{
    if (!controller)
        return;
    TIECReference *global = controller->GlobalDB()->FindVariable(name);
    TApp *app = controller->App();
    for (int i = 0; i < app->GetPOUCount(); ++i)
        app->GetItem(i)->ReplaceContactStyle(name, swaps, global, style, log);
}

void TProject::ChangeFamily(const TControllerFamily *oldFamily, const TControllerFamily *newFamily)
{
    if (CloseEditorPages)
        CloseEditorPages();
    LoadFamilyLibraries(newFamily);
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        controller->ChangeFamily(oldFamily, newFamily);
        controller->RefreshLibrariesFromGlobal(Libraries());
        if (IProjectTree *tree = ProjectTree())
            tree->RefreshControllerNode(controller);
    }
    CurrentFamilyRef() = newFamily;
    SetFamilyChanged(true);
}

TController *TProject::FindController(const QString &name) const
{
    return FControllers->Find(name);
}

const TIECReference *TProject::FindGlobalVariable(IControllerHost *controller, const QString &name) const
{
    return controller && controller->GlobalDB() ? controller->GlobalDB()->FindVariable(name) : nullptr;
}

QString TProject::NextIECName(IControllerHost *controller, const TIECReference *reference) const
{
    (void)controller;
    const auto *global = dynamic_cast<const TIECGlobalVariable *>(reference);
    return global ? ::NextIECName(global->IECName, global) : QString();
}
