#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"
#include "model/iec/ValueEncoding.h"
#include "platform/K7Exception.h"
#include "support/IECTypes.h"

#include <QtTest>

using K7Test::Declare;

namespace {

// The bytes as "03 00 01 00", or the message raised.
template <typename F> QString Outcome(F call)
{
    try {
        return QString::fromLatin1(call().toHex(' ').toUpper());
    } catch (const K7Exception &e) {
        return e.Message();
    }
}

// A kind of reference that names its IEC address in messages, as the
// global variables do.
class TAddressedReference : public TIECReference {
public:
    QString MessagePrefix() const override { return QStringLiteral("%MW10:") + Name() + QLatin1Char(':'); }
};

} // namespace

class TestValueEncoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FTypes = std::make_unique<K7Test::TIECTypesScope>(); }
    void cleanup() { FTypes.reset(); }

    void encode_data();
    void encode();
    void initialValues();
    void globalPrefix();
    void validate_data();
    void validate();
    void widgetLimits_data();
    void widgetLimits();

private:
    std::unique_ptr<K7Test::TIECTypesScope> FTypes;
};

void TestValueEncoding::encode_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<bool>("writeRetained");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("outcome");
    const int none = atbNone, retain = atbRetain, nonRetain = atbNonRetain, constant = atbConstant;
    QTest::newRow("BOOL TRUE") << "BOOL" << none << false << "TRUE"
                               << "FE";
    QTest::newRow("BOOL true") << "BOOL" << none << false << "true"
                               << "FE";
    QTest::newRow("BOOL FALSE") << "BOOL" << none << false << "FALSE"
                                << "FF";
    QTest::newRow("BOOL empty") << "BOOL" << none << false << ""
                                << "FF";
    QTest::newRow("BOOL 1") << "BOOL" << none << false << "1"
                            << "v:Invalid boolean value";
    QTest::newRow("INT -1") << "INT" << none << false << "-1"
                            << "FF FF";
    QTest::newRow("INT 16#7FFF") << "INT" << none << false << "16#7FFF"
                                 << "FF 7F";
    QTest::newRow("INT binary -1") << "INT" << none << false << "2#1111_1111_1111_1111"
                                   << "FF FF";
    QTest::newRow("INT grouped") << "INT" << none << false << "1_000"
                                 << "E8 03";
    QTest::newRow("INT 40000") << "INT" << none << false << "40000"
                               << "v:Valid INTEGER values between -32768 and 32767";
    QTest::newRow("INT not a number") << "INT" << none << false << "abc"
                                      << "v:Valid INTEGER values between -32768 and 32767";
    QTest::newRow("DINT binary filled") << "DINT" << none << false << "2#1000_0000_0000_0000"
                                        << "00 80 00 00";
    QTest::newRow("UDINT above") << "UDINT" << none << false << "4294967296"
                                 << "v:Valid UDINT values between 0 and 4294967295";
    QTest::newRow("WORD") << "WORD" << none << false << "16#FF_FF"
                          << "FF FF";
    QTest::newRow("BYTE") << "BYTE" << none << false << "16#FF"
                          << "FF";
    QTest::newRow("BYTE 256") << "BYTE" << none << false << "256"
                              << "v:Valid BYTE values between 0 and FF";
    QTest::newRow("DWORD max") << "DWORD" << none << false << "16#FFFFFFFF"
                               << "FF FF FF FF";
    QTest::newRow("DWORD -1") << "DWORD" << none << false << "-1"
                              << "v:Valid DWORD values between 0 and 4294967295";
    QTest::newRow("REAL 1.5") << "REAL" << none << false << "1.5"
                              << "00 00 C0 3F";
    QTest::newRow("REAL 1,5") << "REAL" << none << false << "1,5"
                              << "v:Invalid REAL value";
    QTest::newRow("REAL 1E39") << "REAL" << none << false << "1E39"
                               << "v:Invalid REAL value";
    QTest::newRow("STRING cut to declared") << "STRING[10]" << nonRetain << false << "abcdefghijklmno"
                                            << "0A 00 0A 00 61 62 63 64 65 66 67 68 69 6A";
    QTest::newRow("STRING empty") << "STRING[10]" << nonRetain << false << ""
                                  << "0A 00 00 00";
    QTest::newRow("STRING retain in the build") << "STRING[10]" << retain << false << "abc"
                                                << "0A 00";
    QTest::newRow("STRING retain written") << "STRING[10]" << retain << true << "ab"
                                           << "0A 00 02 00 61 62";
    QTest::newRow("STRING constant") << "STRING[10]" << constant << false << "abc"
                                     << "03 00 03 00 61 62 63";
    QTest::newRow("STRING keeps #") << "STRING[10]" << nonRetain << false << "a#b"
                                    << "0A 00 03 00 61 23 62";
    QTest::newRow("STRING code page") << "STRING[10]" << nonRetain << false << QString::fromUtf8("é€")
                                      << "0A 00 02 00 E9 80";
    QTest::newRow("TIME 1000") << "TIME" << none << false << "1000"
                               << "E8 03 00 00";
    QTest::newRow("TIME 1s") << "TIME" << none << false << "1s"
                             << "E8 03 00 00";
    QTest::newRow("TIME T#1h30m") << "TIME" << none << false << "T#1h30m"
                                  << "C0 65 52 00";
    QTest::newRow("TIME 90s") << "TIME" << none << false << "90s"
                              << "v:Second unit has an overflow.";
    QTest::newRow("TIME above 32 bits") << "TIME" << none << false << "4294967296"
                                        << "v:Maximum value possible for TIME is T#49d17h2m47s295ms";
    QTest::newRow("TIME 49d_49d") << "TIME" << none << false << "49d_49d"
                                  << "v:Maximum value possible for TIME is T#49d17h2m47s295ms";
    QTest::newRow("TOD 01:00:00") << "TIME_OF_DAY" << none << false << "01:00:00"
                                  << "10 0E 00 00";
    QTest::newRow("TOD plain seconds") << "TIME_OF_DAY" << none << false << "90000"
                                       << "90 5F 01 00";
    QTest::newRow("DATE 1970/01/02") << "DATE" << none << false << "1970/01/02"
                                     << "80 51 01 00";
    QTest::newRow("DATE before 1970") << "DATE" << none << false << "1969/12/31"
                                      << "80 AE FE FF";
    QTest::newRow("DATE unreadable") << "DATE" << none << false << "yesterday"
                                     << "v:Invalid date format. IEC61131 requires date with format YYYY/MM/DD";
    QTest::newRow("DATE 0001/01/01 refused") << "DATE" << none << false << "0001/01/01"
                                             << "v:Valid DATE values between 1901/12/14 and 2038/01/19";
    QTest::newRow("DATE 2040 refused") << "DATE" << none << false << "2040/01/01"
                                       << "v:Valid DATE values between 1901/12/14 and 2038/01/19";
    QTest::newRow("DT") << "DATE_AND_TIME" << none << false << "1970/01/01 00:01:40"
                        << "64 00 00 00";
    QTest::newRow("DT last second") << "DATE_AND_TIME" << none << false << "2038/01/19 03:14:07"
                                    << "FF FF FF 7F";
    QTest::newRow("DT one past") << "DATE_AND_TIME" << none << false << "2038/01/19 03:14:08"
                                 << "v:Valid DATE_AND_TIME values between 1901/12/13 20:45:52 and 2038/01/19 03:14:07";
    QTest::newRow("array of INT") << "ARRAY[1..3] OF INT" << none << false << "5"
                                  << "03 00 01 00 05 00 05 00 05 00";
    QTest::newRow("array of INT without value") << "ARRAY[1..3] OF INT" << none << false << ""
                                                << "03 00 01 00";
    QTest::newRow("array of BOOL") << "ARRAY[0..2] OF BOOL" << none << false << "TRUE"
                                   << "03 00 00 00 FE FE FE";
    QTest::newRow("array of STRING header only") << "ARRAY[1..2] OF STRING[4]" << nonRetain << false << "ab"
                                                 << "02 00 01 00";
    QTest::newRow("structure writes nothing") << "S" << none << false << ""
                                              << "";
}

