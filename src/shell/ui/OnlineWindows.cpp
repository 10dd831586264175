/*
 * Connects the online windows and the ladder editor with the supervision of controllers. Going
 * online hands the supervisory object to the watch, force and I/O simulation windows and may open
 * inspector pages. Leaving first stops what still uses the controller's tags, and going offline
 * then closes the pages left without a controller. The ladder editor reaches this object through
 * SetLadderOnline to look up instances, lock painting, and force or set operands. The supervisory
 * object and sessions are asked for at each use and not stored here, since they come and go.
 */
#include "shell/ui/OnlineWindows.h"

#include "build/result/BuildResult.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "comm/online/VariableAddress.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/ui/FrmForce.h"
#include "comm/ui/FrmIOSim.h"
#include "comm/ui/FrmInspector.h"
#include "comm/ui/FrmWatch.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmPOU.h"
#include "model/services/CurrentController.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/ui/PageArea.h"

#include <QLineEdit>
#include <QThread>

TOnlineWindows::TOnlineWindows(TControllerCommands &commands, TPageArea &pages, const TDockedForm<TFrmWatch> &watch,
                               const TFormOnDemand<TFrmForce> &force, std::function<void(QWidget *)> showPanel,
                               QObject *parent)
    : QObject(parent), FCommands(commands), FPages(pages), FWatch(watch), FForce(force),
      FShowPanel(std::move(showPanel))
{
    TShellSupervision &supervision = commands.Supervision();
    // Lets supervision ask which POU is in front. The callback holds this object, so the
    // destructor has to take it back.
    supervision.ShownPouOf = [this] { return ShownPou(); };
    connect(&commands, &TControllerCommands::WentOnline, this,
            [this](TController *controller) { Guarded([&] { WentOnline(controller); }); });
    connect(&commands, &TControllerCommands::WentOffline, this,
            [this](TController *controller) { Guarded([&] { WentOffline(controller); }); });
    connect(&supervision, &TShellSupervision::ControllerLeaving, this,
            [this](TController *controller) { Guarded([&] { Leaving(controller); }); });
    // The windows outlive the supervisory object, so each one that exists must drop its pointer
    // before the object ends. A window that was not built has nothing to drop.
    connect(&supervision, &TShellSupervision::SupervisoryEnding, this, [this] {
        if (TFrmWatch *watch = FWatch.Built())
            watch->SetSupervisory(nullptr);
        if (TFrmForce *force = FForce.Built())
            force->SetSupervisory(nullptr);
        if (TFrmIOSim *iosim = FIOSim ? FIOSim->Built() : nullptr)
            iosim->SetSupervisory(nullptr);
    });
    connect(&supervision, &TShellSupervision::DataDeliveredFor, this,
            [this](TController *controller) { Guarded([&] { DataDelivered(controller); }); });
    connect(&supervision, &TShellSupervision::ForcesChangedFor, this,
            [this](TController *) {
        Guarded([&] {
            if (TFrmForce *force = FForce.Built())
                force->ForcesChanged();
        });
    });
    // The page in front changed: supervision moves to the operands it shows.
    connect(&pages, &TPageArea::ActiveFormChanged, this, [this] {
        Guarded([&] {
            if (TSupervisory *supervisory = Supervisory())
                supervisory->RefreshVisiblePOU();
        });
    });
    // Comes last, when the members and connections the ladder's calls depend on are in place.
    SetLadderOnline(this);
}

TOnlineWindows::~TOnlineWindows()
{
    // Withdraws only its own registration; if another object has taken the place since, that one
    // stays.
    if (LadderOnline() == this)
        SetLadderOnline(nullptr);
    // The commands are still used here, so they must outlive this object.
    FCommands.Supervision().ShownPouOf = nullptr;
}

TSupervisory *TOnlineWindows::Supervisory() const
{
    return FCommands.Supervision().Supervisory();
}

// Null when no page is in front or when the page is not a POU editor; the cast covers both.
TPOU *TOnlineWindows::ShownPou() const
{
    auto *form = dynamic_cast<TFrmPOU *>(FPages.ActiveForm());
    return form ? &form->Pou() : nullptr;
}

QList<TFrmInspector *> TOnlineWindows::Inspectors() const
{
    QList<TFrmInspector *> pages;
    // A page already deleted has turned its QPointer to null, and one no longer in the page area
    // fails FormExists. The result is a separate list, so callers may close pages while going
    // through it.
    for (const QPointer<TFrmInspector> &page : FInspectors)
        if (page && FPages.FormExists(page))
            pages << page;
    return pages;
}

