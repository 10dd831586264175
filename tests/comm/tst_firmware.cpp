/*
 * Tests the conversion of Intel HEX text to a binary image, the checksum over a stream, the
 * parsing of firmware file names and the window that picks a firmware file. Most tests are tables:
 * a slot ending in _data adds rows, and its partner fetches one row per run. The conversion tests
 * build their text with Record and EndRecord, pass it through Convert, and then compare the error
 * text and the image the converter still holds. The chooser test writes files to a temporary
 * folder and drives the real window while scripted dialogs collect its messages.
 */
#include "comm/firmware/CRC32.h"
#include "comm/firmware/FirmwareName.h"
#include "comm/firmware/IntelHex2Bin.h"
#include "comm/protocol/TransferProgress.h"
#include "comm/ui/FrmSelectFirmware.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// Records every position the conversion sets.
class TRecordingProgress : public ITransferProgress {
public:
    // Stays apart from the positions, so a test can check the announced total and the steps
    // separately.
    void SetMaximum(qint64 maximum) override { Maximum = maximum; }
    qint64 Position() const override { return Positions.isEmpty() ? 0 : Positions.last(); }
    void SetPosition(qint64 position) override { Positions.append(position); }
    void Repaint() override {}

    // Starts at -1 so that a conversion that never sets a maximum cannot pass for one that set 0.
    qint64 Maximum = -1;
    QList<qint64> Positions;
};

