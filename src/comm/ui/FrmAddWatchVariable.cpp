/*
 * Lets the user pick a controller and type a variable, then hands the resolved reference to the
 * OnAddNewTag callback. Choosing a controller rebuilds the data block list. The Add button runs
 * Add, which checks the fields one after another and returns a message for the button's handler to
 * show. The controller list must keep the project's order, since Add uses its index to find the
 * controller again.
 */
#include "comm/ui/FrmAddWatchVariable.h"

#include "model/globals/GlobalDataBlock.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAddWatchVariable::TFrmAddWatchVariable(TProject &project, TController *selected, QWidget *parent)
    : QDialog(parent), FProject(project), FControllers(new QComboBox(this)), FDataBlocks(new QComboBox(this)),
      FVariable(new QLineEdit(this)), FCount(new QLineEdit(QStringLiteral("1"), this))
{
    setObjectName(QStringLiteral("FrmAddWatchVariable"));
    setWindowTitle(_("Add Variable"));
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController *controller = project.Controllers()[i];
        FControllers->addItem(controller->Name());
        if (controller == selected)
            FControllers->setCurrentIndex(i);
    }
    // A combo box selects its first item by itself when it is filled, so the selection has to be
    // cleared when no controller was given.
    if (!selected)
        FControllers->setCurrentIndex(-1);
    // Connected after the list is filled, so that filling does not trigger it; the direct call
    // then sets up the data blocks once.
    connect(FControllers, &QComboBox::currentIndexChanged, this, [this] { ControllerChosen(); });
    ControllerChosen();
    // Typed upper-case; a blank becomes "_".
    connect(FVariable, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited reports only the user's edits, so setText does not call this again. It does
        // move the cursor to the end, hence the saved position.
        const int cursor = FVariable->cursorPosition();
        FVariable->setText(text.toUpper().replace(QLatin1Char(' '), QLatin1Char('_')));
        FVariable->setCursorPosition(cursor);
    });
    auto *form = new QFormLayout;
    form->addRow(_("Controller"), FControllers);
    form->addRow(_("Data Block"), FDataBlocks);
    form->addRow(_("Variable"), FVariable);
    form->addRow(_("Repeat Count at Sequence"), FCount);
    auto *add = new QPushButton(_("Add"), this);
    add->setDefault(true);
    auto *close = new QPushButton(_("Close"), this);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString message = Add();
        if (!message.isEmpty())
            Dialogs().ShowMessage(message);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TFrmAddWatchVariable::ControllerChosen()
{
    FDataBlocks->clear();
    if (FControllers->currentIndex() >= 0) {
        FDataBlocks->addItem(_("Global"));
        FDataBlocks->setCurrentIndex(0);
    }
}

QString TFrmAddWatchVariable::Add()
{
    bool isNumber = false;
    // Text that is not a whole number becomes -1 and shares the message for negative counts; 0
    // passes.
    int count = FCount->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        count = -1;
    if (count < 0)
        return _("Invalid Repeat Count value");
    // The list holds the project's controllers in their order.
    const int chosen = FControllers->currentIndex();
    TController *controller =
        chosen >= 0 && chosen < FProject.Controllers().Count() ? FProject.Controllers()[chosen] : nullptr;
    if (!controller)
        return _("Select a Controller");
    if (FDataBlocks->currentIndex() < 0)
        return Format(_("Select a Data Block of %s"), {controller->Name()});
    // Index 0 is the Global entry, the one block searched below.
    if (FDataBlocks->currentIndex() > 0)
        return _("Invalid variable");
    const QString text = FVariable->text();
    const TIECReference *reference = controller->GlobalDB()->FindVariable(text);
    if (!reference)
        return Format(_("Unknown variable %s"), {text});
    if (OnAddNewTag) {
        const TBusyCursor busy;
        OnAddNewTag(controller, reference, count, text);
    }
    // Reached only when all checks passed, so a refused entry stays in place for correction.
    // Controller and data block are kept for the next variable.
    FVariable->clear();
    FCount->setText(QStringLiteral("1"));
    return QString();
}
