#pragma once

#include <QDialog>

class QPushButton;
class QTreeView;
class TController;
class TMemConfigModel;

// The modal dialog "Memory Config": the I/O, System and User areas of a
// controller with the quantity of variables of each group; the User area's
// quantities and retentive splits edit, and OK applies them.
class TFrmMemConfig : public QDialog {
    Q_OBJECT

public:
    explicit TFrmMemConfig(TController &controller, QWidget *parent = nullptr);
    ~TFrmMemConfig() override;

    TMemConfigModel &Model() const { return *FModel; }
    QTreeView *Tree() const { return VST3; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *DefaultButton() const { return FDefault; }

private:
    void Ok();
    void StartEditing(const QModelIndex &index);

    TMemConfigModel *FModel = nullptr;
    QTreeView *VST3 = nullptr;
    QPushButton *FOk = nullptr;
    QPushButton *FDefault = nullptr;
};
