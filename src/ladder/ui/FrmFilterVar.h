#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TIECReference;
class TPOU;

// "Filter Variables": the variables of a POU and of its controller's
// global areas whose names match a filter with at most one wildcard; the
// chosen one goes back to the operand editor. `Tag` 1 after the modal
// show means `SelectedReference` was chosen.
class TFrmFilterVar : public QDialog {
    Q_OBJECT

public:
    explicit TFrmFilterVar(QWidget *parent = nullptr);

    // Prepares the dialog for the operand's text (the filter becomes the
    // text followed by "*").
    void setFilter(TPOU &pou, const QString &text);
    // Runs the filter of the filter box.
    void Filter();
    // Takes the selected line (nothing without one).
    void Choose();

    int Tag = 0;
    TIECReference *SelectedReference() const { return FSelected; }
    QLineEdit *FilterBox() const { return Edit1; }
    QTreeWidget *List() const { return ListView1; }
    QPushButton *OkButton() const { return Button1; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPOU *FPou = nullptr;
    TIECReference *FSelected = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
