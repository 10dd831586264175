#include "platform/LocalTimeZone.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <unistd.h>

namespace {

// Instants across the range of ZIP entry times (1980 to 2107), in winter
// and in summer.
const std::time_t kInstants[] = {315532800, 1000000000, 1121212121, 1703000000, 1718900000, 2200000000, 4354819199};

// Every local view of the instants this process gives: the C library's
// broken-down time and its way back (the archive library converts entry
// times with both), and Qt's local date, offset and zone name.
QStringList LocalViews()
{
    QStringList views{QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                      QString::number(QTimeZone::systemTimeZone().isValid())};
    for (const std::time_t instant : kInstants) {
        std::tm local{};
        localtime_r(&instant, &local);
        std::tm back = local;
        back.tm_isdst = -1;
        const QDateTime qt = QDateTime::fromSecsSinceEpoch(qint64(instant));
        views << QStringLiteral("%1-%2-%3 %4:%5:%6 dst %7 off %8 back %9 qt %10 %11 %12")
                     .arg(local.tm_year)
                     .arg(local.tm_mon)
                     .arg(local.tm_mday)
                     .arg(local.tm_hour)
                     .arg(local.tm_min)
                     .arg(local.tm_sec)
                     .arg(local.tm_isdst)
                     .arg(local.tm_gmtoff)
                     .arg(qint64(std::mktime(&back)))
                     .arg(qt.toString(Qt::ISODate))
                     .arg(qt.offsetFromUtc())
                     .arg(QTimeZone::systemTimeZone().offsetFromUtc(qt));
    }
    return views;
}

// The process's environment, sorted, and whether TZ comes first in it.
QStringList SortedEnvironment()
{
    QStringList variables;
    for (char **variable = environ; *variable; ++variable)
        variables << QString::fromLocal8Bit(*variable);
    variables.sort();
    return variables;
}

bool ZoneFirst()
{
    return environ[0] && std::strncmp(environ[0], "TZ=", 3) == 0;
}

// Sets TZ (unsets it without a value) for the test, and puts back what
// the process had at the end.
class TZoneVariable {
public:
    explicit TZoneVariable(const char *value)
    {
        if (const char *had = std::getenv("TZ"))
            FHad = QByteArray(had);
        Set(value);
    }
    ~TZoneVariable() { Set(FHad ? FHad->constData() : nullptr); }
    TZoneVariable(const TZoneVariable &) = delete;
    TZoneVariable &operator=(const TZoneVariable &) = delete;

private:
    static void Set(const char *value)
    {
        if (value)
            setenv("TZ", value, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<QByteArray> FHad;
};

} // namespace

class TestLocalTimeZone : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void localTimesStayTheSame();
    void zoneTheUserSetIsKept_data();
    void zoneTheUserSetIsKept();
};

// The zone once kept, every local time reads and converts as with the
// system's zone looked up each time, in the C library and in Qt alike.
void TestLocalTimeZone::localTimesStayTheSame()
{
    const TZoneVariable unset(nullptr);
    const QStringList before = LocalViews();
    KeepLocalTimeZone();
    QVERIFY(std::getenv("TZ") != nullptr);
    QVERIFY(ZoneFirst());
    QCOMPARE(LocalViews(), before);
}

void TestLocalTimeZone::zoneTheUserSetIsKept_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("rule") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3");
    QTest::newRow("universal") << QByteArray("UTC0");
    // An empty TZ means universal time to the C library: not the same as
    // none.
    QTest::newRow("empty") << QByteArray("");
}

void TestLocalTimeZone::zoneTheUserSetIsKept()
{
    QFETCH(QByteArray, zone);
    const TZoneVariable set(zone.constData());
    const QStringList before = LocalViews();
    const QStringList environment = SortedEnvironment();
    KeepLocalTimeZone();
    QCOMPARE(QByteArray(std::getenv("TZ")), zone);
    // Moved to the front, and nothing else changed.
    QVERIFY(ZoneFirst());
    QCOMPARE(SortedEnvironment(), environment);
    QCOMPARE(LocalViews(), before);
}

QTEST_GUILESS_MAIN(TestLocalTimeZone)
#include "tst_localtimezone.moc"
