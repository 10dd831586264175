#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TProject;

// "Project Security": switches the project password on or off. OK acts on
// the project directly (the next save writes every entry again).
class TFrmProjectSecurity : public QDialog {
    Q_OBJECT

public:
    explicit TFrmProjectSecurity(TProject &project, QWidget *parent = nullptr);

    QCheckBox *Enable() const { return CheckBox1; }
    QLineEdit *Password() const { return edit1; }
    QLineEdit *Confirmation() const { return edit2; }
    void OkClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void EnableClick(bool on);

    TProject &FProject;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *FPasswordLabel = nullptr, *FConfirmLabel = nullptr, *FNote = nullptr;
    QLineEdit *edit1 = nullptr;
    QLineEdit *edit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
