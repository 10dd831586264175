#pragma once

#include "comm/online/Download.h"
#include "comm/protocol/TransferProgress.h"

#include <QDialog>
#include <QTimer>
#include <atomic>

class QLineEdit;
class QProgressBar;
class QPushButton;

// "Download to Controller": the status, the running clock and the progress
// of a download while its thread works. The transfers advance the bar from
// their thread through atomics that the window shows on its own timer. The
// window closes half a second after a success; after a failure it stays
// until "Cancel" so that the status can be read.
class TFrmCommWindow : public QDialog, public IDownloadHost, public ITransferProgress {
    Q_OBJECT

public:
    explicit TFrmCommWindow(QWidget *parent = nullptr);

    QString Status() const;
    QString Clock() const;

    // IDownloadHost.
    void ShowStatus(const QString &status) override;
    bool ContinueWithOlderFirmware() override;
    bool ContinueWithHardwareDifferences(const THardwareComparison &comparison) override;
    ITransferProgress *Progress() override { return this; }
    // "Cancel" (or the Escape key) closes the window at once and tells the
    // transfer to stop.
    void reject() override;
    void Run() override;
    void Finished(bool success) override;

    // ITransferProgress (called from the transfer's thread).
    void SetMaximum(qint64 maximum) override { FMaximum = maximum; }
    qint64 Position() const override { return FPosition; }
    void SetPosition(qint64 position) override { FPosition = position; }
    void Repaint() override {}
    bool Cancelled() const override { return FCancelled; }

private:
    void Init();
    void Tick();
    void ShowProgress();

    QLineEdit *FStatus = nullptr;
    QLineEdit *FTime = nullptr;
    QLineEdit *FBytes = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *FCancel = nullptr;
    QTimer Timer1;
    QTimer FProgressTimer;
    int seconds = 0;
    int minutes = 0;
    std::atomic<qint64> FMaximum{0};
    std::atomic<qint64> FPosition{0};
    std::atomic<bool> FCancelled{false};
};
