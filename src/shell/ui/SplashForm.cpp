#include "shell/ui/SplashForm.h"

#include "platform/Translate.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

TFormSplash::TFormSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(452, 302);
    setStyleSheet(QStringLiteral("TFormSplash { background: #1DA838; } QLabel { color: white; }"));
    setAttribute(Qt::WA_StyledBackground);
    auto *title = new QLabel(QStringLiteral("Brun K7 Soft"), this);
    title->setObjectName(QStringLiteral("imgSplash"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(24);
    big.setBold(true);
    title->setFont(big);
    auto *message = new QLabel(_("Loading..."), this);
    message->setObjectName(QStringLiteral("lbMessage"));
    FPercent = new QLabel(QStringLiteral("0 %"), this);
    FPercent->setObjectName(QStringLiteral("lbPorcento"));
    FPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FGauge = new QProgressBar(this);
    FGauge->setObjectName(QStringLiteral("Gauge"));
    FGauge->setRange(0, 100);
    FGauge->setTextVisible(false);
    FGauge->setFixedSize(264, 5);
    FGauge->setStyleSheet(QStringLiteral("QProgressBar { background: #005F35; border: none; }"
                                         "QProgressBar::chunk { background: #85D200; }"));
    auto *labels = new QHBoxLayout;
    labels->addWidget(message);
    labels->addWidget(FPercent);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title, 1);
    layout->addLayout(labels);
    layout->addWidget(FGauge, 0, Qt::AlignHCenter);
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

namespace {

// How long the splash waits at most for the window system to show it.
constexpr int KShowWaitMs = 1000;

// Ends a wait once its window is exposed.
class TExposeWatch : public QObject {
public:
    explicit TExposeWatch(QEventLoop &loop) : FLoop(loop) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, &FLoop, &QEventLoop::quit);
        return false;
    }

private:
    QEventLoop &FLoop;
};

} // namespace

// A window system with a window manager shows a new window some time after
// it is asked to, and only then keeps what is painted on it: painted
// before, with no events processed during the gauge, the splash would stay
// blank for its whole pause. Only the window system's answer is awaited
// (the user cannot act on the splash), and not for long.
void TFormSplash::WaitUntilShown()
{
    QWindow *window = windowHandle();
    if (!window || window->isExposed())
        return;
    QEventLoop loop;
    TExposeWatch watch(loop);
    window->installEventFilter(&watch);
    QTimer::singleShot(KShowWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    window->removeEventFilter(&watch);
}

void TFormSplash::Slide(int tempo)
{
    const int pause = tempo / 100;
    WaitUntilShown();
    repaint();
    // Without a pause the steps follow each other faster than a screen
    // shows them: the gauge and its figure paint their last step only,
    // with the splash's closing paint below.
    FGauge->setUpdatesEnabled(pause > 0);
    FPercent->setUpdatesEnabled(pause > 0);
    for (int step = 0; step <= 100; ++step) {
        FGauge->setValue(step);
        FPercent->setText(QString::number(step) + QLatin1Char('%'));
        if (pause > 0) {
            FPercent->repaint();
            FGauge->repaint();
            QThread::msleep(static_cast<unsigned long>(pause));
        }
    }
    FGauge->setUpdatesEnabled(true);
    FPercent->setUpdatesEnabled(true);
    repaint();
}
