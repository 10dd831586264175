/*
 * Runs the import wizard as a small state machine over FStep. A button becomes a trigger;
 * triggerState has manageState copy the current page's entries into FImportData, frees the page
 * and lets ShowStep build the next one from the same data, so pages never talk to each other. The
 * import is started by the log page's Started signal, not by a button, and the buttons stay
 * disabled while it runs.
 */
#include "shell/ui/FrmImportGlobal.h"

#include "model/globals/GlobalDBEditor.h"
#include "model/globals/MemoryArea.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/exchange/ImportGlobal.h"
#include "shell/ui/FrmImportSteps.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmImportGlobal::TFrmImportGlobal(TController &controller, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImportGlobal"));
    setWindowTitle(_("Import Global Variables"));
    // Only the address is kept, so the controller must outlive the dialog.
    FImportData.controller = &controller;
    FStepArea = new QVBoxLayout;
    Button1 = new QPushButton(_("Previous"), this);
    Button2 = new QPushButton(_("Next"), this);
    Button3 = new QPushButton(_("Close"), this);
    Button2->setDefault(true);
    Button1->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FStepArea, 1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { triggerState(tsPrevious); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { triggerState(tsNext); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { triggerState(tsCancel); }); });
    resize(501, 384);
    // FStep is still -1, so manageState has no page to read and this trigger lands on step 0.
    triggerState(tsNext);
}

void TFrmImportGlobal::triggerState(TTrigger trigger)
{
    // Close on the results page comes here too, so the dialog's result is Rejected even after a
    // completed import.
    if (trigger == tsCancel) {
        reject();
        return;
    }
    // A refusal leaves both the step and the page as they were, so the user can correct the entry.
    if (!manageState(trigger))
        return;
    // Freed only now, because manageState reads the page's widgets. The triggers come from the
    // dialog's own buttons, so no page is deleted inside its own signal.
    delete FActualForm;
    FActualForm = nullptr;
    // From step 1, tsPrevious gives 0 and tsNext gives 2.
    FStep += trigger == tsPrevious ? -1 : 1;
    Button1->show();
    ShowStep();
}

// FStep tells which class FActualForm really has; the static casts here and in ImportFile rely on
// the two changing together.
bool TFrmImportGlobal::manageState(TTrigger trigger)
{
    if (FStep == 0) {
        auto *form = static_cast<TFrmImportStep1 *>(FActualForm);
        const QString fileName = form->Edit1->text();
        if (!QFileInfo(fileName).isFile()) {
            Dialogs().ShowMessage(_("Selected file not found"));
            return false;
        }
        FImportData.xmlFileName = fileName;
        FImportData.deleteOldVariables = form->CheckBox1->isChecked();
    } else if (FStep == 1) {
        const QStringList ticked = static_cast<TFrmImportStep2 *>(FActualForm)->Ticked();
        // Stored before the check and for both directions, so the ticks return when the user goes
        // back to the file page and forward again. An empty choice is refused only on the way
        // forward.
        FImportData.worksheetNames = ticked;
        if (trigger == tsNext && ticked.isEmpty()) {
            Dialogs().ShowMessage(_("None worksheet selected for import."));
            return false;
        }
    }
    return true;
}

void TFrmImportGlobal::ShowStep()
{
    switch (FStep) {
    case 0:
        Button2->setEnabled(true);
        Button1->hide();
        FActualForm = new TFrmImportStep1(FImportData, this);
        break;
    case 1: {
        Button2->setEnabled(true);
        Button1->show();
        auto *form = new TFrmImportStep2(this);
        FActualForm = form;
        // An unreadable file offers no worksheet to go on with.
        Button2->setEnabled(form->load(FImportData.xmlFileName));
        // Also runs after a failed load, when the names are empty, and then leaves an empty list
        // with its tick buttons disabled.
        form->buildList(FImportData.worksheetNames);
        break;
    }
    case 2: {
        auto *form = new TFrmImportStep3(this);
        FActualForm = form;
        // Nothing moves on before the import has run.
        SetButtonsEnabled(false);
        // Connected before the page is shown below, since showing it sets off the signal.
        connect(form, &TFrmImportStep3::Started, this, [this] { Guarded([this] { RunImport(); }); });
        break;
    }
    case 3: {
        Button1->hide();
        Button2->hide();
        auto *form = new TFrmImportStep4(this);
        FActualForm = form;
        form->showResults(FImportData);
        break;
    }
    default:
        // Step 4 has no page. FActualForm is null here, so this must return before the layout code
        // below.
        accept();
        return;
    }
    FStepArea->addWidget(FActualForm);
    FActualForm->show();
}

void TFrmImportGlobal::SetButtonsEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
    Button3->setEnabled(enabled);
}

void TFrmImportGlobal::RunImport()
{
    SetButtonsEnabled(false);
    bool succeeded = false;
    {
        // The busy cursor covers the refresh as well and ends with this block.
        const TBusyCursor busy;
        succeeded = ImportFile();
        RefreshGlobalsWindow();
    }
    // After a failed import Next stays disabled, which leaves going back or closing.
    Button2->setEnabled(succeeded);
    Button1->setEnabled(true);
    Button3->setEnabled(true);
}

bool TFrmImportGlobal::ImportFile()
{
    auto *form = static_cast<TFrmImportStep3 *>(FActualForm);
    form->Clear();
    TImportGlobal engine(FImportData);
    // The callback holds a bare pointer to the page. The disabled buttons keep the page from being
    // replaced while the engine logs to it.
    engine.OnLog = [form](const QString &line) { form->log(line); };
    try {
        QFile file(FImportData.xmlFileName);
        // Caught just below, so a file that cannot be opened ends like an error of the import: a
        // message and false.
        if (!file.open(QIODevice::ReadOnly))
            throw K7Exception(_("Selected file not found"));
        engine.import(file.readAll());
    } catch (const K7Exception &error) {
        Dialogs().ShowMessage(error.Message());
        return false;
    }
    return true;
}

void TFrmImportGlobal::RefreshGlobalsWindow() const
{
    IGlobalDBEditor *editor = GlobalDBEditor();
    if (!editor)
        return;
    editor->ShowController(FImportData.controller);
    // A negative area means that none is selected yet, so one is chosen; otherwise the user's
    // selection stays and just the grid is renewed.
    if (editor->SelectedArea() < 0)
        editor->SelectArea(mgSystem);
    else
        editor->RefreshGrid();
}
