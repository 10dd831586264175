#pragma once

#include "comm/online/VariableAddress.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class TProject;
class TSupervisory;

// Controller, scope, instance and variable of the force and set-value
// dialogs, and the resolution of what they name.
class TVariableChooser : public QWidget {
    Q_OBJECT

public:
    explicit TVariableChooser(QWidget *parent = nullptr);

    void MountControllers(TProject *project);
    void SelectController(TController *controller);
    void SelectPou(TPOU *pou);
    void SelectInstance(int fatIndex);
    TController *GetController() const;
    TPOU *GetPou() const;
    int GetFatIndex() const;
    QLineEdit *VariableEdit() const { return FVariable; }
    QComboBox *ScopeList() const { return FScopes; }
    QComboBox *InstanceList() const { return FInstances; }
    // A row of the dialog below the chooser's, its label aligned with theirs.
    void AddRow(const QString &label, QWidget *field);

    bool GetVariableAddress(TVariableAddress &result, QString &message) const;

Q_SIGNALS:
    void ControllerChanged();

private:
    void ControllerChosen();
    void ScopeChosen();
    static void ComboEnabling(QComboBox *list, bool enabled);

    QComboBox *FControllers;
    QComboBox *FScopes;
    QComboBox *FInstances;
    QLineEdit *FVariable;
};

// "Force BOOLEAN variable": adds variables to the forced list of the
// controller's online session and shows that list until the supervision
// thread has written it.
class TFrmForce : public QDialog {
    Q_OBJECT

public:
    explicit TFrmForce(QWidget *parent = nullptr);

    void SetProject(TProject *project) { FProject = project; }
    // The online engine the sessions come from; nullptr while none runs.
    void SetSupervisory(TSupervisory *supervisory) { FSupervisory = supervisory; }
    void Initialize();
    void SelectController(TController *controller) { FChooser->SelectController(controller); }
    void SelectPou(TPOU *pou) { FChooser->SelectPou(pou); }
    void SetVariableText(const QString &text);
    TVariableChooser *Chooser() const { return FChooser; }
    QTreeWidget *ForcedList() const { return FList; }

    // "Force TRUE", "Force FALSE", "Reset Force": the message of a refusal.
    QString ForceVariable(TForceStatus status);
    void ResetAllForces();
    void RefreshDisplay();
    // The supervision thread wrote forces (a queued call).
    void ForcesChanged();

private:
    void RowClicked();
    // The chosen controller's session, or nullptr.
    TOnlineSession *Session() const;

    TProject *FProject = nullptr;
    TSupervisory *FSupervisory = nullptr;
    TVariableChooser *FChooser;
    QTreeWidget *FList;
};

// "Set Value" of the editors: a typed value for the named variable, queued
// in the values to write of the controller's online session.
class TFrmSetSupervisionValue : public QDialog {
    Q_OBJECT

public:
    TFrmSetSupervisionValue(TProject *project, TSupervisory *supervisory, QWidget *parent = nullptr);

    TVariableChooser *Chooser() const { return FChooser; }
    QLineEdit *ValueEdit() const { return FValue; }
    // "Apply": the message of a refusal, empty when queued or not applicable.
    QString Apply();

private:
    TSupervisory *FSupervisory;
    TVariableChooser *FChooser;
    QLineEdit *FValue;
};