void TestValueEncoding::encode()
{
    QFETCH(QString, declaration);
    QFETCH(int, attribute);
    QFETCH(bool, writeRetained);
    QFETCH(QString, value);
    QFETCH(QString, outcome);
    FTypes->Structure("S", "INT a");
    TIECReferences references;
    TIECReference *variable = Declare(references, QStringLiteral("v"), declaration, TIECAttribute(attribute));
    QCOMPARE(Outcome([&] { return EncodeVariableValue(value, *variable, writeRetained); }), outcome);
}

void TestValueEncoding::initialValues()
{
    FTypes->Structure("S", "INT a");
    TIECReferences references;
    TIECReference *count = Declare(references, QStringLiteral("count"), QStringLiteral("INT"));
    QCOMPARE(Outcome([&] { return EncodeInitialValue(*count); }), QStringLiteral("00 00"));
    count->SetInitialValue(QStringLiteral("16#10"));
    QCOMPARE(Outcome([&] { return EncodeInitialValue(*count); }), QStringLiteral("10 00"));
    // A date without value starts at 1970 rather than at a wrapped year.
    TIECReference *day = Declare(references, QStringLiteral("day"), QStringLiteral("DATE"), atbNonRetain);
    QCOMPARE(Outcome([&] { return EncodeInitialValue(*day); }), QStringLiteral("00 00 00 00"));
    QCOMPARE(Outcome([&] { return EncodeVariableValue(QString(), *day, false); }), QStringLiteral("00 00 00 00"));
    TIECReference *stamp = Declare(references, QStringLiteral("stamp"), QStringLiteral("DATE_AND_TIME"));
    QCOMPARE(Outcome([&] { return EncodeInitialValue(*stamp); }), QStringLiteral("00 00 00 00"));
    TIECReference *array = Declare(references, QStringLiteral("arr"), QStringLiteral("ARRAY[1..2] OF S"));
    QCOMPARE(Outcome([&] { return EncodeInitialValue(*array); }), QStringLiteral("02 00 01 00"));
    QCOMPARE(Outcome([&] { return EncodeVariableValue(QStringLiteral("1"), TIECReference(), false); }),
             QStringLiteral("No defined data type"));
    QCOMPARE(
        Outcome([&] { return EncodeVariableValue(QStringLiteral("x"), *array->GetMember(1)->GetMember(0), false); }),
        QStringLiteral("arr.arr[2].a:Valid INTEGER values between -32768 and 32767"));
}

