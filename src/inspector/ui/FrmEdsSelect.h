#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TEdsChooser;

// "Select CANopen Device": the devices of every EDS file the workbench
// finds, by vendor, with their description; "Import..." copies a new EDS
// file into the user's EDS folder. OK takes the selected device.
class TFrmEdsSelect : public QDialog {
    Q_OBJECT

public:
    explicit TFrmEdsSelect(QWidget *parent = nullptr);
    ~TFrmEdsSelect() override;

    // The chosen device's EDS path and name; valid after OK.
    const QString &selectedEds() const { return FSelectedEds; }
    const QString &deviceName() const { return FDeviceName; }

    QComboBox *VendorList() const { return FVendor; }
    QTreeWidget *DeviceList() const { return FDevices; }
    QLineEdit *InfoField(int index) const { return FInfo[size_t(index)]; }
    // The buttons' work, for the tests as well.
    void Import();
    void Ok();

private:
    void FillVendors();
    void ListDevices();
    void ShowInfo();

    std::unique_ptr<TEdsChooser> FChooser;
    QComboBox *FVendor = nullptr;
    QTreeWidget *FDevices = nullptr;
    // "Name", "Vendor", "Groups", "Version", "Model Number", "Description".
    std::array<QLineEdit *, 6> FInfo{};
    QString FSelectedEds;
    QString FDeviceName;
};
