#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up window: a borderless picture with "Loading..." and a gauge
// that runs from 0 to 100 % while the workbench starts.
class TFormSplash : public QWidget {
    Q_OBJECT

public:
    explicit TFormSplash(QWidget *parent = nullptr);

    // Runs the gauge over about `tempo` milliseconds in 101 steps, painting
    // after each (with no pause, after the last); no events are processed
    // meanwhile, once the window system shows the splash.
    void Slide(int tempo);

    QProgressBar *Gauge() const { return FGauge; }
    QLabel *Percent() const { return FPercent; }

private:
    void WaitUntilShown();

    QProgressBar *FGauge = nullptr;
    QLabel *FPercent = nullptr;
};