// A record with its checksum.
QByteArray Record(int type, quint16 offset, const QByteArray &data)
{
    // The checksum covers the bytes from the length to the last data byte, so they are gathered in
    // binary first and turned to hexadecimal at the end. The length is one byte, so data may hold
    // at most 255 bytes.
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(offset >> 8));
    bytes.append(char(offset & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    quint8 sum = 0;
    for (const char c : bytes)
        sum += quint8(c);
    // Two's complement of the sum, so that all bytes of a record add up to 0 modulo 256. For
    // 01020304 at offset 0 the sum is 04 + 0A = 0E, the checksum F2, and the record
    // ":0400000001020304F2".
    bytes.append(char(quint8(-sum)));
    return ':' + bytes.toHex().toUpper() + '\n';
}

// Type 01 with no data: the sum is 01, hence the checksum FF. It is 11 characters long without its
// line feed, a length the progress test relies on.
const QByteArray EndRecord = ":00000001FF\n";

// Runs a conversion; the exception's text, or the null string.
QString Convert(TIntelHex2Bin &converter, const QByteArray &text)
{
    // Catching here lets the caller go on to inspect the converter after a failure. Exceptions
    // other than K7Exception pass through and fail the test.
    try {
        converter.ExecuteText(text);
    } catch (const K7Exception &error) {
        return error.Message();
    }
    return QString();
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot named X_data runs before X and
// fills its table; X then runs once for each row. The names and types in QFETCH must match those
// given to addColumn.
class TestFirmware : public QObject {
    Q_OBJECT

private slots:
    void againstSrecCat_data();
    void againstSrecCat();
    void conversion_data();
    void conversion();
    void progressCountsCharacters();
    void files();
    void checksum_data();
    void checksum();
    void names_data();
    void names();
    void chooser();
};

// The fixtures' images were made by srec_cat from the .hex files
// (records.bin with "-fill 0xFF 0 0x120", crossing.bin with
// "-offset -0xFA00": its image starts at 0xFA00). records.hex has CR LF
// line ends, crossing.hex (written by srec_cat) LF. segment.hex was written
// by srec_cat with "-address-length=3" (extended segment address records,
// a start segment address record at its end), and segment.bin by
// python3-intelhex's tobinfile from it: its image starts at 0xFFA0.
void TestFirmware::againstSrecCat_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("bin");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("lineFeedsOnly");
    QTest::newRow("records and gaps, CR LF") << "records.hex"
                                             << "records.bin" << 0 << false;
    QTest::newRow("records and gaps, LF") << "records.hex"
                                          << "records.bin" << 0 << true;
    QTest::newRow("across a 64 KiB boundary") << "crossing.hex"
                                              << "crossing.bin" << 0xFA00 << false;
    QTest::newRow("segment addresses") << "segment.hex"
                                       << "segment.bin" << 0xFFA0 << true;
}

void TestFirmware::againstSrecCat()
{
    QFETCH(QString, hex);
    QFETCH(QString, bin);
    QFETCH(int, start);
    QFETCH(bool, lineFeedsOnly);
    QByteArray text = ReadFile(Fixture(QStringLiteral("firmware/") + hex));
    // Ends the row at once on an empty text, which would otherwise show up later as a less telling
    // conversion error.
    QVERIFY(!text.isEmpty());
    if (lineFeedsOnly)
        text.replace("\r\n", "\n");
    // The conversions from text need no source file, hence the empty name.
    TIntelHex2Bin converter(QString{});
    QCOMPARE(Convert(converter, text), QString());
    const QByteArray expected = ReadFile(Fixture(QStringLiteral("firmware/") + bin));
    // The converter's image always counts from address 0, whereas the expected file begins at
    // start. The sizes therefore differ by start, and the next check skips that many bytes.
    QCOMPARE(converter.Image().size(), start + expected.size());
    QVERIFY(converter.Image().mid(start) == expected);
    // Addresses that no record fills read as 0xFF, including the stretch before the first data.
    QCOMPARE(converter.Image().left(start), QByteArray(start, char(0xFF)));
}

// Rows that expect an error also fix what remains: records accepted before the bad one stay in the
// image, and the bad one adds nothing. A size of 4 thus means that the leading record of four
// bytes survived alone.
void TestFirmware::conversion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("size");
    // The bytes the image holds at its end, in hexadecimal.
    QTest::addColumn<QByteArray>("tail");
    // The data most rows use. A plain string literal streamed into a row becomes a QString, so
    // values for the QByteArray columns are wrapped explicitly.
    const QByteArray four = QByteArray::fromHex("01020304");
    QTest::newRow("only an end record") << EndRecord << QString() << 0 << QByteArray();
    // The record's value is the upper half of the address: 0x0001 gives 0x10000, plus offset 0x10
    // and four bytes makes 0x10014. The tail reaches back into the 0xFF fill.
    QTest::newRow("extended linear address")
        << Record(4, 0, QByteArray::fromHex("0001")) + Record(0, 0x10, four) + EndRecord << QString() << 0x10014
        << QByteArray("ffffffff01020304");
    // 0x1234 times 16 is 0x12340; with offset 0x10 and four bytes the image ends at 0x12354.
    QTest::newRow("extended segment address: segment times 16")
        << Record(2, 0, QByteArray::fromHex("1234")) + Record(0, 0x10, four) + EndRecord << QString() << 0x12354
        << QByteArray("ffff01020304");
    // A new base replaces the old one instead of adding to it. The data land at 0x1000, 0x10000
    // and 0, so the image ends at 0x10004; adding the linear base to the segment's would end it at
    // 0x11004.
    QTest::newRow("segment, then linear, then segment again")
        << Record(2, 0, QByteArray::fromHex("0100")) + Record(0, 0, four) + Record(4, 0, QByteArray::fromHex("0001")) +
               Record(0, 0, four) + Record(2, 0, QByteArray::fromHex("0000")) + Record(0, 0, four) + EndRecord
        << QString() << 0x10004 << QByteArray("01020304");
    QTest::newRow("start addresses change nothing")
        << Record(3, 0, QByteArray::fromHex("00001234")) + Record(5, 0, QByteArray::fromHex("00010000")) +
               Record(0, 2, four) + EndRecord
        << QString() << 6 << QByteArray("ffff01020304");
    // Segment 0x1000 starts at 0x10000. Four bytes from offset 0xFFFE would need offsets up to
    // 0x10001, past the segment's last offset 0xFFFF, so the whole record is refused.
    QTest::newRow("data that wrap within their segment")
        << Record(0, 0, four) + Record(2, 0, QByteArray::fromHex("1000")) + Record(0, 0xFFFE, four) + EndRecord
        << "Invalid File. The record's data run past the end of segment 0x1000. (line 3)" << 4
        << QByteArray("01020304");
    // The same offset and length as in the row above, but with no segment record in force: the
    // data simply cross 0x10000 and end at 0x10002.
    QTest::newRow("linear addresses run on")
        << Record(0, 0xFFFE, four) + EndRecord << QString() << 0x10002 << QByteArray("01020304");
    QTest::newRow("unknown record type") << Record(0, 0, four) + Record(6, 0, four) + EndRecord
                                         << "Invalid File. The record type 06 is not an Intel HEX record type. (line 2)"
                                         << 4 << QByteArray("01020304");
    QTest::newRow("segment record of three bytes")
        << Record(2, 0, QByteArray::fromHex("123400")) + Record(0, 0, four) + EndRecord
        << "Invalid File. A record of type 02 must hold 2 data bytes. (line 1)" << 0 << QByteArray();
    QTest::newRow("start address of two bytes")
        << Record(0, 0, four) + Record(3, 0, QByteArray::fromHex("1234")) + EndRecord
        << "Invalid File. A record of type 03 must hold 4 data bytes. (line 2)" << 4 << QByteArray("01020304");
    // Overlapping records are accepted as long as they agree: address 1 already holds 02.
    QTest::newRow("a later record repeats a byte")
        << Record(0, 0, four) + Record(0, 1, QByteArray::fromHex("02")) + EndRecord << QString() << 4
        << QByteArray("01020304");
    QTest::newRow("a later record contradicts a byte")
        << Record(0, 0, four) + Record(0, 1, QByteArray::fromHex("AA")) + EndRecord
        << "Invalid File. The byte at 0x00000001 is given twice, as 02 and as AA. (line 2)" << 4
        << QByteArray("01020304");
    // Also covers a 0x1A character after the end record, which is accepted and not reported as
    // stray text.
    QTest::newRow("lower case, blank lines and blanks around records")
        << "\r\n  " + Record(0, 0, four).toLower().replace("\n", " \t\r\n\r\n") + EndRecord + "\x1A" << QString() << 4
        << QByteArray("01020304");
    // mid(1) drops the colon. The message quotes the line's whole remaining text, checksum
    // included.
    QTest::newRow("a record that lost its colon")
        << Record(0, 0, four) + Record(0, 4, four).mid(1) + EndRecord
        << "Invalid File. Text outside a record: '0400040001020304EE' (line 2)" << 4 << QByteArray("01020304");
    QTest::newRow("more after the checksum")
        << Record(0, 0, four).replace("\n", "FF\n") + EndRecord << "Invalid File. Text outside a record: 'FF' (line 1)"
        << 4 << QByteArray("01020304");
    QTest::newRow("a record after the end record")
        << Record(0, 0, four) + EndRecord + Record(0, 4, four)
        << "Invalid File. A record follows the end-of-file record. (line 3)" << 4 << QByteArray("01020304");
    QTest::newRow("text after the end record")
        << Record(0, 0, four) + EndRecord + "\nzz"
        << "Invalid File. Text outside a record: 'zz' (line 4)" << 4 << QByteArray("01020304");
    // The one error here without a line number, since it concerns the text as a whole.
    QTest::newRow("no end record: the data stays")
        << Record(0, 0, four) << "Invalid File. No END_OF_FILE_RECORD found." << 4 << QByteArray("01020304");
    // The four data bytes are there but the checksum is missing. The end record on the next line
    // must not be read as the rest of this one.
    QTest::newRow("short record") << Record(0, 0, four) + ":0400040005060708\n" + EndRecord
                                  << "Invalid File. The record is too short. (line 2)" << 4 << QByteArray("01020304");
    QTest::newRow("short header") << QByteArray(":000000") << "Invalid File. The record is too short. (line 1)" << 0
                                  << QByteArray();
    // The right checksum would be F2. The size of 0 shows that data are not stored before their
    // checksum has been verified.
    QTest::newRow("wrong checksum") << QByteArray(":0400000001020304F1\n") + EndRecord
                                    << "Invalid File. The record's checksum is wrong. (line 1)" << 0 << QByteArray();
    QTest::newRow("not hexadecimal") << QByteArray(":0G0000000000\n") + EndRecord
                                     << "Invalid File. '$0G' is not a valid integer value (line 1)" << 0
                                     << QByteArray();
    QTest::newRow("not hexadecimal in the data, CR LF")
        << Record(0, 0, four).replace("\n", "\r\n") + QByteArray(":01000000G8FF\r\n") + EndRecord
        << "Invalid File. '$G8' is not a valid integer value (line 2)" << 4 << QByteArray("01020304");
    // A lone CR ends a line too, so the line number is the same as with CR LF.
    QTest::newRow("not hexadecimal in the data, CR alone")
        << Record(0, 0, four).replace("\n", "\r") + QByteArray(":01000000G8FF\r") + EndRecord
        << "Invalid File. '$G8' is not a valid integer value (line 2)" << 4 << QByteArray("01020304");
    // Base 0xFFFF0000 plus offset 0xFFF0. The limit must be checked before the image grows, or
    // this short text would ask for almost 4 GiB.
    QTest::newRow("data beyond the program flash")
        << Record(0, 0, four) + Record(4, 0, QByteArray::fromHex("FFFF")) + Record(0, 0xFFF0, four) + EndRecord
        << "Invalid File. Data at 0xFFFFFFF0 lies beyond the program flash. (line 3)" << 4 << QByteArray("01020304");
    // 0x000F0000 plus 0xFFFF is 0xFFFFF, the highest address accepted; the image is then 0x100000
    // bytes long.
    QTest::newRow("the last byte of the program flash")
        << Record(4, 0, QByteArray::fromHex("000F")) + Record(0, 0xFFFF, QByteArray::fromHex("AB")) + EndRecord
        << QString() << 0x100000 << QByteArray("ffab");
    // The message names the address where the record starts, not the first byte past the limit.
    // The byte AB would still fit, yet it is not stored either.
    QTest::newRow("one byte past it") << Record(4, 0, QByteArray::fromHex("000F")) +
                                             Record(0, 0xFFFF, QByteArray::fromHex("ABCD")) + EndRecord
                                      << "Invalid File. Data at 0x000FFFFF lies beyond the program flash. (line 2)" << 0
                                      << QByteArray();
}

