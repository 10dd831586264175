/*
 * Checks the functions that split, validate and convert IEC literal text. Most tests come in
 * pairs: Qt Test runs the function ending in _data first, then runs its partner once for each row,
 * which fetches the columns by name. Calls that may fail go through Raised, which turns an
 * exception into its message, so one error column covers good and bad rows alike. An empty error
 * means the call has to succeed. The last two tests have no table and check the real-number
 * functions and the small helpers directly.
 */
#include "model/iec/Literals.h"
#include "platform/K7Exception.h"
#include "support/IECTypes.h"

#include <QtTest>

namespace {

// The message a call raises, or "" when it raises nothing.
template <typename F> QString Raised(F call)
{
    // Only K7Exception is turned into text. Any other exception type passes through and is not
    // mistaken for an expected message.
    try {
        call();
    } catch (const K7Exception &e) {
        return e.Message();
    }
    // An exception with an empty message would give the same result as no exception, so a row
    // can't tell the two apart.
    return QString();
}

} // namespace

class TestLiterals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void validLiteral_data();
    void validLiteral();
    void integers_data();
    void integers();
    void time_data();
    void time();
    void timeOfDay_data();
    void timeOfDay();
    void dates_data();
    void dates();
    void reals();
    void smallServices();
};

void TestLiterals::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("hex int") << "16#7FFF"
                             << "INT"
                             << "16"
                             << "7FFF"
                             << "";
    // Splitting does not check the range: 16#8000 is 32768, one above the INT maximum of 32767,
    // and still splits without an error. The validLiteral table rejects the same text.
    QTest::newRow("hex int above range") << "16#8000"
                                         << "INT"
                                         << "16"
                                         << "8000"
                                         << "";
    QTest::newRow("binary") << "2#1111_1111"
                            << "INT"
                            << "2"
                            << "1111_1111"
                            << "";
    // Without a type prefix, binary digits have to come in full groups of four, and the leading
    // "11" is too short. The type, base and value columns are still filled, because the split has
    // to deliver them even when it raises.
    QTest::newRow("binary bad groups") << "2#11_1111"
                                       << "INT"
                                       << "2"
                                       << "11_1111"
                                       << "Not a binary format. Use XXXX_XXXX...";
    // The same digits pass once the type is written out, so the strict grouping applies to the
    // untyped form only.
    QTest::newRow("typed binary") << "INT#2#11_1111"
                                  << "INT"
                                  << "2"
                                  << "11_1111"
                                  << "";
    QTest::newRow("octal") << "8#17"
                           << "INT"
                           << "8"
                           << "17"
                           << "";
    // The digit 8 does not exist in base 8. As with the bad binary groups, the parts are handed
    // over along with the error.
    QTest::newRow("octal bad") << "8#18"
                               << "INT"
                               << "8"
                               << "18"
                               << "Not an octal format.";
    // Short prefixes are replaced by the full type name whatever their case: t gives TIME, tod
    // gives TIME_OF_DAY and DT gives DATE_AND_TIME. The base is 10 for these types too.
    QTest::newRow("time") << "t#1h30m"
                          << "TIME"
                          << "10"
                          << "1h30m"
                          << "";
    QTest::newRow("tod") << "tod#12:00:00"
                         << "TIME_OF_DAY"
                         << "10"
                         << "12:00:00"
                         << "";
    QTest::newRow("dt") << "DT#2020/01/01 10:00:00"
                        << "DATE_AND_TIME"
                        << "10"
                        << "2020/01/01 10:00:00"
                        << "";
    // Unlike the prefixes above, D is passed on unchanged. The validLiteral table expects such a
    // literal to be rejected.
    QTest::newRow("d stays d") << "D#2020/01/01"
                               << "D"
                               << "10"
                               << "2020/01/01"
                               << "";
    QTest::newRow("string") << "STRING#'abc'"
                            << "STRING"
                            << "10"
                            << "abc"
                            << "";
    // A single quote character is enough to count as quoted and yields an empty value, with no
    // error.
    QTest::newRow("string one quote") << "STRING#'"
                                      << "STRING"
                                      << "10"
                                      << ""
                                      << "";
    // Single quotes are stripped from a good value, but here the double quotes stay in it.
    QTest::newRow("string double quotes") << "STRING#\"abc\""
                                          << "STRING"
                                          << "10"
                                          << "\"abc\""
                                          << "Unicode Strings are not supported. Use single ' for ASCII strings.";
    QTest::newRow("string unquoted") << "STRING#abc"
                                     << "STRING"
                                     << "10"
                                     << "abc"
                                     << "Invalid constant: STRING constants must be enclosed by ' ";
    QTest::newRow("no value") << "INT#"
                              << "INT"
                              << "10"
                              << ""
                              << "Invalid constant: no value defined";
    QTest::newRow("plain int") << "3"
                               << "INT"
                               << "10"
                               << "3"
                               << "";
    QTest::newRow("plain real") << "3.5"
                                << "REAL"
                                << "10"
                                << "3.5"
                                << "";
    // Without a decimal point the text is classed as INT, even with an exponent. The split accepts
    // it, and the validLiteral table shows it failing later as an integer.
    QTest::newRow("exponent is int") << "1E5"
                                     << "INT"
                                     << "10"
                                     << "1E5"
                                     << "";
    // Text that is no literal at all raises nothing. The caller recognises it by the empty type,
    // while the base is still set to 10.
    QTest::newRow("no literal") << "abc"
                                << ""
                                << "10"
                                << ""
                                << "";
}

