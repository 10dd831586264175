#pragma once

#include "comm/tools/PlcTools.h"
#include "comm/ui/PlcToolsWorker.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TController;

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "PLC Tools": serves one controller outside any project. The connection
// settings of config.ini's [comminterface], a connection test, the
// controller's information and file table, its clock, a dump of its data
// memory and a file sent back into it, a pre-compiled image, and CPU and
// communication-module firmware. Operations run one at a time on a worker
// thread; meanwhile the commands that would start another are disabled and
// the window refuses to close.
class TFrmPlcTools : public QDialog, public IPlcToolsView {
    Q_OBJECT

public:
    // Whether the connection settings also come from and go to the current
    // controller's interface, or belong to the window's caller alone (the
    // upload, which reads a controller outside the open project).
    enum TSettingsOwner { soCurrentController, soCallerOnly };

    // `configFile`: the config.ini whose [comminterface] the window reads
    // and writes; `settingsFolder`: where dumps and the frame log go;
    // `programFolder`: where the firmware folder lies.
    TFrmPlcTools(const QString &configFile, const QString &settingsFolder, const QString &programFolder,
                 QWidget *parent = nullptr, TSettingsOwner owner = soCurrentController);
    ~TFrmPlcTools() override;

    // The sheet shown: a page number of the tree (1 to 9).
    int ActivePage() const { return FActivePage; }
    void ShowPage(int page);
    QString Heading() const;
    QString StatusLine() const;
    bool MayClose() const { return mayClose; }
    // Finds a control by its object name on any page.
    template <class T> T *Control(const QString &name) const { return findChild<T *>(name); }

    // IPlcToolsView.
    void ShowMessage(const QString &message) override;
    bool Confirm(const QString &question) override;
    void ShowProgress(qint64 position, qint64 maximum, qint64 bytes) override;
    void ShowStatus(const QString &text) override;

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *BuildCommPage();
    QWidget *BuildInfoPage();
    QWidget *BuildCpuFirmwarePage();
    QWidget *BuildSlaveFirmwarePage();
    QWidget *BuildMemoryPage();
    QWidget *BuildDateTimePage();
    QWidget *BuildImagePage();
    void BuildTree();
    void TreeClicked(QTreeWidgetItem *item);

    void LoadCommSettings();
    void SaveCommSettings();
    void CopyIntoController(const TPlcToolsSettings &settings, TController &controller);
    TPlcToolsSettings ReadControls() const;
    void WriteControls(const TPlcToolsSettings &settings);
    void RefreshStatusLine();
    void SetAllDefaults();

    // Runs an operation on the worker; `ended` follows on this thread.
    void Run(QPushButton *button, QPushButton *cancel, std::function<void()> work, std::function<void()> ended = {});
    void SetBusy(bool busy, QPushButton *button, QPushButton *cancel);

    void TestClick();
    void ReadInfoClick();
    void ShowInformation(const TPlcInformation &information);
    void SynchronizeClick();
    void ReadDateTimeClick();
    void Timer1Timer();
    void BrowseDump(QLineEdit *field);
    void DumpClick();
    void SendRamClick();
    void BrowseImage();
    void SendImageClick();
    void ChooseFirmware();
    void WriteFirmwareClick();
    void RefreshWriteFirmware();
    void FindSlavesClick();
    void BrowseSlaveFirmware();
    void WriteSlaveFirmwareClick();

    const QString FConfigFile;
    const QString FSettingsFolder;
    const QString FProgramFolder;
    const TSettingsOwner FOwner;
    QStringList FPortNames;
    TPlcToolsWorker FWorker;
    TPlcTools FTools;
    bool mayClose = true;
    int FActivePage = 1;
    QTimer Timer1;

    QTreeWidget *FTree = nullptr;
    QLabel *FHeading = nullptr;
    QStackedWidget *FPages = nullptr;
    std::vector<std::pair<int, QWidget *>> FSheets;
    QLabel *FStatusLine = nullptr;
    QPushButton *FOk = nullptr;
    // The page whose progress bar and counter an operation advances.
    QProgressBar *FProgress = nullptr;
    QLabel *FCounter = nullptr;
    QLabel *FFirmwareStatus = nullptr;

    // Communication Interface.
    QComboBox *FType = nullptr, *FCommPort = nullptr, *FBaud = nullptr, *FParity = nullptr, *FDataBits = nullptr,
              *FStopBits = nullptr;
    QLineEdit *FNetId = nullptr, *FSerialTimeout = nullptr, *FIp = nullptr, *FPort = nullptr, *FTcpTimeout = nullptr;
    // PLC Information.
    std::vector<QLabel *> FInfo;
    QTreeWidget *FFiles = nullptr;
    // Date/Time.
    QLabel *FPcTime = nullptr, *FPlcTime = nullptr;
    // Memory Dump.
    QLineEdit *FDumpFile = nullptr, *FSendFile = nullptr;
    QPushButton *FDumpCancel = nullptr, *FSendCancel = nullptr;
    QProgressBar *FMemoryProgress = nullptr;
    QLabel *FMemoryCounter = nullptr;
    // Pre-Compiled Bin.
    QLineEdit *FImageFile = nullptr;
    QProgressBar *FImageProgress = nullptr;
    // CPU Firmware.
    QLineEdit *FFirmwareFile = nullptr;
    QLabel *FFirmwareVersion = nullptr, *FFirmwareDate = nullptr, *FFirmwareSize = nullptr, *FFirmwareCrc = nullptr,
           *FCpuStatus = nullptr;
    QPushButton *FWriteFirmware = nullptr;
    QProgressBar *FCpuProgress = nullptr;
    TPlcFirmwareIdentity FPlcIdentity;
    QString FSelectedVersion, FSelectedDate;
    // Slave Firmware.
    QListWidget *FSlaves = nullptr;
    std::vector<TSlaveEntry> FSlaveEntries;
    QLineEdit *FSlaveFile = nullptr;
    QLabel *FSlaveCrc = nullptr, *FSlaveStatus = nullptr;
    QProgressBar *FSlaveProgress = nullptr;
};