void TestFirmware::conversion()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(int, size);
    QFETCH(QByteArray, tail);
    TIntelHex2Bin converter(QString{});
    QCOMPARE(Convert(converter, text), error);
    QCOMPARE(converter.Image().size(), size);
    // Two hexadecimal digits stand for one byte, hence the division. An empty tail compares
    // nothing, and the size check alone decides.
    QCOMPARE(converter.Image().right(tail.size() / 2).toHex(), tail);
    // Converting again starts from an empty image.
    QCOMPARE(Convert(converter, EndRecord), QString());
    // Runs after the failing rows as well, so a failed conversion must not spoil the next one on
    // the same converter.
    QCOMPARE(converter.Image().size(), 0);
}

// A 16-byte data record consumes 43 characters, a line break one, the end
// record 11; at the end the bar returns to 0.
void TestFirmware::progressCountsCharacters()
{
    TRecordingProgress progress;
    TIntelHex2Bin converter(QString{}, &progress);
    const QByteArray text = Record(0, 0, QByteArray(16, 'x')) + EndRecord;
    QCOMPARE(Convert(converter, text), QString());
    QCOMPARE(progress.Maximum, text.size());
    // The record is 1 colon, 8 header digits, 32 data digits and 2 checksum digits, 43 in all. Its
    // line feed makes 44 and the end record 55. The maximum is 56, because the text's last line
    // feed counts there but is not reported as a step.
    QCOMPARE(progress.Positions, (QList<qint64>{0, 43, 44, 55, 0}));
}

