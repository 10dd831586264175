#pragma once

#include <QDialog>

class QPushButton;

// "Paste target": whether pasted rungs go below or above the current rung.
// `Tag` after the modal show: 0 below, 1 above, -1 cancelled.
class TFrmPasteTarget : public QDialog {
    Q_OBJECT

public:
    // `currentIndex`: the current rung's number counted from 1.
    explicit TFrmPasteTarget(int currentIndex, QWidget *parent = nullptr);

    int currentIndex = 0;
    int Tag = -1;

    QPushButton *BelowButton() const { return Button1; }
    QPushButton *AboveButton() const { return Button2; }
    QPushButton *CancelButton() const { return Button3; }

public Q_SLOTS:
    void BelowClick();
    void AboveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
};
