#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The corner of the menu bar: an animation of our own that runs while a
// controller of the project is online, and beside it the indicator shown
// while the current controller is in online programming.
class TOnlineIndicator : public QWidget {
    Q_OBJECT

public:
    explicit TOnlineIndicator(QWidget *parent = nullptr);

    void SetOnline(bool online);
    void SetProgrammingOnline(bool on);
    bool Animating() const;
    QLabel *Indicator() const { return Image1; }
    // The menu bar places its corner by the hint: the fixed size.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *FTimer = nullptr;
    QLabel *Image1 = nullptr;
    int FFrame = 0;
};
