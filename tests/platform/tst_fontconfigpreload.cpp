#include "platform/ui/FontConfigPreload.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <optional>

namespace {

const char *const KChild = "--fonts";

// The fonts a window of this process gets: the families the database
// lists, and for a few requests the font Qt chose and how wide it draws a
// text.
QStringList FontsSeen()
{
    QStringList seen{QFontDatabase::families().join(QLatin1Char(','))};
    QFont bold(QStringLiteral("Sans Serif"), 9);
    bold.setBold(true);
    const QList<QFont> asked{QApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont),
                             QFont(QStringLiteral("Monospace"), 10), bold,
                             QFont(QStringLiteral("No Such Family Here"), 12)};
    for (const QFont &font : asked) {
        const QFontInfo info(font);
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(info.family())
                    .arg(info.pointSizeF())
                    .arg(info.fixedPitch())
                    .arg(info.bold())
                    .arg(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Rung 12: %I0.0 AND NOT %Q0.1")));
    }
    return seen;
}

// A process that starts as the workbench does, with the font configuration
// read aside or not, and prints the fonts it sees.
int RunChild(int argc, char *argv[], bool aside)
{
    std::optional<TFontConfigPreload> fonts;
    if (aside)
        fonts.emplace();
    QApplication app(argc, argv);
    if (fonts)
        fonts->Wait();
    std::printf("%s\n", qPrintable(FontsSeen().join(QLatin1Char('\n'))));
    return 0;
}

} // namespace

class TestFontConfigPreload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameFontsAsReadOnTheMainThread();
};

// The configuration read on a thread before the application object gives
// the windows the very fonts the main thread's own reading gives.
void TestFontConfigPreload::sameFontsAsReadOnTheMainThread()
{
    const auto seen = [](const char *how) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(KChild), QString::fromLatin1(how), QStringLiteral("-platform"),
                     QStringLiteral("offscreen")});
        const bool ended = child.waitForFinished(120000);
        return ended && child.exitCode() == 0 ? QString::fromUtf8(child.readAllStandardOutput()) : QString();
    };
    const QString plain = seen("plain");
    const QString aside = seen("aside");
    QVERIFY2(plain.count(QLatin1Char('\n')) == 6 && !plain.startsWith(QLatin1Char('\n')), qPrintable(plain));
    QCOMPARE(aside, plain);
}

int main(int argc, char *argv[])
{
    if (argc >= 3 && QByteArray(argv[1]) == KChild)
        return RunChild(argc, argv, QByteArray(argv[2]) == "aside");
    QCoreApplication app(argc, argv);
    TestFontConfigPreload test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fontconfigpreload.moc"
