#pragma once

#include "ladder/variables/AddVarState.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// "Add/Edit Variable Instance": declares the operand editor's text as a
// local variable of the POU or as a global variable of its controller, in
// an I/O module or a user group. `Tag` 1 after the modal show means OK
// stored `SelectedReference`.
class TFrmAddVar : public QDialog {
    Q_OBJECT

public:
    TFrmAddVar(TPOU &pou, const QString &text, QWidget *parent = nullptr);

    int Tag = 0;
    TIECReference *SelectedReference() const { return FState.SelectedReference(); }
    const TAddVarState &State() const { return FState; }

    QRadioButton *LocalButton() const { return RadioButton1; }
    QRadioButton *GlobalButton() const { return RadioButton2; }
    QComboBox *GroupBox() const { return ComboBox3; }
    QComboBox *PlaceBox() const { return ComboBox4; }
    QLineEdit *NameEdit() const { return Edit1; }
    QLineEdit *AddressEdit() const { return Edit2; }
    QComboBox *DataTypeBox() const { return ComboBox1; }
    QComboBox *AttributeBox() const { return ComboBox2; }
    QLineEdit *InitialValueEdit() const { return Edit3; }
    QLineEdit *DescriptionEdit() const { return Edit4; }
    QTreeWidget *List() const { return vt1; }
    QPushButton *OkButton() const { return Button1; }

    // OK: stores the variable and closes; stays open after a refusal.
    void Ok();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildForm();
    void ChooseLine();
    void ShowProposedAttribute();
    void ReadEntries();
    void ShowEntries();
    void ShowScope();
    void ShowMemory();
    // Runs a change of the state with the boxes read before and shown after.
    template <class Change> void Apply(Change &&change);

    TAddVarState FState;
    // The user picked the attribute: it no longer follows the other boxes.
    bool FAttributeChosen = false;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QLabel *PlaceLabel = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QTreeWidget *vt1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