void TestFirmware::files()
{
    QTemporaryDir folder;
    TIntelHex2Bin converter(folder.filePath(QStringLiteral("missing.ldr")));
    try {
        converter.Execute();
        // Reached only if Execute did not throw; QFAIL records the failure and leaves the test.
        QFAIL("a missing file converted");
    } catch (const K7Exception &error) {
        QCOMPARE(error.Message(), QStringLiteral("Source file was not found"));
    }
    // The same converter is used again after its failure, now with a file that exists.
    converter.SetIntelFileName(Fixture(QStringLiteral("firmware/records.hex")));
    converter.Execute();
    const QString target = folder.filePath(QStringLiteral("records.bin"));
    converter.SaveToFile(target);
    QCOMPARE(ReadFile(target), ReadFile(Fixture(QStringLiteral("firmware/records.bin"))));
    QBuffer &stream = converter.Stream();
    // The stream must stand at its start, also after SaveToFile, so that a reader gets the whole
    // image without seeking.
    QCOMPARE(stream.pos(), 0);
    QCOMPARE(stream.readAll(), converter.Image());
}

void TestFirmware::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    // Not interchangeable with the common CRC-32 of zlib, which gives 0x352441C2 for these bytes
    // and 0 for empty input.
    QTest::newRow("abc") << QByteArray("abc") << 0x537C0635u;
    QTest::newRow("empty") << QByteArray() << 0xFFFFFFFFu;
}

