/*
 * Checks which names IsValidIdentifier accepts, first by a table of characters and reserved words,
 * then against block names already taken. The second part depends on a lookup function held
 * globally, which a test installs with SetBlockNameLookup and must remove again.
 */
#include "model/iec/Identifier.h"

#include <QtTest>

class TestIdentifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rule_data();
    void rule();
    void libraryBlockNamesAreTaken();
};

void TestIdentifier::rule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Motor1" << true;
    QTest::newRow("digit first") << "1Motor" << false;
    QTest::newRow("minus") << "Motor-1" << false;
    QTest::newRow("underscore") << "Motor_1" << true;
    QTest::newRow("reserved GLOBAL") << "GLOBAL" << false;
    // Reserved words match only in their exact case, unlike the block names tested below.
    QTest::newRow("reserved is case-sensitive") << "global" << true;
    QTest::newRow("scan") << "scan" << false;
    QTest::newRow("null") << "null" << false;
    QTest::newRow("accented a") << "Ação" << false;
    // Accents are not refused as a group: this one passes, while the ones in the row above do not.
    QTest::newRow("e grave allowed") << "Mèche" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "a b" << false;
    // Characters that would turn a name into a file or entry pattern.
    QTest::newRow("star") << "A*" << false;
    QTest::newRow("question") << "A?" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("brackets") << "a[1]" << false;
    QTest::newRow("percent") << "%MW1" << false;
    QTest::newRow("angle") << "a<b" << false;
    QTest::newRow("pipe") << "a|b" << false;
    QTest::newRow("semicolon") << "a;b" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("dollar passes") << "a$b" << true;
    QTest::newRow("tilde passes") << "a~b" << true;
}

void TestIdentifier::rule()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsValidIdentifier(name), valid);
}

void TestIdentifier::libraryBlockNamesAreTaken()
{
    // The lookup alone decides about case here, so "ton" is refused. The whole name is compared,
    // which leaves "TON1" free.
    SetBlockNameLookup(
        [](const QString &name) { return name.compare(QLatin1String("TON"), Qt::CaseInsensitive) == 0; });
    QVERIFY(!IsValidIdentifier(QStringLiteral("ton")));
    QVERIFY(IsValidIdentifier(QStringLiteral("TON1")));
    // An empty function removes the lookup, and "ton" becomes valid again.
    SetBlockNameLookup({});
    QVERIFY(IsValidIdentifier(QStringLiteral("ton")));
}

QTEST_GUILESS_MAIN(TestIdentifier)
#include "tst_identifier.moc"
