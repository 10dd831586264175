#pragma once

#include "comm/online/VariableAddress.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class TProject;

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

// "Force BOOLEAN variable": adds variables to the controller's forced list
// and shows that list until the supervision thread has written it.
class TFrmForce : public QDialog {
    Q_OBJECT

public:
    explicit TFrmForce(QWidget *parent = nullptr);

    void SetProject(TProject *project) { FProject = project; }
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

    TProject *FProject = nullptr;
    TVariableChooser *FChooser;
    QTreeWidget *FList;
};

// "Set Value" of the editors: a typed value for the named variable, queued
// in the controller's values to write.
class TFrmSetSupervisionValue : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSetSupervisionValue(TProject *project, QWidget *parent = nullptr);

    TVariableChooser *Chooser() const { return FChooser; }
    QLineEdit *ValueEdit() const { return FValue; }
    // "Apply": the message of a refusal, empty when queued or not applicable.
    QString Apply();

private:
    TVariableChooser *FChooser;
    QLineEdit *FValue;
};
