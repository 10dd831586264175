/*
 * Shows the program dialog and carries its controls' contents into TProgramDialogState, which does
 * the checking. Building the widgets reads the preset from that state; pressing OK copies the
 * entries back, and the dialog closes only if the state accepts them. TWidgetProgramDialog
 * registers itself as the application's program dialog and runs one form per call, passing the
 * result on when the form was accepted.
 */
#include "inspector/ui/FrmAddPou.h"

#include "inspector/ui/TaskControls.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "platform/ui/Icons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The project tree's pictures of a task by its trigger.
QIcon TaskIcon(uint8_t trigger)
{
    return Icons::OfTreeIndex(trigger == TriggerTime ? 57 : trigger == TriggerEvent ? 58 : 15);
}

QLabel *Banner(QWidget *parent)
{
    auto *banner = new QLabel(QStringLiteral("POU"), parent);
    QFont font = banner->font();
    font.setBold(true);
    // The banner is scaled from the widget's own font: 10 points become 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    banner->setFont(font);
    // Without this the label would not paint the background role set next.
    banner->setAutoFillBackground(true);
    banner->setBackgroundRole(QPalette::Base);
    banner->setContentsMargins(12, 8, 12, 8);
    return banner;
}

} // namespace

TFrmAddPou::TFrmAddPou(TController &controller, const TProgramDialogData &preset, QWidget *parent)
    : QDialog(parent), FState(controller, preset), FData(preset)
{
    setObjectName(QStringLiteral("FrmAddPou"));
    setWindowTitle(_("Program Properties"));
    setModal(true);
    Edit1 = new QLineEdit(FState.ProgramName(), this);
    Edit1->setMaxLength(16);
    auto *name = new QFormLayout;
    name->addRow(_("Program Name"), Edit1);

    Button1 = new QPushButton(_("OK"), this);
    Button1->setDefault(true);
    auto *cancel = new QPushButton(_("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Banner(this));
    layout->addLayout(name);
    layout->addWidget(BuildLanguages());
    layout->addWidget(BuildTaskChoice());
    layout->addLayout(buttons);
    // Ties the dialog's size to its layout, so it follows the contents and the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFrmAddPou::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both calls need the widgets made by BuildTaskChoice. ChoiceChanged is called by hand because
    // the preset button was checked before its signal was connected.
    FTask->ShowState();
    ChoiceChanged();
}

QGroupBox *TFrmAddPou::BuildLanguages()
{
    RadioGroup1 = new QGroupBox(_("IEC 61131 Languages"), this);
    auto *column = new QVBoxLayout(RadioGroup1);
    const QStringList lines = TProgramDialogState::LanguageLines();
    for (int i = 0; i < lines.size(); ++i) {
        // Radio buttons with the same parent exclude one another, so the group box needs no button
        // group.
        auto *language = new QRadioButton(lines.at(i), RadioGroup1);
        // Only ladder programs can be written here.
        language->setChecked(i == 0);
        language->setEnabled(i == 0);
        column->addWidget(language);
    }
    return RadioGroup1;
}

QGroupBox *TFrmAddPou::BuildTaskChoice()
{
    auto *box = new QGroupBox(this);
    RadioButton1 = new QRadioButton(_("New Task"), box);
    FTask = new TTaskControls(FState.Task(), box);
    RadioButton2 = new QRadioButton(_("Existing Task"), box);
    ComboBox1 = new QComboBox(box);
    const QStringList tasks = FState.TaskLines();
    for (int i = 0; i < tasks.size(); ++i)
        ComboBox1->addItem(TaskIcon(FState.TaskTrigger(i)), tasks.at(i));
    // A combo box selects its first item as soon as one is added, so the reset to "none" has to
    // follow the filling.
    ComboBox1->setCurrentIndex(-1);
    RadioButton3 = new QRadioButton(_("No Task association"), box);
    // Indexed by TProgramTaskChoice, so the order of the buttons must match the values of that
    // enumeration.
    QRadioButton *chosen[] = {RadioButton1, RadioButton2, RadioButton3};
    chosen[FState.Choice()]->setChecked(true);

    auto *column = new QVBoxLayout(box);
    column->addWidget(RadioButton1);
    auto *indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(FTask, 1);
    column->addLayout(indented);
    column->addWidget(RadioButton2);
    auto *existing = new QHBoxLayout;
    existing->addSpacing(20);
    existing->addWidget(ComboBox1, 1);
    column->addLayout(existing);
    column->addWidget(RadioButton3);
    // Connected after the preset is checked. A switch toggles two buttons, so the slot may run
    // twice; that is harmless as it reads the buttons afresh each time.
    for (QRadioButton *button : chosen)
        connect(button, &QRadioButton::toggled, this, &TFrmAddPou::ChoiceChanged);
    return box;
}

// Only the chosen way of attaching a task can be filled in.
void TFrmAddPou::ChoiceChanged()
{
    const TProgramTaskChoice choice = RadioButton1->isChecked()   ? ptcNewTask
                                      : RadioButton2->isChecked() ? ptcExistingTask
                                                                  : ptcNoTask;
    FState.SetChoice(choice);
    FTask->SetActive(choice == ptcNewTask);
    ComboBox1->setEnabled(choice == ptcExistingTask);
}

void TFrmAddPou::Ok()
{
    // The name, the new task's entries and the picked line reach the state only here, so all three
    // must be copied before its Ok runs. After a refusal the dialog stays open with everything as
    // typed.
    FState.ProgramName() = Edit1->text();
    FTask->ReadEntries();
    FState.SetExistingTask(ComboBox1->currentIndex());
    if (!FState.Ok(FData))
        return;
    accept();
}

TWidgetProgramDialog::TWidgetProgramDialog(QWidget *parent) : FParent(parent)
{
    // Registers the object for as long as it lives; the destructor takes it back.
    SetProgramDialog(this);
}

TWidgetProgramDialog::~TWidgetProgramDialog()
{
    // Clears the registration only if it is still this object's, so that a dialog installed later
    // is not removed.
    if (ProgramDialog() == this)
        SetProgramDialog(nullptr);
}

bool TWidgetProgramDialog::Execute(TController *controller, TProgramDialogData &data)
{
    if (!controller)
        return false;
    // The form works on its own copy of `data`, so Cancel leaves the caller's values alone.
    TFrmAddPou dialog(*controller, data, FParent);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return false;
    data = dialog.Data();
    return true;
}