void TestValueEncoding::globalPrefix()
{
    TIECReferences references;
    auto owned = std::make_unique<TAddressedReference>();
    TIECReference *global = references.Add(std::move(owned));
    global->SetName(QStringLiteral("Level"));
    global->SetDataType(FTypes->Type("INT"));
    QCOMPARE(Outcome([&] { return EncodeVariableValue(QStringLiteral("70000"), *global, false); }),
             QStringLiteral("%MW10:Level:Valid INTEGER values between -32768 and 32767"));
}

void TestValueEncoding::validate_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("WORD 16#FFFF") << "WORD"
                                  << "16#FFFF"
                                  << "";
    QTest::newRow("WORD 70000") << "WORD"
                                << "70000"
                                << "Limits for UINT variable: 0 to 65535";
    QTest::newRow("WORD grouped hex") << "WORD"
                                      << "16#FF_FF"
                                      << "'$FF_FF' is not a valid integer value";
    QTest::newRow("UINT grouped") << "UINT"
                                  << "65_535"
                                  << "";
    QTest::newRow("INT -40000") << "INT"
                                << "-40000"
                                << "Limits for INT variable: -32768 to 32767";
    QTest::newRow("INT binary") << "INT"
                                << "2#1111_1111_1111_1111"
                                << "";
    // What validation accepts must encode.
    QTest::newRow("DINT beyond 32 bits") << "DINT"
                                         << "99999999999"
                                         << "Valid DINT values between -2147483648 and 2147483647";
    QTest::newRow("UDINT 32 bits") << "UDINT"
                                   << "4294967295"
                                   << "";
    QTest::newRow("DT past 2038") << "DATE_AND_TIME"
                                  << "2100/01/01 00:00:00"
                                  << "Valid DATE_AND_TIME values between 1901/12/13 20:45:52 and 2038/01/19 03:14:07";
    QTest::newRow("DT") << "DATE_AND_TIME"
                        << "2024/02/29 12:00:00"
                        << "";
    QTest::newRow("REAL beyond float") << "REAL"
                                       << "1e39"
                                       << "Invalid REAL value";
    QTest::newRow("DINT not a number") << "DINT"
                                       << "x"
                                       << "'x' is not a valid integer value";
    QTest::newRow("REAL comma") << "REAL"
                                << "1,5"
                                << "'1,5' is not a valid REAL constant value.";
    QTest::newRow("REAL grouped") << "REAL"
                                  << "1_000.5"
                                  << "";
    QTest::newRow("BOOL yes") << "BOOL"
                              << "yes"
                              << "Boolean variables can have TRUE or FALSE initial values only";
    QTest::newRow("BOOL false") << "BOOL"
                                << "false"
                                << "";
    QTest::newRow("TIME") << "TIME"
                          << "nonsense"
                          << "'' is not a valid integer value";
    QTest::newRow("empty") << "INT"
                           << ""
                           << "";
    // What the controller's character set cannot hold is refused where it
    // is typed, not first by the build or the write.
    QTest::newRow("STRING accents") << "STRING"
                                    << "Größe €"
                                    << "";
    QTest::newRow("STRING beyond Windows-1252") << "STRING"
                                                << "5 Ω"
                                                << "The character Ω has no code in Windows-1252, the controller's "
                                                   "character set";
}

