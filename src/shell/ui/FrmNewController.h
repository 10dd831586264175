#pragma once

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TControllerFamily;

// "Add new controller to Project": the family of a further controller.
// After OK (`Tag` 1) Family() is the chosen one.
class TFrmNewController : public QDialog {
    Q_OBJECT

public:
    explicit TFrmNewController(const std::vector<const TControllerFamily *> &families, QWidget *parent = nullptr);

    int Tag = 0;
    const TControllerFamily *Family() const { return FFamily; }
    QListWidget *Families() const { return ListBox1; }
    void OkClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();
    void ShowFeatures();

    std::vector<const TControllerFamily *> FFamilies;
    const TControllerFamily *FFamily = nullptr;
    QLabel *FFamilyLabel = nullptr, *FFeaturesLabel = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
};