void TOnlineWindows::WentOnline(TController *controller)
{
    // Without a supervisory object there is nothing to show. This check also covers OpenInspector,
    // which dereferences the object without testing it.
    TSupervisory *supervisory = Supervisory();
    if (!supervisory)
        return;
    TFrmWatch &watch = FWatch.Form();
    // The watch window gets the supervisory object before the controller is added to it. The force
    // window is only told if it already exists, and is not brought up here.
    watch.SetSupervisory(supervisory);
    if (TFrmForce *force = FForce.Built())
        force->SetSupervisory(supervisory);
    FShowPanel(&watch);
    watch.AddController(controller);
    // The I/O simulation window is for simulated controllers only, and only when such a window was
    // provided.
    if (FIOSim && controller->IsSimulating()) {
        TFrmIOSim &iosim = FIOSim->Form();
        iosim.SetSupervisory(supervisory);
        iosim.RefreshIOSim(controller);
        iosim.SetLeftOutScripts(FCommands.LeftOutScripts());
        FShowPanel(&iosim);
    }
    // The two settings are independent: with both on, two inspector pages open for the controller.
    if (Settings().debug.viewForcedVars)
        OpenInspector(TInstanceInspector::ForcedVariables, controller);
    if (Settings().debug.viewLocalVars)
        OpenInspector(TInstanceInspector::LocalVariables, controller);
}

// Requires a supervisory object. The page is put into the page area before it inspects the
// controller, and is noted so that Leaving and WentOffline can find it.
void TOnlineWindows::OpenInspector(int kind, TController *controller)
{
    auto *page = new TFrmInspector(TInstanceInspector::TKind(kind), *Supervisory());
    FPages.CreateTab(page);
    FInspectors << page;
    page->InspectAll(controller);
}

void TOnlineWindows::Leaving(TController *controller)
{
    // The tags go with the controller: nothing may keep one.
    if (TFrmWatch *watch = FWatch.Built())
        watch->StopController(controller);
    if (TFrmIOSim *iosim = FIOSim ? FIOSim->Built() : nullptr)
        iosim->StopController(controller);
    for (TFrmInspector *page : Inspectors())
        if (page->Inspector().Controller() == controller) {
            // The timer stops first, so that no tick can come while the inspector lets go of its
            // tags. The page stays open until WentOffline.
            page->Timer().stop();
            page->Inspector().Stop();
        }
}

void TOnlineWindows::WentOffline(TController *)
{
    // Pages whose controller left close; their tags are already released.
    for (TFrmInspector *page : Inspectors())
        if (!page->Inspector().Controller())
            FPages.CloseTabForm(page);
    // Only entries whose page has been deleted go. A page that is closed but not yet deleted stays
    // in the list, and Inspectors filters it out.
    FInspectors.removeAll(nullptr);
    // The page in front is drawn offline.
    if (TPOU *pou = ShownPou(); pou && pou->Form())
        pou->Form()->StartSupervisionTimer();
}

void TOnlineWindows::DataDelivered(TController *controller)
{
    // The simulation window gets the data of whichever controller delivered it.
    if (TFrmIOSim *iosim = FIOSim ? FIOSim->Built() : nullptr)
        iosim->DataDelivered(controller);
    TSupervisory *supervisory = Supervisory();
    TPOU *pou = supervisory ? supervisory->VisiblePOU() : nullptr;
    // Only the controller of the visible POU causes a redraw. With A and B online and a page of A
    // in front, a delivery from B leaves the editor alone.
    if (pou && pou->Controller() == controller && pou->Form())
        pou->Form()->StartSupervisionTimer();
}

// Looks the POU's controller up in the current project instead of returning it directly. The
// result is null when no project is open or the controller is not in it.
TController *TOnlineWindows::ControllerOf(const TPOU &pou)
{
    TProject *project = CurrentProject();
    return project ? project->Controllers().Find(pou.Controller()) : nullptr;
}

// Needs the controller, its last build and the instance in that build. If one of them is missing
// the answer is false and both output values keep what they had.
bool TOnlineWindows::FindInstance(const TPOULadder &pou, const QString &key, int &fatIndex, uint32_t &dataBlock) const
{
    const TController *controller = ControllerOf(pou);
    const TBuildResult *build = controller ? controller->LastBuild() : nullptr;
    const TPouInstanceInfo *instance = build ? build->Instances().Find(key) : nullptr;
    if (!instance)
        return false;
    fatIndex = instance->fatIndex;
    dataBlock = instance->dbAddress;
    return true;
}

