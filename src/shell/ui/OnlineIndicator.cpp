/*
 * Draws a ring of dots that turns while a timer runs, beside a label that can be shown or hidden.
 * The running timer is itself the online state: SetOnline starts or stops it, and painting and
 * Animating ask it.
 */
#include "shell/ui/OnlineIndicator.h"

#include "platform/Translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

constexpr int AnimationSize = 18;
constexpr int Frames = 8;
constexpr int StopFrame = 3;

} // namespace

TOnlineIndicator::TOnlineIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Animate1"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(16, 16);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("P"));
    Image1->setStyleSheet(QStringLiteral("QLabel { background: #c62828; color: white; font-weight: bold; "
                                         "border-radius: 3px; }"));
    Image1->setToolTip(_("Online Programming"));
    Image1->hide();
    auto *layout = new QHBoxLayout(this);
    // The right margin keeps the ring's place free: of the 46 pixels of width, 30 are margin and
    // 16 remain for the label.
    layout->setContentsMargins(0, 1, 12 + AnimationSize, 1);
    layout->setSpacing(2);
    layout->addWidget(Image1);
    // The width is 16 for the label, 2 for the gap, 18 for the ring and 10 at the right edge, 46
    // in all. It stays the same when the label is hidden, so the ring does not move.
    setFixedSize(16 + 2 + AnimationSize + 10, AnimationSize + 2);
    FTimer = new QTimer(this);
    // Eight frames of 120 ms make one turn in just under a second.
    FTimer->setInterval(120);
    connect(FTimer, &QTimer::timeout, this, [this] {
        FFrame = (FFrame + 1) % Frames;
        update();
    });
    FFrame = StopFrame;
}

void TOnlineIndicator::SetOnline(bool online)
{
    // Repeated calls with the same state change nothing, so a running ring is not set back.
    if (online == FTimer->isActive())
        return;
    if (online) {
        FTimer->start();
    } else {
        FTimer->stop();
        FFrame = StopFrame;
        // The timer no longer asks for a repaint, so this one is needed to draw the bright dot
        // grey.
        update();
    }
}

void TOnlineIndicator::SetProgrammingOnline(bool on)
{
    Image1->setVisible(on);
}

bool TOnlineIndicator::Animating() const
{
    return FTimer->isActive();
}

// Eight dots on a ring, the bright one turning while online.
void TOnlineIndicator::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre lies at x = 46 - 10 - 9 = 27 and y = 10. A radius of 6 and the largest dot of 2.5
    // reach 8.5 pixels out, within the ring's half size of 9.
    const QPointF centre(width() - 10 - AnimationSize / 2.0, height() / 2.0);
    for (int i = 0; i < Frames; ++i) {
        const double angle = 2 * 3.14159265358979 * i / Frames;
        const QPointF dot = centre + QPointF(6 * std::cos(angle), 6 * std::sin(angle));
        const bool bright = FTimer->isActive() && i == FFrame;
        painter.setPen(Qt::NoPen);
        painter.setBrush(bright ? QColor(0x1d, 0xa8, 0x38) : QColor(0xb0, 0xb0, 0xb0));
        painter.drawEllipse(dot, bright ? 2.5 : 1.8, bright ? 2.5 : 1.8);
    }
}
