/*
 * Offers the firmware files of one folder for one CPU family and hands back the file chosen. The
 * caller sets the folder and the family before the window is shown, because the list is filled in
 * showEvent. The choice is stored only when OK finds a selected row, and is meant to be read after
 * acceptance. The labels for the controller's present firmware are there for comparison and don't
 * affect the list.
 */
#include "comm/ui/FrmSelectFirmware.h"

#include "comm/firmware/FirmwareName.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel *Heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TFrmSelectFirmware::TFrmSelectFirmware(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelectFirmware"));
    setWindowTitle(_("Select Firmware"));
    auto *actual = new QGroupBox(_("Actual PLC Firmware"));
    auto *grid = new QGridLayout(actual);
    // SetActualFirmware fills the labels in this same order, so the two arrays must change
    // together.
    const QString headings[4] = {_("CPU"), _("Version"), _("Date"), _("Silicon")};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(Heading(headings[i]), 0, i);
        FActual[i] = new QLabel;
        grid->addWidget(FActual[i], 1, i);
    }
    auto *available = new QGroupBox(_("Available Firmware at local folder '\\firmware'"));
    FList = new QTreeWidget;
    FList->setObjectName(QStringLiteral("ListView1"));
    FList->setRootIsDecorated(false);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setHeaderLabels({_("Version"), _("Date"), _("Silicon"), _("File Name")});
    FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FList->header()->setStretchLastSection(true);
    auto *list = new QVBoxLayout(available);
    list->addWidget(FList);
    auto *buttons = new QDialogButtonBox;
    FOk = buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    // OK is wired to its own click and not to the box's accepted signal, so that pressing it
    // closes the dialog only after the selection check.
    connect(FOk, &QPushButton::clicked, this, &TFrmSelectFirmware::Button1Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(actual);
    layout->addWidget(available, 1);
    layout->addWidget(buttons);
    resize(560, 360);
}

void TFrmSelectFirmware::SetActualFirmware(const QString &cpu, const QString &version, const QString &date,
                                           const QString &silicon)
{
    const QString texts[4] = {cpu, version, date, silicon};
    for (int i = 0; i < 4; ++i)
        FActual[i]->setText(texts[i]);
}

void TFrmSelectFirmware::showEvent(QShowEvent *event)
{
    // Filled anew at each show, so a changed folder, family or set of files is picked up.
    FilterFiles();
    QDialog::showEvent(event);
}

void TFrmSelectFirmware::FilterFiles()
{
    FList->clear();
    for (const TFirmwareName &name : FirmwareFilesOf(firmwareDir, plcCpuFamilyVersion)) {
        auto *item = new QTreeWidgetItem(FList, {name.Version(), name.Date().toString(QStringLiteral("dd/MM/yyyy")),
                                                 TFirmwareName::SiliconText(name.SiliconVersion()), name.FileName()});
        // The date column shows day/month/year; the digits travel with the row for Button1Click to
        // return.
        item->setData(0, Qt::UserRole, name.DateDigits());
    }
}

void TFrmSelectFirmware::Button1Click()
{
    const QTreeWidgetItem *item = FList->currentItem();
    // A current row need not be a selected one, so both are tested.
    if (!item || !item->isSelected()) {
        Dialogs().ShowMessage(_("Select one available version to send to PLC."));
        return;
    }
    const QString fileName = item->text(3);
    selectedFileName = firmwareDir + QLatin1Char('/') + fileName;
    selectedDate = item->data(0, Qt::UserRole).toString();
    // Taken from the first ten characters of the file name, not from the Version column.
    selectedVersion = fileName.left(10);
    accept();
}