void TestFirmware::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    // The buffer works on the fetched array itself and does not copy it, so bytes has to outlive
    // stream.
    QBuffer stream(&bytes);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    // Puts the stream at its end on purpose: Execute has to rewind before it reads, and the last
    // check wants it back at 0.
    stream.seek(bytes.size());
    TCRC32 checksum;
    QCOMPARE(checksum.Execute(stream), crc);
    QCOMPARE(checksum.CRC(), crc);
    QCOMPARE(stream.pos(), 0);
}

void TestFirmware::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("silicon");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("selectedVersion");
    // Counting from 0, the family is characters 2 and 3, the silicon digit is character 4, and the
    // version starts at character 5: "2.05a". The eight date digits follow.
    QTest::newRow("22 characters: five-character version") << "BF0412.05a20240131.ldr" << true << "04"
                                                           << "0.1"
                                                           << "2.05a"
                                                           << "20240131"
                                                           << "BF0412.05a";
    // The selected version is the first ten characters whatever the length of the version. With a
    // four-character version it therefore takes in the first digit of the date: "BF0452.05" and
    // the 2 of 2023.
    QTest::newRow("21 characters: four-character version") << "BF0452.0520231105.ldr" << true << "04"
                                                           << "0.5"
                                                           << "2.05"
                                                           << "20231105"
                                                           << "BF0452.052";
    QTest::newRow("a non-digit silicon reads as 3") << "BF05x1.0020220101.ldr" << true << "05"
                                                    << "0.3"
                                                    << "1.00"
                                                    << "20220101"
                                                    << "BF05x1.002";
    // The length and the digits are right, but the date must also exist in the calendar. The empty
    // columns of the invalid rows are never compared.
    QTest::newRow("month 99") << "BF0412.0520249901.ldr" << false << ""
                              << ""
                              << ""
                              << ""
                              << "";
    QTest::newRow("date digits not digits") << "BF0412.05202401x1.ldr" << false << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "";
    QTest::newRow("too short") << "BF041.ldr" << false << ""
                               << ""
                               << ""
                               << ""
                               << "";
}

