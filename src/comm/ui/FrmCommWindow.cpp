/*
 * Shows a running download and carries the user's cancel back to it. Run resets the clock, starts
 * both timers and shows the window modally. Meanwhile the transfer writes its maximum and position
 * to atomics, which ShowProgress polls every 100 ms, while Tick advances the clock once a second.
 * Finished stops both timers and, after a success, closes the window.
 */
#include "comm/ui/FrmCommWindow.h"

#include "comm/ui/FrmHardwareDiff.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *ReadOnlyText()
{
    auto *text = new QLineEdit;
    text->setReadOnly(true);
    return text;
}

} // namespace

TFrmCommWindow::TFrmCommWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCommWindow"));
    setWindowTitle(_("Download to Controller"));
    // CustomizeWindowHint with only the title hint leaves out the close button, so the user leaves
    // through Cancel or Escape, both of which end in reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *form = new QFormLayout;
    FStatus = ReadOnlyText();
    FTime = ReadOnlyText();
    FBytes = ReadOnlyText();
    form->addRow(_("Status"), FStatus);
    form->addRow(_("Time"), FTime);
    form->addRow(_("Bytes"), FBytes);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto *buttons = new QDialogButtonBox;
    FCancel = buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    // Cancel closes the window; a transfer still running stops at its
    // next step and the download waits for that without the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TFrmCommWindow::Tick);
    FProgressTimer.setInterval(100);
    connect(&FProgressTimer, &QTimer::timeout, this, &TFrmCommWindow::ShowProgress);
    Init();
}

QString TFrmCommWindow::Status() const
{
    return FStatus->text();
}

QString TFrmCommWindow::Clock() const
{
    return FTime->text();
}

void TFrmCommWindow::Init()
{
    seconds = 0;
    minutes = 0;
    FTime->setText(Format(QStringLiteral("%d:%2.2d"), {minutes, seconds}));
}

void TFrmCommWindow::Tick()
{
    // 0:59 is followed by 1:00; minutes are not carried into hours.
    if (++seconds > 59) {
        seconds = 0;
        ++minutes;
    }
    FTime->setText(Format(QStringLiteral("%d:%2.2d"), {minutes, seconds}));
}

void TFrmCommWindow::ShowProgress()
{
    // Read once, so that the test against zero and the division use the same value even if the
    // transfer changes it in between. Position 3000000 of 4000000 gives 750, and a position past
    // the maximum is held at 1000.
    const qint64 maximum = FMaximum;
    // The bar counts in thousandths so that large transfers fit an int.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(maximum > 0 ? int(qBound(qint64(0), qint64(FPosition) * 1000 / maximum, qint64(1000))) : 0);
}

void TFrmCommWindow::ShowStatus(const QString &status)
{
    FStatus->setText(status);
    ShowProgress();
}

bool TFrmCommWindow::ContinueWithOlderFirmware()
{
    return TranslatedMessageDlg(_("There is a newer firmware version that should be burned in PLC. Continue anyway?"),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}

bool TFrmCommWindow::ContinueWithHardwareDifferences(const THardwareComparison &comparison)
{
    TFrmHardwareDiff window(comparison, this);
    return Dialogs().ExecModal(window) == QDialog::Accepted;
}

// The flag is set before the window closes, so the transfer finds it at its next call of
// Cancelled().
void TFrmCommWindow::reject()
{
    FCancelled = true;
    QDialog::reject();
}

void TFrmCommWindow::Run()
{
    Init();
    Timer1.start();
    FProgressTimer.start();
    Dialogs().ExecModal(*this);
}

void TFrmCommWindow::Finished(bool success)
{
    Timer1.stop();
    FProgressTimer.stop();
    // The polling timer has stopped, so the last position has to be drawn here.
    ShowProgress();
    // After a cancel the window is already hidden and needs no delayed accept.
    if (success && isVisible())
        QTimer::singleShot(500, this, &QDialog::accept);
}
