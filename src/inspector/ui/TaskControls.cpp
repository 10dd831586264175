/*
 * Builds the form that describes a task and keeps it in step with a dialog state, which it refers
 * to without owning and which must outlive it. When a list changes, the handlers first copy the
 * fields into the state, then tell it the choice, then show what the state makes of it. Typing is
 * not watched: the state learns typed text only when ReadEntries runs, from a handler or from a
 * caller.
 */
#include "inspector/ui/TaskControls.h"

#include "inspector/task/TaskDialogState.h"
#include "platform/Translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

QComboBox *List(QWidget *parent, const char *name, const QStringList &lines)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(lines);
    // Filling an empty combo box selects its first entry; -1 takes that choice back.
    list->setCurrentIndex(-1);
    return list;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The limit holds for setText as well: a longer text from the state is cut to 16 characters,
    // and ReadEntries then returns the cut text.
    edit->setMaxLength(16);
    return edit;
}

QLabel *Caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TTaskControls::TTaskControls(TTaskDialogState &state, QWidget *parent) : QWidget(parent), FState(state)
{
    FName = Edit(this, "EditName");
    FType = List(this, "ComboType", TTaskDialogState::TypeLines());
    FTrigger = List(this, "ComboTrigger", FState.TriggerLines());
    FValueCaption = Caption(this, "LabelTriggerValue", _("Trigger Value"));
    FValue = Edit(this, "EditTriggerValue");
    FInterval = List(this, "ComboInterval", TTaskDialogState::IntervalLines());
    FInput = List(this, "ComboInput", FState.InputLines());
    FOffsetCaption = Caption(this, "LabelOffset", _("Offset (ms)"));
    FOffset = Edit(this, "EditOffset");

    auto *values = new QHBoxLayout;
    values->addWidget(FValue);
    values->addWidget(FInterval);
    values->addWidget(FInput);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(Caption(this, "LabelName", _("Name")), FName);
    form->addRow(Caption(this, "LabelType", _("Type")), FType);
    form->addRow(Caption(this, "LabelTrigger", _("Trigger")), FTrigger);
    form->addRow(FValueCaption, values);
    form->addRow(FOffsetCaption, FOffset);

    // Connected only after all the controls exist and are filled. The handlers read every field,
    // and filling a list already changes its index.
    connect(FType, &QComboBox::currentIndexChanged, this, &TTaskControls::TypeChanged);
    connect(FTrigger, &QComboBox::currentIndexChanged, this, &TTaskControls::TriggerChanged);
    connect(FInterval, &QComboBox::currentIndexChanged, this, &TTaskControls::TriggerChanged);
    connect(FInput, &QComboBox::currentIndexChanged, this, &TTaskControls::TriggerChanged);
    ShowControls();
}

void TTaskControls::TypeChanged()
{
    // ShowState writes the entries back into the fields, so text typed since the last read would
    // be lost without this.
    ReadEntries();
    FState.SetType(TTaskDialogState::TTypeChoice(FType->currentIndex()));
    ShowState();
}

void TTaskControls::TriggerChanged()
{
    // Picking an interval or an input also ends here, and this read is what carries that pick into
    // the state.
    ReadEntries();
    FState.SetTrigger(FTrigger->currentIndex());
    ShowControls();
}

void TTaskControls::ShowState()
{
    const TTaskDialogEntries &entries = FState.Entries();
    FName->setText(entries.Name);
    FOffset->setText(entries.Offset);
    // Blocked until the method returns. Otherwise setting the type would run TypeChanged, whose
    // ReadEntries would overwrite the state's interval and input with the old picks still in the
    // lists.
    const QSignalBlocker quietType(FType);
    const QSignalBlocker quietTrigger(FTrigger);
    const QSignalBlocker quietInterval(FInterval);
    const QSignalBlocker quietInput(FInput);
    FType->setCurrentIndex(FState.Type());
    const QStringList lines = FState.TriggerLines();
    if (FTrigger->count() != lines.size()) {
        FTrigger->clear();
        FTrigger->addItems(lines);
    }
    // Set after the refill, which moves the selection.
    FTrigger->setCurrentIndex(FState.Trigger());
    FInterval->setCurrentIndex(entries.Interval);
    FInput->setCurrentIndex(entries.Input);
    ShowControls();
}

void TTaskControls::ShowControls()
{
    const TTaskDialogControls &c = FState.Controls();
    FValueCaption->setText(c.CaptionVisible ? c.TriggerCaption : _("Trigger Value"));
    FValueCaption->setVisible(c.CaptionVisible);
    FValue->setVisible(c.EditVisible);
    FValue->setEnabled(c.EditEnabled);
    // A hidden edit keeps its text, and ReadEntries goes on copying it.
    if (c.EditVisible)
        FValue->setText(FState.Entries().TriggerValue);
    FInterval->setVisible(c.IntervalVisible);
    FInput->setVisible(c.InputVisible);
    FOffsetCaption->setVisible(c.OffsetVisible);
    FOffset->setVisible(c.OffsetVisible);
}

// Type and trigger are not copied here; they reach the state through SetType and SetTrigger in the
// handlers. A list without a choice gives -1.
void TTaskControls::ReadEntries()
{
    TTaskDialogEntries &entries = FState.Entries();
    entries.Name = FName->text();
    entries.TriggerValue = FValue->text();
    entries.Offset = FOffset->text();
    entries.Interval = FInterval->currentIndex();
    entries.Input = FInput->currentIndex();
}

void TTaskControls::SetActive(bool active)
{
    // A disabled parent greys every child, whatever the child's own state.
    setEnabled(active);
}
