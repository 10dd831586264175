#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;
class TController;
class TPrintEngine;
class TProject;

// "Print Dialog": the controller, one POU or all, whether the declarations
// print, and where to: the system's default printer or a PDF file.
class TFrmPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrint(TProject &project, QWidget *parent = nullptr);
    ~TFrmPrint() override;

    QCheckBox *CheckBox1 = nullptr; // POU's
    QCheckBox *CheckBox2 = nullptr; // Hardware Configuration
    QCheckBox *CheckBox3 = nullptr; // Screens
    QCheckBox *CheckBox4 = nullptr; // Global Variables
    QCheckBox *CheckBox5 = nullptr; // Local Variables
    QComboBox *ComboBox1 = nullptr; // POUs
    QComboBox *ComboBox2 = nullptr; // controllers
    QRadioButton *PrinterChoice = nullptr;
    QRadioButton *PdfChoice = nullptr;
    QLineEdit *PdfFile = nullptr;
    QPushButton *Button1 = nullptr; // Print
    QPushButton *Button2 = nullptr; // Cancel
    QPushButton *Button3 = nullptr; // Setup

    void Button1Click();

private:
    void FillPous(TController *controller);
    void CheckBox1Click();
    void ChoosePdfFile();
    void Button3Click();
    TController *ChosenController() const;
    void PrintTo(TPrintEngine &engine);
    void PrintToPdf(TPrintEngine &engine, const QString &fileName);

    TProject &FProject;
    QToolButton *FPdfButton = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
};