void TestLiterals::split()
{
    QFETCH(QString, text);
    QFETCH(QString, type);
    QFETCH(QString, base);
    QFETCH(QString, value);
    QFETCH(QString, error);
    QString gotType, gotBase, gotValue;
    // The three results are captured by reference, so whatever was assigned before an exception is
    // still visible afterwards. The comparisons below therefore run for failing rows too.
    QCOMPARE(Raised([&] { SplitTypedLiteral(text, gotType, gotBase, gotValue); }), error);
    QCOMPARE(gotType, type);
    QCOMPARE(gotBase, base);
    QCOMPARE(gotValue, value);
}

void TestLiterals::validLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // This row and the next sit on both sides of the INT limit: 7FFF is 32767 and fits, 8000 is
    // 32768 and does not.
    QTest::newRow("16#7FFF") << "16#7FFF" << true;
    QTest::newRow("16#8000") << "16#8000" << false;
    // Counted from the right, 11_1111 has a full last group and a short first one, which is
    // allowed. In the next row, 1111_11 ends in a group of two and fails.
    QTest::newRow("INT#2#11_1111 groups from the right") << "INT#2#11_1111" << true;
    QTest::newRow("INT#2#1111_11") << "INT#2#1111_11" << false;
    // A leading zero in the base is accepted, so 02 means 2 and 08 means 8.
    QTest::newRow("02#1010") << "02#1010" << true;
    QTest::newRow("08#17") << "08#17" << true;
    QTest::newRow("1E5") << "1E5" << false;
    QTest::newRow("D#") << "D#2020/01/01" << false;
    // The comma is refused as decimal separator here, although StrToRealDef accepts it in the
    // reals test.
    QTest::newRow("REAL#1,5") << "REAL#1,5" << false;
    // The REAL limits themselves are valid on both sides, -3.4E38 and 3.4E38. The row with -1E39
    // lies outside them.
    QTest::newRow("REAL#-3.4E38") << "REAL#-3.4E38" << true;
    QTest::newRow("REAL#3.4E38") << "REAL#3.4E38" << true;
    QTest::newRow("REAL#-1E39") << "REAL#-1E39" << false;
    QTest::newRow("BOOL#true") << "BOOL#true" << true;
    // BOOL takes the word but not the digit: true is valid and 1 is not.
    QTest::newRow("BOOL#1") << "BOOL#1" << false;
    // 4294967295 is 2^32 - 1, the largest UDINT. The next row is one higher and fails.
    QTest::newRow("UDINT max") << "UDINT#4294967295" << true;
    QTest::newRow("UDINT above") << "UDINT#4294967296" << false;
    // The lowest DINT, -2^31, written with a sign and separators between groups of three digits.
    QTest::newRow("DINT grouped") << "DINT#-2_147_483_648" << true;
    QTest::newRow("unknown base") << "INT#3#12" << false;
    QTest::newRow("string") << "STRING#'x'" << true;
    QTest::newRow("abc") << "abc" << false;
}

