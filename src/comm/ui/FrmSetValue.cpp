/*
 * Asks for a new value for one watched variable and passes it as text to the watch list. The
 * constructor creates either a list or an edit field, never both, and accept reads whichever
 * exists. The dialog closes with OK only if the watch list returns no message.
 */
#include "comm/ui/FrmSetValue.h"

#include "comm/watch/WatchList.h"
#include "model/iec/IECReference.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSetValue::TFrmSetValue(TWatchList &list, IControllerHost *controller, const TWatchVariable *variable,
                           QWidget *parent)
    : QDialog(parent), FList(list), FController(controller), FVariable(variable)
{
    setObjectName(QStringLiteral("FrmSetValue"));
    setWindowTitle(_("Set Value"));
    auto *form = new QFormLayout;
    // Only a BOOL of type ivtSingle gets the list; a null variable, one without a reference and
    // everything else get the free text field.
    const bool isBool = variable && variable->Reference && variable->Reference->ElementaryDataType() == edtBool &&
                        variable->Reference->VarType() == ivtSingle;
    if (isBool) {
        FBool = new QComboBox(this);
        FBool->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
        form->addRow(_("New Value"), FBool);
    } else {
        FEdit = new QLineEdit(this);
        form->addRow(_("New Value"), FEdit);
        FEdit->setFocus();
    }
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(_("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmSetValue::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmSetValue::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TFrmSetValue::accept()
{
    const QString text = FBool ? FBool->currentText() : FEdit->text();
    // An empty answer means success. Otherwise the message is shown and the dialog stays open with
    // the entry kept, so that it can be corrected.
    const QString message = FList.SetValueText(FController, FVariable, text);
    if (!message.isEmpty()) {
        Dialogs().ShowMessage(message);
        return;
    }
    QDialog::accept();
}