void TestValueEncoding::validate()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QString raised;
    try {
        ValidateInitialValue(FTypes->Type(type.toLatin1().constData()), value);
    } catch (const K7Exception &e) {
        raised = e.Message();
    }
    QCOMPARE(raised, message);
}

void TestValueEncoding::widgetLimits_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("99.9") << "INT" << true << 3 << 1 << "99.9"
                          << "E7 03";
    QTest::newRow("99.95") << "INT" << true << 3 << 1 << "99.95"
                           << "Precision used for Max has 2 decimals, but configured precision has 1 decimals";
    QTest::newRow("100") << "INT" << true << 3 << 1 << "100"
                         << "Maximum allowed value is 99.9";
    QTest::newRow("capped at the type") << "INT" << true << 6 << 0 << "40000"
                                        << "Maximum allowed value is 32767";
    QTest::newRow("UINT minimum") << "UINT" << false << 3 << 0 << "-5"
                                  << "Minimum allowed value is 0";
    QTest::newRow("INT minimum") << "INT" << false << 2 << 1 << "-10"
                                 << "Minimum allowed value is -9.9";
    QTest::newRow("INT minimum fits") << "INT" << false << 2 << 1 << "-9.9"
                                      << "9D FF";
    QTest::newRow("not numeric") << "INT" << true << 3 << 0 << "abc"
                                 << "Not a valid numeric value.";
    QTest::newRow("REAL") << "REAL" << true << 3 << 1 << "1.5"
                          << "00 00 C0 3F";
    QTest::newRow("REAL not numeric") << "REAL" << true << 3 << 1 << "x"
                                      << "Not a valid numeric value.";
}

void TestValueEncoding::widgetLimits()
{
    QFETCH(QString, type);
    QFETCH(bool, maximum);
    QFETCH(int, digits);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QString, outcome);
    TIECReferences references;
    TIECReference *variable = Declare(references, QStringLiteral("v"), type);
    QCOMPARE(Outcome([&] {
                 return maximum ? EncodeWidgetMaxValue(digits, decimals, *variable, text)
                                : EncodeWidgetMinValue(digits, decimals, *variable, text);
             }),
             outcome);
}

QTEST_GUILESS_MAIN(TestValueEncoding)
#include "tst_valueencoding.moc"