void TestFirmware::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    const std::optional<TFirmwareName> parsed = TFirmwareName::Parse(name);
    QCOMPARE(parsed.has_value(), valid);
    // Without a value there is nothing to take apart, and the accesses through parsed below would
    // be undefined.
    if (!valid)
        return;
    QFETCH(QString, family);
    QFETCH(QString, silicon);
    QFETCH(QString, version);
    QFETCH(QString, date);
    QFETCH(QString, selectedVersion);
    QCOMPARE(parsed->CpuFamily(), family);
    QCOMPARE(TFirmwareName::SiliconText(parsed->SiliconVersion()), silicon);
    QCOMPARE(parsed->Version(), version);
    QCOMPARE(parsed->DateDigits(), date);
    QCOMPARE(parsed->SelectedVersion(), selectedVersion);
}

// The chooser lists the family's files of a temporary folder, newest
// first, and answers with the chosen one.
void TestFirmware::chooser()
{
    QTemporaryDir folder;
    // Three of the six files qualify. The extension may be in upper case, but the last file is
    // left out for its .hex although the rest of its name is well formed.
    const QStringList names = {QStringLiteral("BF0412.0520230105.ldr"), QStringLiteral("BF0422.06a20240301.LDR"),
                               QStringLiteral("BF0512.0720250101.ldr"), // another family
                               QStringLiteral("BF0412.0520249901.ldr"), // no date
                               QStringLiteral("BF04c2.0420220710.ldr"), QStringLiteral("BF0412.0820240301.hex")};
    for (const QString &name : names)
        QVERIFY(WriteFile(folder.filePath(name), EndRecord));
    TScriptedDialogs dialogs;
    // Locals are destroyed in reverse order: the window goes first, then the scope, and last the
    // dialogs that the scope was given.
    TDialogsScope scope(dialogs);
    TFrmSelectFirmware window;
    window.SetFirmwareDir(folder.path());
    window.SetPlcCpuFamilyVersion(QStringLiteral("04"));
    window.SetActualFirmware(QStringLiteral("K7"), QStringLiteral("2.05"), QStringLiteral("05/01/2023"),
                             QStringLiteral("0.1"));
    window.show();
    QTreeWidget *list = window.List();
    QCOMPARE(list->topLevelItemCount(), 3);
    // Columns are version, date as day/month/year, silicon and file name. The c in BF04c2 is not a
    // digit, so its silicon shows as 0.3.
    const QStringList expected[3] = {{"2.06a", "01/03/2024", "0.2", "BF0422.06a20240301.LDR"},
                                     {"2.05", "05/01/2023", "0.1", "BF0412.0520230105.ldr"},
                                     {"2.04", "10/07/2022", "0.3", "BF04c2.0420220710.ldr"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            QCOMPARE(list->topLevelItem(row)->text(column), expected[row][column]);
    // OK without a choice says so and stays open.
    window.OkButton()->click();
    QCOMPARE(dialogs.Texts(), QStringList{"Select one available version to send to PLC."});
    QVERIFY(window.isVisible());
    // Row 1 has the same version, date and silicon as the firmware passed to SetActualFirmware;
    // choosing it again is accepted.
    list->setCurrentItem(list->topLevelItem(1));
    window.OkButton()->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The window answers with the full path, whereas the list shows the bare name. The date
    // likewise comes back as the digits from the name, not in the form shown.
    QCOMPARE(window.SelectedFileName(), folder.filePath(QStringLiteral("BF0412.0520230105.ldr")));
    QCOMPARE(window.SelectedVersion(), QStringLiteral("BF0412.052"));
    QCOMPARE(window.SelectedDate(), QStringLiteral("20230105"));
}

// Supplies main and the application object the window needs. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestFirmware)
#include "tst_firmware.moc"
