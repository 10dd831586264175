/*
 * Edits the parameters of a PDO and hands them back through Values. PdoConfigRules supplies the
 * choices, the corrections, the enabling and the final check, while the dialog only connects them
 * to its fields. A change of transmission type passes through refreshControls, and OK accepts only
 * texts that pass the check.
 */
#include "inspector/ui/FrmPdoConfig.h"

#include "inspector/canopen/PdoConfigRules.h"
#include "inspector/ui/DialogButtons.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An edit whose text is corrected when the user leaves it.
QLineEdit *CorrectedEdit(QWidget *parent, int value, QString (*correct)(const QString &))
{
    auto *edit = new QLineEdit(QString::number(value), parent);
    // The correction runs on Enter or loss of focus, not while typing. Setting the text does not
    // emit editingFinished again, so it cannot loop.
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [edit, correct] { edit->setText(correct(edit->text())); });
    return edit;
}

} // namespace

TFrmPdoConfig::TFrmPdoConfig(const TPdoParameters &values, int direction, QWidget *parent)
    : QDialog(parent), FDirection(direction)
{
    setObjectName(QStringLiteral("FrmPdoConfig"));
    setWindowTitle(_("PDO Config"));
    FTransmissionType = new QComboBox(this);
    FTransmissionType->addItems(PdoConfigRules::TransmissionTypes());
    // The list position is itself the stored value, so the order of TransmissionTypes matters;
    // Values reads the index back the same way.
    FTransmissionType->setCurrentIndex(values.TransmissionType);
    FInhibitTime = CorrectedEdit(this, values.InhibitTime, PdoConfigRules::CorrectTime);
    FNumberOfSyncs = CorrectedEdit(this, values.NumberOfSyncs, PdoConfigRules::CorrectSyncs);
    FEventTime = CorrectedEdit(this, values.EventTime, PdoConfigRules::CorrectTime);

    auto *form = new QFormLayout;
    form->addRow(_("Transmission Type"), FTransmissionType);
    form->addRow(_("Inhibit Time (100us)"), FInhibitTime);
    form->addRow(_("Number of Syncs"), FNumberOfSyncs);
    form->addRow(_("Event Time"), FEventTime);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    QPushButton *ok = AddOkCancel(*this, *layout);

    connect(FTransmissionType, &QComboBox::currentIndexChanged, this, [this] { refreshControls(); });
    connect(ok, &QPushButton::clicked, this, [this] { Guarded([this] { Ok(); }); });
    // The starting index was set before the signal was connected, so the first enabling has to be
    // done here.
    refreshControls();
}

void TFrmPdoConfig::refreshControls()
{
    const PdoConfigRules::TEnabling enabling = PdoConfigRules::Enabling(FTransmissionType->currentIndex(), FDirection);
    FInhibitTime->setEnabled(enabling.InhibitTime);
    FNumberOfSyncs->setEnabled(enabling.NumberOfSyncs);
    FEventTime->setEnabled(enabling.EventTime);
}

TPdoParameters TFrmPdoConfig::Values() const
{
    // Disabled fields are read as well, and text that is no number gives 0. The order must match
    // the members of TPdoParameters.
    return {FInhibitTime->text().toInt(), FNumberOfSyncs->text().toInt(), FEventTime->text().toInt(),
            FTransmissionType->currentIndex()};
}

void TFrmPdoConfig::Ok()
{
    // An empty answer means no objection; otherwise the message is shown and the dialog stays open
    // with the entries kept.
    const QString refusal = PdoConfigRules::Check(FInhibitTime->text(), FNumberOfSyncs->text(), FEventTime->text());
    if (!refusal.isEmpty()) {
        Dialogs().ShowMessage(refusal);
        return;
    }
    accept();
}
