#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Save Actual Layout": the name of the layout to save. OK hands the name
// to Save, which returns false to keep the dialog open.
class TFrmSaveLayout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSaveLayout(QWidget *parent = nullptr);

    std::function<bool(const QString &name)> Save;
    QLineEdit *NameEdit() const { return Edit1; }
    void OkClick();

private:
    QLabel *FLabel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