void TestLiterals::validLiteral()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Has to stay alive until the check below has finished, so it is a named local and not a
    // temporary.
    K7Test::TIECTypesScope types;
    // Stands in for the lookup of loaded libraries and answers yes to the name IEC61131 only.
    auto loaded = [](const QString &name) { return name == QLatin1String("IEC61131"); };
    QCOMPARE(IsValidLiteral(text, QStringLiteral("Main"), loaded), valid);
}

void TestLiterals::integers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base");
    // The data type travels as an int, so the enum need not be registered with Qt's meta-type
    // system. The test function casts it back.
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QString>("error");
    QTest::newRow("decimal") << "-12"
                             << "10" << int(edtInt) << qint64(-12) << "";
    // An empty base is read as base 10.
    QTest::newRow("empty base") << "12"
                                << "" << int(edtInt) << qint64(12) << "";
    QTest::newRow("hex") << "ff"
                         << "16" << int(edtInt) << qint64(255) << "";
    // Missing high bits are filled with zeros up to the width of the type. Eight ones in a 16-bit
    // INT leave the sign bit clear and give 255.
    QTest::newRow("binary filled") << "1111_1111"
                                   << "2" << int(edtInt) << qint64(255) << "";
    // With all 16 bits given, the top one is the sign of an INT, so sixteen ones are -1 in two's
    // complement.
    QTest::newRow("binary negative INT") << "1111_1111_1111_1111"
                                         << "2" << int(edtInt) << qint64(-1) << "";
    // The same top bit is no sign in a DINT. Filled up to 32 bits, the pattern is plain 2^15 =
    // 32768.
    QTest::newRow("binary DINT filled to 32") << "1000_0000_0000_0000"
                                              << "2" << int(edtDInt) << qint64(32768) << "";
    // An unsigned type has no sign bit, so the sixteen ones that gave -1 for INT give 65535 here.
    QTest::newRow("binary UINT no sign") << "1111_1111_1111_1111"
                                         << "02" << int(edtUint) << qint64(65535) << "";
    // A separator with no digits after it adds nothing: 1111_ is 15.
    QTest::newRow("binary trailing separator") << "1111_"
                                               << "2" << int(edtUint) << qint64(15) << "";
    // 1 * 8 + 7 = 15.
    QTest::newRow("octal") << "17"
                           << "08" << int(edtInt) << qint64(15) << "";
    QTest::newRow("bad base") << "17"
                              << "3" << int(edtInt) << qint64(0) << "Not a recognizible numeric base";
    QTest::newRow("not a number") << "12a"
                                  << "10" << int(edtInt) << qint64(0) << "'12a' is not a valid integer value";
    // The largest qint64 is 9223372036854775807. A longer number has to raise an error and not
    // wrap around.
    QTest::newRow("huge") << "99999999999999999999"
                          << "10" << int(edtInt) << qint64(0) << "'99999999999999999999' is not a valid integer value";
    // The digits equal 2^64 - 1, which would fit an unsigned 64-bit integer but not the signed
    // result. The message shows the text with a $ in front.
    QTest::newRow("hex beyond 64 bits") << "FFFFFFFFFFFFFFFF"
                                        << "16" << int(edtInt) << qint64(0)
                                        << "'$FFFFFFFFFFFFFFFF' is not a valid integer value";
    // Each octal digit carries three bits, so 21 sevens already fill the 63 value bits of a
    // qint64. This text is longer.
    QTest::newRow("long octal") << "7777777777777777777777777"
                                << "8" << int(edtInt) << qint64(0)
                                << "'7777777777777777777777777' is not a valid integer value";
}

