#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCanConfigEditor;
class TController;
class TNetRemoteCan;
class TSDOCollection;

// "CANopen": one remote node of a CANopen master port, with its network
// services, the contents of its PDOs and the SDOs the master writes to it
// at start-up, all from its EDS. The pages edit copies; OK stores them when
// every check passes, Cancel leaves the node as it was.
class TFrmCanConfig : public QDialog {
    Q_OBJECT

public:
    TFrmCanConfig(TController &controller, TNetRemoteCan &remote, QWidget *parent = nullptr);
    ~TFrmCanConfig() override;

    TCanConfigEditor &Editor() const { return *FEditor; }
    QTabWidget *Pages() const { return FPages; }
    // Direction 0 is the receive tree, 1 the transmit tree.
    QTreeWidget *PdoTree(int direction) const { return FTrees[size_t(direction)]; }
    // 0 general, 1 communication, 2 user SDOs.
    QTableWidget *SdoGrid(int index) const { return FGrids[size_t(index)]; }
    QPushButton *OkButton() const { return FOk; }
    QSpinBox *NodeIdEdit() const { return FNodeId; }
    QCheckBox *SyncProducerBox() const { return FSyncProducer; }

    // The buttons' and menus' work, for the tests as well.
    void Ok();
    void Default(int direction);
    void AddMapping(int direction);
    void DeleteMappings(int direction);
    void EditPdo(int direction, QTreeWidgetItem *item);
    void NewUserSdo();
    void DeleteUserSdos();
    void MoveUserSdo(int step);
    // Rebuilds both PDO trees from the edited copies.
    void BuildPdoTrees();

private:
    QWidget *GeneralPage();
    QGroupBox *GeneralGroup(QWidget *parent);
    QGroupBox *NodeGuardGroup(QWidget *parent);
    QGroupBox *EmergencyGroup(QWidget *parent);
    QGroupBox *HeartbeatGroup(QWidget *parent);
    QWidget *PdoPage();
    QWidget *PdoTreeBox(int direction, QWidget *parent);
    QWidget *SdoPage();
    void LoadGeneralPage();
    void ReadGeneralPage();
    void ShowNodeIdWarning();
    void FillConsumers();
    void BuildPdoTree(int direction);
    void PdoTicked(int direction, QTreeWidgetItem *item);
    void ShowPdoMenu(int direction, const QPoint &position);
    void FillSdoPage();
    void FillSdoGrid(QTableWidget *grid, const TSDOCollection &sdos);
    void FillUserGrid(int selectedRow);
    void UserValueEdited(int row, int column);

    std::unique_ptr<TCanConfigEditor> FEditor;
    QTabWidget *FPages = nullptr;
    QSpinBox *FNodeId = nullptr;
    QLabel *FNodeIdWarning = nullptr;
    QCheckBox *FSyncProducer = nullptr;
    QCheckBox *FOptional = nullptr;
    QGroupBox *FNodeGuard = nullptr;
    QCheckBox *FNodeGuarding = nullptr;
    QSpinBox *FGuardTime = nullptr;
    QSpinBox *FLifeTimeFactor = nullptr;
    QCheckBox *FEmergency = nullptr;
    QLineEdit *FCobId = nullptr;
    QCheckBox *FHeartbeat = nullptr;
    QSpinBox *FProducerTime = nullptr;
    QTableWidget *FConsumers = nullptr;
    std::array<QTreeWidget *, 2> FTrees{};
    std::array<QTableWidget *, 3> FGrids{};
    QPushButton *FOk = nullptr;
    bool FFilling = false;
};
