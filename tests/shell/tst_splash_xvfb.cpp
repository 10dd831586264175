// Runs under Xvfb with a window manager (label xvfb): what the screen shows
// of the splash while its gauge runs, read back from the X server itself.
#include "shell/ui/SplashForm.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QtTest>

namespace {

// A colour as the screen shows one the splash asked for: the same, give or
// take the rounding of the screen's depth.
bool Shows(const QImage &screen, const QPoint &at, const QColor &asked)
{
    const QColor seen = screen.pixelColor(at);
    return qAbs(seen.red() - asked.red()) <= 8 && qAbs(seen.green() - asked.green()) <= 8 &&
           qAbs(seen.blue() - asked.blue()) <= 8;
}

QString Described(const QImage &screen, const QPoint &at)
{
    return QStringLiteral("(%1, %2) shows %3").arg(at.x()).arg(at.y()).arg(screen.pixelColor(at).name());
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gaugeIsOnTheScreenWhenItEnds_data();
    void gaugeIsOnTheScreenWhenItEnds();
};

void TestSplash::gaugeIsOnTheScreenWhenItEnds_data()
{
    QTest::addColumn<int>("tempo");
    QTest::newRow("no pause") << 0;
    QTest::newRow("a pause") << 300;
}

// The start shows the splash and runs its gauge without processing any
// event: what it paints must reach the screen all the same, from its
// background to the gauge's last step.
void TestSplash::gaugeIsOnTheScreenWhenItEnds()
{
    QFETCH(int, tempo);
    TFormSplash splash;
    splash.show();
    splash.Slide(tempo);
    // Read from the X server without a turn of the event loop: only what
    // the splash painted while it ran is there.
    const QRect frame(splash.mapToGlobal(QPoint(0, 0)), splash.size());
    const QImage screen = QApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY2(screen.rect().contains(frame),
             qPrintable(QStringLiteral("splash at %1,%2").arg(frame.x()).arg(frame.y())));
    const QPoint background = frame.topLeft() + QPoint(12, 12);
    QVERIFY2(Shows(screen, background, QColor(0x1D, 0xA8, 0x38)), qPrintable(Described(screen, background)));
    const QProgressBar *gauge = splash.Gauge();
    const QPoint gaugeEnd = gauge->mapToGlobal(QPoint(gauge->width() - 2, gauge->height() / 2));
    QVERIFY2(Shows(screen, gaugeEnd, QColor(0x85, 0xD2, 0x00)), qPrintable(Described(screen, gaugeEnd)));
    QCOMPARE(splash.Percent()->text(), QStringLiteral("100%"));
}

QTEST_MAIN(TestSplash)
#include "tst_splash_xvfb.moc"