void TestLiterals::integers()
{
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(int, code);
    QFETCH(qint64, result);
    QFETCH(QString, error);
    // When the call raises, the assignment never happens and got stays 0. This is why the failing
    // rows expect 0 as their result.
    qint64 got = 0;
    QCOMPARE(Raised([&] { got = ParseIntegerInBase(value, base, TElementaryDataType(code)); }), error);
    QCOMPARE(got, result);
}

void TestLiterals::time_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("error");
    // 1 * 3600000 + 30 * 60000 = 5400000 milliseconds.
    QTest::newRow("1h30m") << "1h30m" << qint64(5400000) << "";
    QTest::newRow("grouped") << "1h_30m_15s" << qint64(5415000) << "";
    // A fraction is allowed in the last part: 1.5 * 1000 = 1500.
    QTest::newRow("1.5s") << "1.5s" << qint64(1500) << "";
    QTest::newRow("250ms") << "250MS" << qint64(250) << "";
    // The unit limits include their upper end, so 60s and 1000ms pass while 61m and 1001ms below
    // do not.
    QTest::newRow("60s") << "60s" << qint64(60000) << "";
    // 49 days are 4233600000 ms, which still fits 32 unsigned bits, while 50 days would be
    // 4320000000. The LL suffix is needed because the product overflows a 32-bit int.
    QTest::newRow("49d") << "49d" << qint64(49LL * 86400000) << "";
    QTest::newRow("1000ms") << "1000ms" << qint64(1000) << "";
    // The fraction stands in the hours although minutes follow, so it is not in the smallest unit
    // given.
    QTest::newRow("decimal not last")
        << "1.5h_10m" << qint64(0) << "Decimal separator is allowed just in the less significant part of the constant.";
    QTest::newRow("90s") << "90s" << qint64(0) << "Second unit has an overflow.";
    QTest::newRow("61m") << "61m" << qint64(0) << "Minute unit has an overflow.";
    QTest::newRow("25h") << "25h" << qint64(0) << "Hour unit has an overflow.";
    QTest::newRow("50d") << "50d" << qint64(0) << "Hour unit has an overflow.";
    QTest::newRow("1001ms") << "1001ms" << qint64(0) << "Millisecond unit has an overflow.";
    QTest::newRow("ms fraction") << "1.5ms" << qint64(0) << "Decimal notation is not allowed im milisseconds part";
    QTest::newRow("no unit") << "5" << qint64(0) << "Invalid TIME constant";
    // Separators go between all parts or between none. 1h30m_15s mixes the two forms.
    QTest::newRow("mixed separation") << "1h30m_15s" << qint64(0) << "Invalid TIME constant";
    // Each part passes its own limit of 49 days, but the sum of 8467200000 ms exceeds 32 bits. The
    // total therefore needs a check of its own.
    QTest::newRow("above 32 bits") << "49d_49d" << qint64(0) << "Maximum value possible for TIME is T#49d17h2m47s295ms";
    // 4233600000 + 61200000 + 120000 + 47000 + 295 = 4294967295, exactly the largest unsigned
    // 32-bit value.
    QTest::newRow("largest") << "49d_17h_2m_47s_295ms" << qint64(0xFFFFFFFFLL) << "";
    QTest::newRow("empty number") << "h" << qint64(0) << "'' is not a valid integer value";
}

