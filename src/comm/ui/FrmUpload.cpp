/*
 * Uploads a controller's project into a file while the window goes on handling events. UploadClick
 * checks the target and hands a TUpload the connection settings and this window; Timer1Timer then
 * polls until the upload can be collected and puts the buttons back. CancelClick, reject and the
 * timer all go by whether thread is set, so it must be reset when an upload ends. The settings
 * come from the configuration file, or from a simulator's interface once UseSimulator has given
 * one.
 */
#include "comm/ui/FrmUpload.h"

#include "comm/interface/CommInterface.h"
#include "comm/interface/CommInterfaceSection.h"
#include "comm/ui/FrmPlcTools.h"
#include "model/services/MessageDlg.h"
#include "model/services/SerialPorts.h"
#include "model/settings/Folders.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Two names of one file: by the file itself where both exist (a link or a
// "..", a name it goes by), by the cleaned path where not.
bool SameFile(const QFileInfo &first, const QFileInfo &second)
{
    // A canonical path is empty for a file that doesn't exist, so two missing files would compare
    // equal; hence the test first. In the other branch /p/a/../x.qrj and /p/x.qrj both clean to
    // /p/x.qrj.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace

TFrmUpload::TFrmUpload(const QString &configFile, const QString &projectsFolder, QWidget *parent)
    : QDialog(parent), FConfigFile(configFile)
{
    setObjectName(QStringLiteral("FrmUpload"));
    setWindowTitle(_("Upload From PLC"));
    // The name carries the day alone, so a second upload on the same day is offered the same file
    // and meets the overwrite question.
    Edit1 = new QLineEdit(projectsFolder + QStringLiteral("/uploads/upload_") +
                          QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".qrj"));
    auto *browse = new QPushButton(QStringLiteral("..."));
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &TFrmUpload::Browse);
    CheckBox1 = new QCheckBox(_("Open project after upload"));
    StaticText1 = new QLabel;
    StaticText1->setFrameShape(QFrame::StyledPanel);
    auto *configure = new QPushButton(_("Configure Comm. Interface"));
    configure->setObjectName(QStringLiteral("ConfigureCommInterface"));
    connect(configure, &QPushButton::clicked, this, &TFrmUpload::ConfigureClick);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(_("Save projet to file")), 0, 0, 1, 2);
    grid->addWidget(Edit1, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(CheckBox1, 2, 0, 1, 2);
    grid->addWidget(new QLabel(_("Comm. Interface")), 3, 0, 1, 2);
    grid->addWidget(StaticText1, 4, 0, 1, 2);
    grid->addWidget(configure, 5, 0, 1, 2, Qt::AlignLeft);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    FUpload = new QPushButton(_("Upload"));
    FCancel = new QPushButton(_("Cancel"));
    FClose = new QPushButton(_("Close"));
    FUpload->setDefault(true);
    connect(FUpload, &QPushButton::clicked, this, &TFrmUpload::UploadClick);
    connect(FCancel, &QPushButton::clicked, this, &TFrmUpload::CancelClick);
    connect(FClose, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FUpload);
    buttons->addWidget(FCancel);
    buttons->addWidget(FClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // The timer runs from here on, with or without an upload; its handler returns at once while
    // there is none.
    Timer1.setInterval(400);
    connect(&Timer1, &QTimer::timeout, this, &TFrmUpload::Timer1Timer);
    Timer1.start();
    SetIdle(true);
    ReadSettings();
}

TFrmUpload::~TFrmUpload() = default;

QString TFrmUpload::TargetFileName() const
{
    return Edit1->text();
}

void TFrmUpload::SetTargetFileName(const QString &fileName)
{
    Edit1->setText(fileName);
}

bool TFrmUpload::OpenAfterUpload() const
{
    return CheckBox1->isChecked();
}

void TFrmUpload::SetOpenAfterUpload(bool open)
{
    CheckBox1->setChecked(open);
}

QString TFrmUpload::SettingsText() const
{
    return StaticText1->text();
}

void TFrmUpload::UseSimulator(const TCommInterface &simulation)
{
    // A clone is kept, so the caller's object needn't outlive this call.
    FSimulation = simulation.Clone();
    ReadSettings();
}

void TFrmUpload::ReadSettings()
{
    if (FSimulation) {
        // Cloned again because UploadClick gives FSettings away, while FSimulation must serve
        // later uploads too.
        FSettings = FSimulation->Clone();
        StaticText1->setText(_("Simulator: ") + CommInterfaceSectionText(*FSettings));
        return;
    }
    QStringList ports;
    GetSerialPortNames(ports);
    FSettings = ReadCommInterfaceSection(TIniFile(FConfigFile), ports);
    StaticText1->setText(CommInterfaceSectionText(*FSettings));
}

void TFrmUpload::ConfigureClick()
{
    // The upload's connection is its own: the open project's controller
    // neither lends its settings nor takes these.
    TFrmPlcTools tools(FConfigFile, Folders().SettingsFolder, Folders().ProgramFolder, this,
                       TFrmPlcTools::soCallerOnly);
    Dialogs().ExecModal(tools);
    // Opening the settings ends the use of a simulator, whatever the dialog's result; the text
    // then shows the configuration file's interface.
    FSimulation.reset();
    ReadSettings();
}

void TFrmUpload::Browse()
{
    QString fileName = Edit1->text();
    if (Dialogs().OpenFileName(QString(), _("K7 Project Files (*.qrj)|*.QRJ"), QStringLiteral("qrj"), fileName))
        Edit1->setText(fileName);
}

void TFrmUpload::UploadClick()
{
    const QString target = Edit1->text();
    const QFileInfo file(target);
    // Tested ahead of the overwrite question, since a yes there couldn't permit it. An empty
    // FOpenProject skips the test.
    if (!FOpenProject.isEmpty() && SameFile(file, QFileInfo(FOpenProject))) {
        Dialogs().ShowMessage(Format(_("The project %s is open in the workbench: choose another file, or close the "
                                       "project before uploading over it."),
                                     {QDir::toNativeSeparators(file.absoluteFilePath())}));
        return;
    }
    if (file.exists() && TranslatedMessageDlg(_("Selected file already exists. Overwrite?"),
                                              TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
        return;
    if (!QDir().mkpath(file.absolutePath())) {
        Dialogs().ShowMessage(_("Can't create directory ") + QDir::toNativeSeparators(file.absolutePath()));
        return;
    }
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    SetIdle(false);
    // Each upload reads the section's settings as they stand now.
    std::unique_ptr<TCommInterface> settings = std::move(FSettings);
    // The move left FSettings empty; this fills it again, so that the next click has settings to
    // give away.
    ReadSettings();
    thread = std::make_unique<TUpload>(std::move(settings), target, this);
    thread->Start();
}

void TFrmUpload::CancelClick()
{
    if (thread)
        thread->Cancel();
}

void TFrmUpload::Timer1Timer()
{
    // Until Collect returns true, each tick ends here and the next one asks again.
    if (!thread || !thread->Collect())
        return;
    // Read before the reset destroys the object that holds it.
    const bool success = thread->Success();
    thread.reset();
    SetIdle(true);
    // The window accepts by itself only after a success with the box ticked; otherwise it stays
    // open for another upload.
    if (success && CheckBox1->isChecked())
        accept();
}

void TFrmUpload::SetIdle(bool idle)
{
    FUpload->setEnabled(idle);
    FClose->setEnabled(idle);
    FCancel->setEnabled(!idle);
}

void TFrmUpload::ShowMessage(const QString &message)
{
    Dialogs().ShowMessage(message);
}

void TFrmUpload::ShowProgress(qint64 read, qint64 total)
{
    // The bar counts in thousandths so that any size fits an int.
    ProgressBar1->setRange(0, 1000);
    // Multiplied before dividing, and in 64 bits: 1500000 of 6000000 gives 250. A total of zero or
    // less shows an empty bar instead of dividing by it.
    ProgressBar1->setValue(total > 0 ? int(read * 1000 / total) : 0);
}

// QDialog sends the window's own close button here too, and ignores the close if the dialog is
// still visible afterwards. During an upload the window therefore stays open until the timer has
// collected it.
void TFrmUpload::reject()
{
    // Escape is "Cancel" while an upload runs, "Close" otherwise.
    if (thread)
        CancelClick();
    else
        QDialog::reject();
}