// Records which data block the editor shows for this POU. ForceBoolean later reads the addresses
// of the POU's own variables from that record. A session is enough here, online or not.
void TOnlineWindows::Inspect(TPOU &pou, uint32_t dataBlock)
{
    if (TOnlineSession *session = FCommands.Supervision().Session(pou.Controller()))
        session->InspectedDataBlocks().Inspect(pou, dataBlock);
}

TOnlineSession *TOnlineWindows::OnlineSession(const TPOU &pou) const
{
    TOnlineSession *session = FCommands.Supervision().Session(pou.Controller());
    // A session can exist without being online; callers of this method get null in that case too.
    return session && session->Online() ? session : nullptr;
}

// Only hands out the mutex and does not lock it. Null means there is no online session, so the
// caller has nothing to lock.
QRecursiveMutex *TOnlineWindows::PaintLock(const TPOULadder &pou) const
{
    TOnlineSession *session = OnlineSession(pou);
    return session ? &session->PaintCS() : nullptr;
}

void TOnlineWindows::RefreshOnlineView(TPOULadder &pou)
{
    TSupervisory *supervisory = Supervisory();
    // A POU that is not in front is left out, because RefreshVisiblePOU works on the visible one
    // only. Its controller may be missing and is tested before it is asked.
    if (supervisory && ShownPou() == &pou && pou.Controller() && pou.Controller()->IsOnline())
        supervisory->RefreshVisiblePOU();
}

void TOnlineWindows::Force(TPOULadder &pou, const TOnlineOperand &operand)
{
    TController *controller = ControllerOf(pou);
    if (!controller)
        return;
    TFrmForce &force = FForce.Form();
    force.Initialize();
    // The choice narrows step by step, from the controller to the POU and then to the variable in
    // it.
    force.SelectController(controller);
    force.SelectPou(operand.Scope);
    force.SetVariableText(operand.Name);
    Dialogs().ExecModal(force);
}

void TOnlineWindows::SetValue(TPOULadder &pou, const TOnlineOperand &operand)
{
    TController *controller = ControllerOf(pou);
    if (!controller)
        return;
    // The dialog lives only for this call, unlike the force window, which is kept by FForce and
    // used again.
    TFrmSetSupervisionValue dialog(CurrentProject(), Supervisory(), FPages.window());
    dialog.Chooser()->SelectController(controller);
    dialog.Chooser()->SelectPou(operand.Scope);
    dialog.Chooser()->VariableEdit()->setText(operand.Name);
    // With the variable already filled in, only the value is left to type. Without a name the
    // focus stays where the dialog puts it.
    if (!operand.Name.isEmpty())
        dialog.ValueEdit()->setFocus();
    Dialogs().ExecModal(dialog);
}

// Each operand is added on its own, with the same controller for all of them. An empty list does
// not touch the watch window.
void TOnlineWindows::AddToWatch(TPOULadder &pou, const std::vector<TWatchOperand> &operands)
{
    TController *controller = ControllerOf(pou);
    for (const TWatchOperand &operand : operands)
        FWatch.Form().AddTagInformed(controller, operand.Reference, 1, operand.Name);
}

void TOnlineWindows::ForceBoolean(TPOULadder &pou, const TForcedOperand &operand, bool state)
{
    TOnlineSession *session = OnlineSession(pou);
    // An operand without a reference has no address to force, and an offline controller cannot
    // take one. Both end silently.
    if (!session || !operand.Reference)
        return;
    TVariableAddress variable;
    variable.Controller = &session->Controller();
    variable.Pou = operand.Pou;
    variable.Reference = operand.Reference;
    variable.Location = operand.Location;
    // A global answers its own address; the POU's own variables are read
    // where the editor inspects the POU.
    const TDataBlockLayout block = operand.Pou ? session->InspectedDataBlocks().Of(*operand.Pou) : TDataBlockLayout();
    variable.Address = quint16(block.AddressOf(*operand.Reference));
    variable.VarName = operand.Name;
    // An empty text means the force was accepted; otherwise the text is the reason to show. A true
    // state is forced as fosOn, false as fosOff.
    if (const QString refusal = ForceVariable(session, variable, state ? fosOn : fosOff); !refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        return;
    }
    // Reached only after an accepted force. The calling thread is held for 200 ms before the
    // editor goes on.
    QThread::msleep(200);
}

// Works on the whole session, so it resets the forces of the controller and not just those of this
// POU. Without an online session it does nothing.
void TOnlineWindows::ResetAllForces(TPOULadder &pou)
{
    if (TOnlineSession *session = OnlineSession(pou))
        session->ForcedTags()->ResetAll();
}
