#pragma once

#include "inspector/pages/StringsEditor.h"

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Strings Editor": a plain multi-line editor of a strings field's texts
// that keeps them inside the field while the user types (no line longer
// than Columns where the cursor is, no more than Rows lines).
class TFrmStringsEditor : public QDialog {
    Q_OBJECT

public:
    explicit TFrmStringsEditor(QWidget *parent = nullptr);

    // The texts edited; the memo takes them when the dialog is shown and
    // gives them back on OK.
    const QStringList &List() const { return FList; }
    void SetList(const QStringList &list);
    int Columns() const { return FColumns; }
    void SetColumns(int columns) { FColumns = columns; }
    int Rows() const { return FRows; }
    void SetRows(int rows) { FRows = rows; }
    QPlainTextEdit *Memo() const { return Memo1; }

private:
    void Memo1Change();
    void Button2Click();

    QStringList FList;
    int FColumns = 0;
    int FRows = IStringsEditor::MaxRows;
    bool FLimiting = false;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

// The strings editor shown as that dialog (modal through the dialogs
// service); installed for the object's lifetime.
class TWidgetStringsEditor : public IStringsEditor {
public:
    explicit TWidgetStringsEditor(QWidget *parent = nullptr);
    ~TWidgetStringsEditor() override;
    TWidgetStringsEditor(const TWidgetStringsEditor &) = delete;
    TWidgetStringsEditor &operator=(const TWidgetStringsEditor &) = delete;

    bool Execute(QStringList &list, int columns, int rows) override;

private:
    QWidget *FParent;
};
