#include "inspector/ui/FrmTaskProperties.h"

#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *List(QWidget *parent, const char *name, const QStringList &lines)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(lines);
    list->setCurrentIndex(-1);
    return list;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(16);
    return edit;
}

} // namespace

TFrmTaskProperties::TFrmTaskProperties(TController &controller, QWidget *parent) : QDialog(parent), FState(controller)
{
    setObjectName(QStringLiteral("FrmTaskProperties"));
    setWindowTitle(_("Task Properties"));
    setModal(true);
    FName = Edit(this, "EditName");
    FType = List(this, "ComboType", TTaskDialogState::TypeLines());
    FTrigger = List(this, "ComboTrigger", FState.TriggerLines());
    FValueCaption = new QLabel(_("Trigger Value"), this);
    FValueCaption->setObjectName(QStringLiteral("LabelTriggerValue"));
    FValue = Edit(this, "EditTriggerValue");
    FInterval = List(this, "ComboInterval", TTaskDialogState::IntervalLines());
    FInput = List(this, "ComboInput", FState.InputLines());
    FOffsetCaption = new QLabel(_("Offset (ms)"), this);
    FOffsetCaption->setObjectName(QStringLiteral("LabelOffset"));
    FOffset = Edit(this, "EditOffset");

    auto *values = new QHBoxLayout;
    values->addWidget(FValue);
    values->addWidget(FInterval);
    values->addWidget(FInput);
    auto *form = new QFormLayout;
    form->addRow(_("Name"), FName);
    form->addRow(_("Type"), FType);
    form->addRow(_("Trigger"), FTrigger);
    form->addRow(FValueCaption, values);
    form->addRow(FOffsetCaption, FOffset);

    FOk = new QPushButton(_("OK"), this);
    FOk->setObjectName(QStringLiteral("ButtonOk"));
    FOk->setDefault(true);
    auto *cancel = new QPushButton(_("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FType, &QComboBox::currentIndexChanged, this, &TFrmTaskProperties::TypeChanged);
    connect(FTrigger, &QComboBox::currentIndexChanged, this, &TFrmTaskProperties::TriggerChanged);
    connect(FInterval, &QComboBox::currentIndexChanged, this, &TFrmTaskProperties::TriggerChanged);
    connect(FInput, &QComboBox::currentIndexChanged, this, &TFrmTaskProperties::TriggerChanged);
    connect(FOk, &QPushButton::clicked, this, &TFrmTaskProperties::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowControls();
}

void TFrmTaskProperties::TypeChanged()
{
    ReadEntries();
    FState.SetType(TTaskDialogState::TTypeChoice(FType->currentIndex()));
    const QStringList lines = FState.TriggerLines();
    if (FTrigger->count() != lines.size()) {
        const QSignalBlocker quiet(FTrigger);
        const int chosen = FState.Trigger();
        FTrigger->clear();
        FTrigger->addItems(lines);
        FTrigger->setCurrentIndex(chosen);
    }
    ShowControls();
}

void TFrmTaskProperties::TriggerChanged()
{
    ReadEntries();
    FState.SetTrigger(FTrigger->currentIndex());
    ShowControls();
}

void TFrmTaskProperties::ShowControls()
{
    const TTaskDialogControls &c = FState.Controls();
    FValueCaption->setText(c.CaptionVisible ? c.TriggerCaption : _("Trigger Value"));
    FValueCaption->setVisible(c.CaptionVisible);
    FValue->setVisible(c.EditVisible);
    FValue->setEnabled(c.EditEnabled);
    if (c.EditVisible)
        FValue->setText(FState.Entries().TriggerValue);
    FInterval->setVisible(c.IntervalVisible);
    FInput->setVisible(c.InputVisible);
    FOffsetCaption->setVisible(c.OffsetVisible);
    FOffset->setVisible(c.OffsetVisible);
}

void TFrmTaskProperties::ReadEntries()
{
    TTaskDialogEntries &entries = FState.Entries();
    entries.Name = FName->text();
    entries.TriggerValue = FValue->text();
    entries.Offset = FOffset->text();
    entries.Interval = FInterval->currentIndex();
    entries.Input = FInput->currentIndex();
}

void TFrmTaskProperties::Ok()
{
    ReadEntries();
    if (!FState.Ok(FResult))
        return;
    accept();
}

bool TWidgetTaskDialog::Execute(TController *controller, TTaskDialogResult &result)
{
    if (!controller)
        return false;
    TFrmTaskProperties dialog(*controller, FParent);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return false;
    result = dialog.Result();
    return true;
}
