#pragma once

#include "comm/online/Upload.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TCommInterface;

// "Upload From PLC": reads the project kept in a controller into a file,
// over the connection of config.ini's [comminterface] (or of the simulator
// the workbench runs). The window polls its
// upload with a timer; "Cancel" only tells the upload to stop. It ends
// accepted when an upload succeeded with "Open project after upload" ticked.
class TFrmUpload : public QDialog, public IUploadHost {
    Q_OBJECT

public:
    // `configFile`: the config.ini whose [comminterface] gives the
    // connection; `projectsFolder`: where uploads go by default.
    TFrmUpload(const QString &configFile, const QString &projectsFolder, QWidget *parent = nullptr);
    ~TFrmUpload() override;

    QString TargetFileName() const;
    void SetTargetFileName(const QString &fileName);
    bool OpenAfterUpload() const;
    void SetOpenAfterUpload(bool open);
    QString SettingsText() const;
    // The simulator the workbench runs: uploads read it in place of
    // config.ini's connection, until the user configures one.
    void UseSimulator(const TCommInterface &simulation);
    // The project file the workbench has open: the project's next save
    // would write into whatever an upload left there, so no upload goes
    // into it.
    void KeepOpenProject(const QString &fileName) { FOpenProject = fileName; }
    QProgressBar *ProgressBar() const { return ProgressBar1; }
    QPushButton *UploadButton() const { return FUpload; }
    QPushButton *CancelButton() const { return FCancel; }
    QPushButton *CloseButton() const { return FClose; }

    // IUploadHost.
    void ShowMessage(const QString &message) override;
    void ShowProgress(qint64 read, qint64 total) override;

    void reject() override;

private:
    void ReadSettings();
    void Browse();
    // Opens the controller tools on the same config.ini, then reads it again.
    void ConfigureClick();
    void UploadClick();
    void CancelClick();
    void Timer1Timer();
    void SetIdle(bool idle);

    const QString FConfigFile;
    QString FOpenProject;
    std::unique_ptr<TCommInterface> FSettings;
    std::unique_ptr<TCommInterface> FSimulation;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *FUpload = nullptr;
    QPushButton *FCancel = nullptr;
    QPushButton *FClose = nullptr;
    QTimer Timer1;
    std::unique_ptr<TUpload> thread;
};
