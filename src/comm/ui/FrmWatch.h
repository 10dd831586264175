#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

class IControllerHost;
class QMenu;
class QTreeView;
class TController;
class TFrmForce;
class TIECReference;
class TProject;
class TSupervisory;
class TSupervisoryWatchTags;
class TWatchController;
class TWatchModel;
class TWatchVariable;

// "Watch Variables": the project's watched global variables, grouped under
// their controllers, with their online values refreshed every 100 ms. The
// Value column is edited in place while the controller is online.
class TFrmWatch : public QWidget {
    Q_OBJECT

public:
    explicit TFrmWatch(QWidget *parent = nullptr);
    ~TFrmWatch() override;

    // The project whose list is shown (nullptr when none is open).
    void SetProject(TProject *project);
    // The project's supervision: the list registers its tags there.
    void SetSupervisory(TSupervisory *supervisory);
    // The force dialog the "Force" item opens.
    void SetForceDialog(TFrmForce *dialog) { FForce = dialog; }

    // The controller went online: its variables get tags again.
    void AddController(TController *controller);
    // The controller went offline: its variables show "????".
    void StopController(TController *controller);
    // Adds the variable (and count - 1 following ones) under the controller.
    void AddTagInformed(TController *controller, const TIECReference *reference, int count, const QString &text);
    void Clear();

    TController *GetSelectedController();
    QTreeView *Tree() const { return FTree; }
    TWatchModel *Model() const { return FModel; }
    QTimer &RefreshTimer() { return FTimer; }
    // Builds the popup menu for the focused node (also for tests).
    QMenu *BuildPopup();

    void DeleteSelected();
    void DeleteAll();
    // Shows the changed values; false when no watched controller is online.
    bool RefreshValues();

private:
    void Refresh();
    void ShowPopup(const QPoint &position);
    void AddVariable();
    void SetValue();
    void Force();
    void SetViewStyle(int style);
    TWatchVariable *FocusedVariable() const;
    TWatchController *FocusedGroup() const;

    TProject *FProject = nullptr;
    TFrmForce *FForce = nullptr;
    std::unique_ptr<TSupervisoryWatchTags> FTags;
    QTreeView *FTree;
    TWatchModel *FModel;
    QTimer FTimer;
};
