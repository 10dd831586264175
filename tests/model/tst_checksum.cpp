/*
 * Pins down the results of the checksum routines: the lookup table, the form over a memory buffer
 * and the form over a range of a stream. One set of expected values serves both forms, so they
 * cannot drift apart unnoticed. The stream tests also fix where the result goes and what happens
 * when the range does not fit.
 */
#include "model/checksum/Crc32.h"
#include "platform/K7Exception.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

class TestChecksum : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void values_data();
    void values();
    void tableEntries();
    void streamWritesChecksumInFront();
    void streamWithoutWriteLeavesBytes();
    void streamRangeOutsideRaises();
};

void TestChecksum::values_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("abc") << QByteArray("abc") << quint32(0x537C0635);
    QTest::newRow("a") << QByteArray("a") << quint32(0x2F908379);
    QTest::newRow("digits") << QByteArray("123456789") << quint32(0xC2876673);
    // The running value starts at 0xFFFFFFFF, so byte 0 selects table[255], and 0x00FFFFFF ^
    // 0x5A05DF1A gives 0x5AFA20E5. With no final inversion, empty input returns the start value
    // itself.
    QTest::newRow("one zero") << QByteArray(1, '\0') << quint32(0x5AFA20E5);
    QTest::newRow("four zeros") << QByteArray(4, '\0') << quint32(0xA42BB0BA);
    QTest::newRow("empty") << QByteArray() << quint32(0xFFFFFFFF);
}

void TestChecksum::values()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, expected);
    QCOMPARE(BufferCRC32(bytes.constData(), bytes.size()), expected);
    if (bytes.isEmpty())
        return;
    // The stream form over the same bytes, placed inside a larger stream.
    QByteArray framed = QByteArray("xy") + bytes + QByteArray("z");
    // For "abc" the stream holds "xyabcz", read at offset 2 for 3 bytes; taking in a neighbour
    // would change the result.
    QBuffer stream(&framed);
    QVERIFY(stream.open(QIODevice::ReadWrite));
    QCOMPARE(StreamCRC32(stream, 2, bytes.size(), -1), expected);
}

void TestChecksum::tableEntries()
{
    const TCRC32Table table = BuildCRC32Table();
    QCOMPARE(table[0], 0x00000000u);
    QCOMPARE(table[1], 0xEE0E612Cu);
    QCOMPARE(table[2], 0x076DC419u);
    QCOMPARE(table[3], 0xE963A535u);
    // Seven right shifts bring 128 to 1. The usual eight-step CRC-32 table has 0xEDB88320 here, so
    // a stock table cannot replace this one.
    QCOMPARE(table[128], 0x00000001u);
    QCOMPARE(table[255], 0x5A05DF1Au);
}

void TestChecksum::streamWritesChecksumInFront()
{
    // As the build protects a table: the checksum of everything after the
    // first four bytes goes into those four bytes, least significant first.
    QByteArray table = QByteArray(4, '\x55') + QByteArray("123456789");
    QBuffer stream(&table);
    QVERIFY(stream.open(QIODevice::ReadWrite));
    // The last argument is the stream position for the result; -1 in the other tests means it is
    // not written.
    QCOMPARE(StreamCRC32(stream, 4, table.size() - 4, 0), 0xC2876673u);
    QCOMPARE(table.left(4), QByteArray::fromHex("736687C2"));
    QCOMPARE(table.mid(4), QByteArray("123456789"));
}

void TestChecksum::streamWithoutWriteLeavesBytes()
{
    const QByteArray original("\x01\x02\x03\x04 some table", 15);
    QByteArray bytes = original;
    QBuffer stream(&bytes);
    QVERIFY(stream.open(QIODevice::ReadWrite));
    StreamCRC32(stream, 0, bytes.size(), -1);
    QCOMPARE(bytes, original);
}

void TestChecksum::streamRangeOutsideRaises()
{
    QByteArray bytes("abc");
    QBuffer stream(&bytes);
    QVERIFY(stream.open(QIODevice::ReadWrite));
    // Offset 1 plus length 5 ends at 6, past the three bytes held.
    QVERIFY_THROWS_EXCEPTION(K7Exception, StreamCRC32(stream, 1, 5, -1));
}

QTEST_GUILESS_MAIN(TestChecksum)
#include "tst_checksum.moc"