void TestLiterals::time()
{
    QFETCH(QString, text);
    QFETCH(qint64, ms);
    QFETCH(QString, error);
    qint64 got = 0;
    QCOMPARE(Raised([&] { got = ParseTimeLiteral(text); }), error);
    QCOMPARE(got, ms);
}

void TestLiterals::timeOfDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("error");
    QTest::newRow("01:00:00") << "01:00:00" << 3600 << "";
    // The end of the day is a valid value, 24 * 3600 = 86400. One second more passes the hour
    // check but fails the check on the total, which has its own message.
    QTest::newRow("24:00:00") << "24:00:00" << 86400 << "";
    QTest::newRow("24:00:01") << "24:00:01" << 0 << "Maximum value possible for TIME_OF_DAY is 24:00:00";
    // All three components are required; the seconds can't be left out.
    QTest::newRow("12:30") << "12:30" << 0 << "Invalid TIME_OF_DAY constant. Use format hh:mm:ss";
    QTest::newRow("12:61:00") << "12:61:00" << 0 << "TIME_OF_DAY minute component has an overflow";
    QTest::newRow("25:00:00") << "25:00:00" << 0 << "TIME_OF_DAY hour component has an overflow";
    QTest::newRow("12:00:61") << "12:00:61" << 0 << "TIME_OF_DAY second component has an overflow";
    QTest::newRow("letters") << "aa:00:00" << 0 << "Invalid TIME_OF_DAY constant. Use format hh:mm:ss";
}

void TestLiterals::timeOfDay()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QFETCH(QString, error);
    int got = 0;
    QCOMPARE(Raised([&] { got = ParseTimeOfDay(text); }), error);
    QCOMPARE(got, seconds);
}

void TestLiterals::dates_data()
{
    const QString dateError = QStringLiteral("Invalid date format. IEC61131 requires date with format YYYY/MM/DD");
    const QString dtError =
        QStringLiteral("Invalid DateTim format. IEC61131 requires DateTime with format YYYY/MM/DD HH:MM:SS");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");
    // Dates are day numbers in which 1970/01/01 is 25569, so day 0 is 1899/12/30.
    QTest::newRow("epoch") << false << "1970/01/01" << 25569.0 << "";
    // The characters between the numbers are not compared with a slash. Only the digits in their
    // fixed places matter.
    QTest::newRow("separators unchecked") << false << "2020-01-15" << 43845.0 << "";
    // Dates before day 0 give negative numbers and are still valid.
    QTest::newRow("default stays readable") << false << "0001/01/01" << -693593.0 << "";
    // Month and day need two digits each; 2020/1/5 does not match the fixed layout.
    QTest::newRow("short") << false << "2020/1/5" << 0.0 << dateError;
    QTest::newRow("impossible") << false << "2020/02/30" << 0.0 << dateError;
    // The time is the fraction of a day: 6 of 24 hours is 0.25, added to day 25570.
    QTest::newRow("date time") << true << "1970/01/02 06:00:00" << 25570.25 << "";
    // A missing time counts as midnight, so the result is a whole number.
    QTest::newRow("date time without time") << true << "1970/01/02" << 25570.0 << "";
    QTest::newRow("bad time") << true << "1970/01/02 25:00:00" << 0.0 << dtError;
    QTest::newRow("short date time") << true << "1970/1/2" << 0.0 << dtError;
}

void TestLiterals::dates()
{
    QFETCH(bool, withTime);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, error);
    double got = 0;
    // Both parsers return the day number as a double, so one table serves both and the flag picks
    // the call.
    QCOMPARE(Raised([&] { got = withTime ? ParseIECDateTime(text) : ParseIECDate(text); }), error);
    QCOMPARE(got, value);
}

