#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// "Select Firmware": the connected controller's firmware above, the
// firmware files of a folder that suit its CPU family below, newest first.
// "OK" with a file chosen accepts (the caller then reads the choice).
class TFrmSelectFirmware : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSelectFirmware(QWidget *parent = nullptr);

    void SetFirmwareDir(const QString &folder) { firmwareDir = folder; }
    void SetPlcCpuFamilyVersion(const QString &family) { plcCpuFamilyVersion = family; }
    // The four texts of "Actual PLC Firmware".
    void SetActualFirmware(const QString &cpu, const QString &version, const QString &date, const QString &silicon);

    const QString &SelectedFileName() const { return selectedFileName; }
    const QString &SelectedVersion() const { return selectedVersion; }
    const QString &SelectedDate() const { return selectedDate; }

    QTreeWidget *List() const { return FList; }
    QPushButton *OkButton() const { return FOk; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FilterFiles();
    void Button1Click();

    QString firmwareDir;
    QString selectedFileName;
    QString plcCpuFamilyVersion;
    QString selectedDate;
    QString selectedVersion;
    QLabel *FActual[4] = {};
    QTreeWidget *FList = nullptr;
    QPushButton *FOk = nullptr;
};
