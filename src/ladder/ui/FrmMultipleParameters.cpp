/*
 * Asks how many repeated parameters a box should have, showing the present count and the allowed
 * bounds. SetRequest must fill the fields before the dialog is shown, because the OK handler reads
 * the bounds back from the labels. An accepted quantity is stored for DesiredQuantity and Tag
 * becomes 1; a refused one brings a message and leaves the dialog open.
 */
#include "ladder/ui/FrmMultipleParameters.h"

#include "ladder/dialogs/QuantityCheck.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A read-only value field: the sunken frame sets it apart from the row's caption, and the minimum
// width keeps short numbers from shrinking it.
QLabel *SunkenText(QWidget *parent)
{
    auto *text = new QLabel(parent);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setMinimumWidth(180);
    return text;
}

} // namespace

TFrmMultipleParameters::TFrmMultipleParameters(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMultipleParameters"));
    setWindowTitle(_("Multiple Parameters"));
    auto *form = new QFormLayout(this);
    StaticText1 = SunkenText(this);
    StaticText2 = SunkenText(this);
    StaticText3 = SunkenText(this);
    StaticText4 = SunkenText(this);
    StaticText5 = SunkenText(this);
    Edit1 = new QLineEdit(this);
    form->addRow(_("Function Type"), StaticText1);
    form->addRow(_("Parameter Desc."), StaticText2);
    form->addRow(_("Min. quantity"), StaticText3);
    form->addRow(_("Max. quantity"), StaticText4);
    form->addRow(_("Actual quantity"), StaticText5);
    form->addRow(_("Desired quantity"), Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton(_("OK"), this);
    // Enter in the edit field thus runs the same check as a click on OK.
    OkButton->setDefault(true);
    CancelButton = new QPushButton(_("Cancel"), this);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    form->addRow(buttons);
    connect(OkButton, &QPushButton::clicked, this, &TFrmMultipleParameters::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMultipleParameters::OkClick()
{
    QString refusal;
    int quantity = -1;
    // On refusal neither FDesired nor Tag is touched, and the typed text stays for correction.
    if (!CheckDesiredQuantity(Edit1->text(), StaticText3->text(), StaticText4->text(), quantity, refusal)) {
        Dialogs().ShowMessage(refusal);
        return;
    }
    // The result is stored before accept, which ends the modal show and lets the caller read it.
    FDesired = quantity;
    Tag = 1;
    accept();
}

void TFrmMultipleParameters::SetRequest(const TMultipleParametersRequest &request)
{
    block = request.Block;
    StaticText1->setText(request.FunctionType);
    StaticText2->setText(request.ParameterDescription);
    StaticText3->setText(QString::number(request.Min));
    StaticText4->setText(QString::number(request.Max));
    StaticText5->setText(QString::number(request.ActualQuantity));
    // Starting from the present count, an unchanged OK asks for what the box already has: with 3
    // present, the field reads "3".
    Edit1->setText(QString::number(request.ActualQuantity));
}