void TestLiterals::reals()
{
    QCOMPARE(StrToReal(QStringLiteral(" 1.5 ")), 1.5);
    // A decimal comma gets a message of its own, different from the one for text that is no number
    // at all.
    QCOMPARE(Raised([] { StrToReal(QStringLiteral("1,5")); }),
             QStringLiteral("'1,5' is not a valid REAL constant value."));
    QCOMPARE(Raised([] { StrToReal(QStringLiteral("abc")); }),
             QStringLiteral("'abc' is not a valid floating point value"));
    // Unlike StrToReal, this reads the comma as a decimal point. The default of 7 is used only
    // when the text can't be read.
    QCOMPARE(StrToRealDef(QStringLiteral("1,5"), 7), 1.5);
    QCOMPARE(StrToRealDef(QStringLiteral("x"), 7), 7.0);
    double value = 0;
    QVERIFY(TryStrToReal(QStringLiteral("4E37"), value));
    // Words that many number parsers accept as floating-point values are refused.
    QVERIFY(!TryStrToReal(QStringLiteral("inf"), value));
    QVERIFY(!TryStrToReal(QStringLiteral("nan"), value));
    // The text keeps 15 significant digits and drops trailing zeros, as 1.5 shows. Large values
    // switch to an exponent with a capital E and no plus sign.
    QCOMPARE(RealToText(1.0 / 3), QStringLiteral("0.333333333333333"));
    QCOMPARE(RealToText(1.5), QStringLiteral("1.5"));
    QCOMPARE(RealToText(1e20), QStringLiteral("1E20"));
    QCOMPARE(RealToText(std::nan("")), QStringLiteral("NAN"));
    // The prefix is not checked against the known types: x#1 counts as numeric although x names
    // none.
    QVERIFY(IsNumericLiteral(QStringLiteral("x#1")));
    QVERIFY(!IsNumericLiteral(QStringLiteral("abc")));
}

void TestLiterals::smallServices()
{
    // Only the outer blanks go; the one between a and b stays.
    QCOMPARE(TrimText(QStringLiteral("  a b ")), QStringLiteral("a b"));
    QCOMPARE(RemoveUnderscores(QStringLiteral("1_000_0")), QStringLiteral("10000"));
    QVERIFY(IsTrueText(QStringLiteral("true")));
    // FFFF is the largest 16-bit value, 65535. The next check is one above it and expects the
    // range message.
    QCOMPARE(ParseWordInBase(QStringLiteral("FFFF"), QStringLiteral("16"), edtWord), quint16(65535));
    QCOMPARE(Raised([] { ParseWordInBase(QStringLiteral("65536"), QStringLiteral("10"), edtWord); }),
             QStringLiteral("Word values must be between 0 and 65535"));
    QCOMPARE(ParseDWordInBase(QStringLiteral("FFFFFFFF"), QStringLiteral("16"), edtDWord), 0xFFFFFFFFu);
    QCOMPARE(Raised([] { ParseDWordInBase(QStringLiteral("-1"), QStringLiteral("10"), edtDWord); }),
             QStringLiteral("Invalid value for tag data type"));
    // Both strings are reused by the calls below. Joining them with a bar compares base and value
    // in one step.
    QString base, value;
    SplitBasedValue(QStringLiteral("16#FF"), base, value);
    QCOMPARE(base + QLatin1Char('|') + value, QStringLiteral("16|FF"));
    // Without a # the whole text is the value and the base is 10.
    SplitBasedValue(QStringLiteral("5"), base, value);
    QCOMPARE(base + QLatin1Char('|') + value, QStringLiteral("10|5"));
    QCOMPARE(Raised([&] { SplitBasedValue(QStringLiteral("2#"), base, value); }),
             QStringLiteral("Invalid constant: no value defined"));
    qint64 number = 0;
    // Empty text counts as a successful read of 0, not as a failure.
    QVERIFY(TryParseBinaryText(QString(), number));
    QCOMPARE(number, 0);
    QVERIFY(!TryParseOctalText(QStringLiteral("9"), number));
}

// Runs the tests with a core application only, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLiterals)
#include "tst_literals.moc"
