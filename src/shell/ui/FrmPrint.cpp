/*
 * Gathers what to print and where, then runs a print engine on a printer or a PDF file. Choosing a
 * controller refills the POU list; Button1Click copies the choices into a fresh TPrintEngine, and
 * PrintTo picks the paint device. FPrinter is made on first need by Setup or by printing and then
 * kept, so settings made in Setup apply to later prints. Errors thrown on the way pass out of
 * Button1Click to the Guarded call around it, or to whoever called it directly.
 */
#include "shell/ui/FrmPrint.h"

#include "model/app/App.h"
#include "model/pou/POU.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/print/PrintEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

TFrmPrint::TFrmPrint(TProject &project, QWidget *parent) : QDialog(parent), FProject(project)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(_("Print Dialog"));
    auto *what = new QGroupBox(_("What to print"), this);
    CheckBox1 = new QCheckBox(_("POU's"), what);
    CheckBox1->setChecked(true);
    CheckBox5 = new QCheckBox(_("Local Variables"), what);
    CheckBox2 = new QCheckBox(_("Hardware Configuration"), what);
    CheckBox3 = new QCheckBox(_("Screens"), what);
    CheckBox4 = new QCheckBox(_("Global Variables"), what);
    // These three can't be ticked by the user and start unticked, so Button1Click passes false for
    // them unless other code checks them.
    for (QCheckBox *later : {CheckBox2, CheckBox3, CheckBox4})
        later->setEnabled(false);
    ComboBox1 = new QComboBox(what);
    auto *whatLayout = new QGridLayout(what);
    whatLayout->addWidget(CheckBox1, 0, 0);
    whatLayout->addWidget(ComboBox1, 0, 1);
    whatLayout->addWidget(CheckBox5, 1, 0, 1, 2);
    whatLayout->addWidget(CheckBox2, 2, 0, 1, 2);
    whatLayout->addWidget(CheckBox3, 3, 0, 1, 2);
    whatLayout->addWidget(CheckBox4, 4, 0, 1, 2);

    auto *controllerBox = new QGroupBox(_("Controller"), this);
    ComboBox2 = new QComboBox(controllerBox);
    (new QVBoxLayout(controllerBox))->addWidget(ComboBox2);

    auto *whereBox = new QGroupBox(_("Print to"), this);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    PrinterChoice = new QRadioButton(
        printer.isNull() ? _("No printer installed") : _("Printer: ") + printer.printerName(), whereBox);
    // Without a default printer this choice is greyed out and the PDF file is preselected instead.
    PrinterChoice->setEnabled(!printer.isNull());
    PdfChoice = new QRadioButton(_("PDF file"), whereBox);
    PdfFile = new QLineEdit(whereBox);
    // Room for a folder and a file name, so that the name chosen shows.
    PdfFile->setMinimumWidth(PdfFile->fontMetrics().averageCharWidth() * 40);
    FPdfButton = new QToolButton(whereBox);
    FPdfButton->setText(QStringLiteral("..."));
    (printer.isNull() ? PdfChoice : PrinterChoice)->setChecked(true);
    auto *whereLayout = new QGridLayout(whereBox);
    whereLayout->addWidget(PrinterChoice, 0, 0, 1, 3);
    whereLayout->addWidget(PdfChoice, 1, 0);
    whereLayout->addWidget(PdfFile, 1, 1);
    whereLayout->addWidget(FPdfButton, 1, 2);

    Button1 = new QPushButton(_("Print"), this);
    Button2 = new QPushButton(_("Cancel"), this);
    Button3 = new QPushButton(_("Setup"), this);
    Button1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(controllerBox);
    layout->addWidget(whereBox);
    layout->addLayout(buttons);

    // Items are added in the order of the project's controllers, so a row number is also a
    // controller index; ChosenController relies on this.
    for (int i = 0; i < FProject.Controllers().Count(); ++i)
        ComboBox2->addItem(FProject.Controllers().GetItem(i)->Name());
    if (ComboBox2->count() > 0) {
        ComboBox2->setCurrentIndex(0);
        FillPous(ChosenController());
    }
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { FillPous(ChosenController()); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(FPdfButton, &QToolButton::clicked, this, [this] { Guarded([this] { ChoosePdfFile(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
}

// Defined here and not in the header, because the unique_ptr needs the complete QPrinter to delete
// it and the header only declares the name.
TFrmPrint::~TFrmPrint() = default;

TController *TFrmPrint::ChosenController() const
{
    const int index = ComboBox2->currentIndex();
    // The index is -1 when the project has no controllers, which gives nullptr.
    return index >= 0 && index < FProject.Controllers().Count() ? FProject.Controllers().GetItem(index) : nullptr;
}

void TFrmPrint::FillPous(TController *controller)
{
    ComboBox1->clear();
    // Each item carries its POU as a void pointer, and null stands for all POUs. Button1Click
    // reads it back as the same type, so both places must change together. The pointers are not
    // owned, and the list is refilled only when the controller changes.
    ComboBox1->addItem(_("All POUs"), QVariant::fromValue<void *>(nullptr));
    if (controller)
        for (int i = 0; i < controller->App()->GetPOUCount(); ++i) {
            TPOU *pou = controller->App()->GetItem(i);
            ComboBox1->addItem(pou->Name(), QVariant::fromValue<void *>(pou));
        }
    ComboBox1->setCurrentIndex(0);
}

void TFrmPrint::CheckBox1Click()
{
    // Local variables can be chosen only along with the POUs; unticking the POUs clears that
    // choice too, so it can't reach the engine while greyed out.
    CheckBox5->setEnabled(CheckBox1->isChecked());
    if (!CheckBox1->isChecked())
        CheckBox5->setChecked(false);
}

void TFrmPrint::ChoosePdfFile()
{
    QString fileName = PdfFile->text();
    if (Dialogs().SaveFileName(_("Print to PDF"), _("PDF file (*.pdf)|*.PDF"), QStringLiteral("pdf"), fileName))
        PdfFile->setText(fileName);
}

void TFrmPrint::Button3Click()
{
    // Setup may come before any printing, so the printer is made here if needed. The print dialog
    // writes the accepted settings into FPrinter; nothing is printed from here.
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
    QPrintDialog dialog(FPrinter.get(), this);
    Dialogs().ExecModal(dialog);
}

// The report goes to a temporary file beside the chosen one and replaces
// it only once whole: a file that cannot be written is named with the
// reason, and a report cut short leaves the earlier file as it was.
void TFrmPrint::PrintToPdf(TPrintEngine &engine, const QString &fileName)
{
    QSaveFile file(fileName);
    // The message is built when it is thrown, so errorString() gives the reason for the step that
    // has just failed, be it open or commit.
    const auto refuse = [&] {
        return K7Exception(
            Format(_("Cannot write the file %s: %s"), {QDir::toNativeSeparators(fileName), file.errorString()}));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw refuse();
    {
        // The inner block destroys the writer before commit, so that it has finished with the file
        // by then. If the engine throws, commit is never reached and QSaveFile drops the temporary
        // file.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(FProject.Name);
        writer.setCreator(QStringLiteral("K7 Soft"));
        engine.print(&writer);
    }
    if (!file.commit())
        throw refuse();
}

void TFrmPrint::PrintTo(TPrintEngine &engine)
{
    if (PdfChoice->isChecked()) {
        if (PdfFile->text().isEmpty())
            ChoosePdfFile();
        // Still empty means the user cancelled the file choice, so nothing is printed. A name once
        // chosen stays in the field and is used again next time.
        if (PdfFile->text().isEmpty())
            return;
        PrintToPdf(engine, PdfFile->text());
        return;
    }
    // With neither a default printer nor one made earlier by Setup, the engine is run with a null
    // device. A printer set up earlier is used even if there is no default now.
    if (QPrinterInfo::defaultPrinter().isNull() && !FPrinter) {
        engine.print(nullptr);
        return;
    }
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
    // Full page puts the origin at the edge of the paper and not at the printer's margins.
    FPrinter->setFullPage(true);
    FPrinter->setDocName(FProject.Name);
    engine.print(FPrinter.get());
}

void TFrmPrint::Button1Click()
{
    TController *controller = ChosenController();
    if (!controller)
        return;
    // Lasts until the method returns or throws, so it covers the PDF file choice as well as the
    // printing.
    const TBusyCursor busy;
    TPrintEngine engine;
    engine.printScreens = CheckBox3->isChecked();
    engine.printVariables = CheckBox4->isChecked();
    engine.printLocalVariables = CheckBox5->isChecked();
    engine.printConfig = CheckBox2->isChecked();
    engine.printPous = CheckBox1->isChecked();
    // Null here means that "All POUs" is selected.
    engine.pou = static_cast<TPOU *>(ComboBox1->currentData().value<void *>());
    engine.controller = controller;
    PrintTo(engine);
}
