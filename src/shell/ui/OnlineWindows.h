#pragma once

#include "ladder/pou/LadderOnline.h"
#include "shell/ui/DockOnDemand.h"
#include "shell/ui/FormOnDemand.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class TController;
class TControllerCommands;
class TFrmForce;
class TFrmIOSim;
class TFrmInspector;
class TFrmWatch;
class TOnlineSession;
class TPageArea;
class TPOU;
class TSupervisory;

// What going online and offline shows: the watch window gets and drops the
// controller's tags, the inspector pages open and close with the debug
// switches, the ladder page in front has its rungs in view supervised and
// repaints when fresh values came, and the ladder editors' online commands
// reach the watch window and the force and set-value dialogs.
class TOnlineWindows : public QObject, public ILadderOnline {
    Q_OBJECT

public:
    // The watch window and the force dialog are built when going online
    // needs them.
    TOnlineWindows(TControllerCommands &commands, TPageArea &pages, const TDockedForm<TFrmWatch> &watch,
                   const TFormOnDemand<TFrmForce> &force, std::function<void(QWidget *)> showPanel,
                   QObject *parent = nullptr);
    ~TOnlineWindows() override;

    // The POU of the editor page in front, or nullptr.
    TPOU *ShownPou() const;
    // The inspector pages open now.
    QList<TFrmInspector *> Inspectors() const;
    // The I/O simulator, filled when a simulating controller goes online.
    void SetIOSim(const TDockedForm<TFrmIOSim> *iosim) { FIOSim = iosim; }

    // ILadderOnline.
    QRecursiveMutex *PaintLock(const TPOULadder &pou) const override;
    void RefreshOnlineView(TPOULadder &pou) override;
    void Force(TPOULadder &pou, const TOnlineOperand &operand) override;
    void SetValue(TPOULadder &pou, const TOnlineOperand &operand) override;
    void AddToWatch(TPOULadder &pou, const std::vector<TWatchOperand> &operands) override;
    void ForceBoolean(TPOULadder &pou, const TForcedOperand &operand, bool state) override;
    void ResetAllForces(TPOULadder &pou) override;
    bool FindInstance(const TPOULadder &pou, const QString &key, int &fatIndex, uint32_t &dataBlock) const override;
    void Inspect(TPOU &pou, uint32_t dataBlock) override;

private:
    TSupervisory *Supervisory() const;
    // The project's controller of the POU, or nullptr.
    static TController *ControllerOf(const TPOU &pou);
    // The session of the POU's controller while it is online, or nullptr.
    TOnlineSession *OnlineSession(const TPOU &pou) const;
    void WentOnline(TController *controller);
    void Leaving(TController *controller);
    void WentOffline(TController *controller);
    void DataDelivered(TController *controller);
    void OpenInspector(int kind, TController *controller);

    TControllerCommands &FCommands;
    TPageArea &FPages;
    const TDockedForm<TFrmWatch> &FWatch;
    const TFormOnDemand<TFrmForce> &FForce;
    const TDockedForm<TFrmIOSim> *FIOSim = nullptr;
    std::function<void(QWidget *)> FShowPanel;
    QList<QPointer<TFrmInspector>> FInspectors;
};
