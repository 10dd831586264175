/*
 * Checks the frame codec and the byte-by-byte scanner against fixed byte sequences. A frame is the
 * start byte 5C, net id, command, payload, two checksum bytes and the end byte 5D; on the wire 50
 * begins a two-byte escape for 5C, 5D and 50 itself. The helpers wrap the codec's
 * buffer-and-length calls so that tests compare whole QByteArrays, with a negative length turned
 * into an empty array or the text "fail". The tests share no state, so their order does not
 * matter.
 */
#include "comm/frame/FrameCodec.h"
#include "comm/frame/FrameScanner.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace K7Test;

namespace {

// fromHex skips characters that are not hex digits, so the rows may use spaces to group bytes.
QByteArray Bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray Built(quint8 netId, quint8 command, const QByteArray &payload)
{
    quint8 frame[FrameCodec::BufferSize];
    const int length = FrameCodec::Build(frame, sizeof frame, netId, command, U(payload), int(payload.size()));
    return length < 0 ? QByteArray() : QByteArray(reinterpret_cast<const char *>(frame), length);
}

// A refusal gives the text "fail", which cannot be mistaken for a frame because it does not start
// with 5C. `capacity` must not exceed BufferSize, the real size of `wire`.
QByteArray Escaped(const QByteArray &frame, int capacity = FrameCodec::BufferSize)
{
    quint8 wire[FrameCodec::BufferSize];
    const int length = FrameCodec::Escape(U(frame), int(frame.size()), wire, capacity);
    return length < 0 ? QByteArray("fail") : QByteArray(reinterpret_cast<const char *>(wire), length);
}

QByteArray Decoded(const QByteArray &wire)
{
    quint8 frame[FrameCodec::BufferSize];
    const int length = FrameCodec::Decode(U(wire), int(wire.size()), frame, sizeof frame);
    return length < 0 ? QByteArray("fail") : QByteArray(reinterpret_cast<const char *>(frame), length);
}

// The frames the scanner completes from the stream, in order.
QList<QByteArray> Scanned(const QByteArray &stream, int capacity, bool restart = true)
{
    quint8 buffer[64];
    // The scanner writes into `buffer`, so the capacity is capped at its 64 bytes. A completed
    // frame has to be copied out before the next Push, which may overwrite it.
    TFrameScanner scanner(buffer, qMin(capacity, 64), restart);
    QList<QByteArray> frames;
    for (char c : stream)
        if (scanner.Push(quint8(c)))
            frames << QByteArray(reinterpret_cast<const char *>(buffer), scanner.Length());
    return frames;
}

} // namespace

// Qt Test runs the slots in the order declared. A slot ending in _data only supplies the rows for
// the slot of the same name, so the two names must be changed together.
class TestFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksum_data();
    void checksum();
    void informationRequest();
    void escapes_data();
    void escapes();
    void escapeRoundTripOfEveryByte();
    void decodeRefusesBrokenEscapes_data();
    void decodeRefusesBrokenEscapes();
    void capacities();
    void validity_data();
    void validity();
    void scanner_data();
    void scanner();
};

void TestFrames::checksum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sameAs");

    QByteArray long512(512, 0);
    for (int i = 0; i < long512.size(); ++i)
        long512[i] = char(i * 7 + 3);
    QTest::newRow("check value") << QByteArray("123456789") << 9 << -0x4B37;
    QByteArray everyByte(256, 0);
    for (int i = 0; i < everyByte.size(); ++i)
        everyByte[i] = char(i);
    QTest::newRow("every byte value") << everyByte << 256 << -0xDE6C;
    // Only the low byte of the count matters, and zero there means 256: 300 - 256 = 44, while 512
    // and 256 both cover 256 bytes.
    QTest::newRow("300 covers 44") << long512 << 300 << 44;
    QTest::newRow("512 covers 256") << long512 << 512 << 256;
    QTest::newRow("256 covers 256") << long512 << 256 << 256;
    QTest::newRow("255 covers 255") << long512 << 255 << 255;
}

// A negative `sameAs` is the expected checksum itself.
void TestFrames::checksum()
{
    QFETCH(QByteArray, data);
    QFETCH(int, count);
    QFETCH(int, sameAs);
    const quint16 crc = FrameCodec::Checksum(U(data), count);
    if (sameAs < 0)
        QCOMPARE(crc, quint16(-sameAs));
    else
        QCOMPARE(crc, FrameCodec::Checksum(U(data), sameAs));
    // One byte more must change the result; otherwise a checksum that ignored its data would pass
    // the comparison above.
    if (sameAs > 0 && sameAs < count)
        QVERIFY(crc != FrameCodec::Checksum(U(data), sameAs + 1));
}

void TestFrames::informationRequest()
{
    const QByteArray frame = Built(1, 4, {});
    // The checksum covers net id and command but not the start byte, and is stored high byte
    // first.
    const quint16 crc = FrameCodec::Checksum(U(Bytes("0104")), 2);
    QCOMPARE(frame, Bytes("5c0104") + QByteArray(1, char(crc >> 8)) + QByteArray(1, char(crc)) + Bytes("5d"));
    QVERIFY(FrameCodec::IsValid(U(frame), int(frame.size())));
    QCOMPARE(FrameCodec::StoredChecksum(U(frame), int(frame.size())), crc);
}

void TestFrames::escapes_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("wire");
    // The codes are 50 0C for 5C, 50 0D for 5D and 50 00 for 50. These frames carry no correct
    // checksum, because escaping and decoding do not look at it.
    QTest::newRow("end byte in payload") << Bytes("5c01015d0000005d") << Bytes("5c010150 0d0000005d");
    QTest::newRow("start byte in payload") << Bytes("5c01015c5d") << Bytes("5c01015 00c5d");
    QTest::newRow("escape byte") << Bytes("5c0150505d") << Bytes("5c015000 50005d");
    QTest::newRow("plain bytes") << Bytes("5c0102030405 5d") << Bytes("5c01020304055d");
    QTest::newRow("delimiters only") << Bytes("5c5d") << Bytes("5c5d");
}

void TestFrames::escapes()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, wire);
    QCOMPARE(Escaped(frame), wire);
    QCOMPARE(Decoded(wire), frame);
}

void TestFrames::escapeRoundTripOfEveryByte()
{
    QByteArray payload(256, 0);
    for (int i = 0; i < 256; ++i)
        payload[i] = char(i);
    // Net id 5D and command 50 make the header need escapes as well as the payload.
    const QByteArray frame = Built(0x5D, 0x50, payload);
    const QByteArray wire = Escaped(frame);
    // Without its two delimiters the wire must hold no raw 5C or 5D, or a receiver would see a
    // frame boundary inside the data.
    QCOMPARE(wire.mid(1, wire.size() - 2).count(char(0x5C)), 0);
    QCOMPARE(wire.mid(1, wire.size() - 2).count(char(0x5D)), 0);
    const QByteArray back = Decoded(wire);
    QCOMPARE(back, frame);
    QVERIFY(FrameCodec::IsValid(U(back), int(back.size())));
}

void TestFrames::decodeRefusesBrokenEscapes_data()
{
    QTest::addColumn<QByteArray>("wire");
    // 01 is not one of the codes 00, 0C and 0D. In the next row the end byte follows the escape
    // directly, so its code is absent.
    QTest::newRow("unknown code") << Bytes("5c0150015d");
    QTest::newRow("escape last") << Bytes("5c01505d");
    QTest::newRow("too short") << Bytes("5c");
}

void TestFrames::decodeRefusesBrokenEscapes()
{
    QFETCH(QByteArray, wire);
    QCOMPARE(Decoded(wire), QByteArray("fail"));
}

void TestFrames::capacities()
{
    quint8 small[8];
    // A frame adds six bytes to its payload: 3 + 6 = 9 does not fit in 8, while 2 + 6 = 8 just
    // does.
    QCOMPARE(FrameCodec::Build(small, sizeof small, 1, 1, U(QByteArray(3, 0)), 3), -1);
    QCOMPARE(FrameCodec::Build(small, sizeof small, 1, 1, U(QByteArray(2, 0)), 2), 8);
    // Two escaped bytes need four places on the wire.
    QCOMPARE(Escaped(Bytes("5c50505d"), 5), QByteArray("fail"));
    QCOMPARE(Escaped(Bytes("5c50505d"), 6), Bytes("5c500050005d"));
}

void TestFrames::validity_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("valid");
    const QByteArray good = Built(7, 3, Bytes("00"));
    QByteArray flipped = good;
    // Index 3 is the single payload byte, after start byte, net id and command; the stored
    // checksum stays as it was.
    flipped[3] = char(flipped[3] ^ 0x01);
    QTest::newRow("good") << good << true;
    QTest::newRow("corrupted payload") << flipped << false;
    // The shortest frame has six bytes, so this one fails although both delimiters are in place.
    QTest::newRow("five bytes") << Bytes("5c01025d5d") << false;
    QTest::newRow("no end") << good.left(good.size() - 1) + "x" << false;
}

void TestFrames::validity()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, valid);
    QCOMPARE(FrameCodec::IsValid(U(frame), int(frame.size())), valid);
}

void TestFrames::scanner_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QByteArray>("frames");
    QTest::newRow("second start restarts") << Bytes("5c015c02035d") << 64 << true << Bytes("5c02035d");
    // With restart off, a 5C inside a frame is kept as data instead of discarding what came before
    // it.
    QTest::newRow("one delimiter style") << Bytes("5c015c02035d") << 64 << false << Bytes("5c015c02035d");
    QTest::newRow("noise before") << Bytes("00ff5d11 5c015d") << 64 << true << Bytes("5c015d");
    QTest::newRow("two frames") << Bytes("5c015d 5c025d") << 64 << true << Bytes("5c015d 5c025d");
    QTest::newRow("exactly fills") << Bytes("5c0102035d") << 5 << true << Bytes("5c0102035d");
    // The sixth byte no longer fits, so the frame is dropped and its 5D completes nothing;
    // scanning picks up again at the next 5C.
    QTest::newRow("outgrows, resumes at start") << Bytes("5c010203045d 5c095d") << 5 << true << Bytes("5c095d");
    QTest::newRow("never ends") << Bytes("5c01020304") << 64 << true << QByteArray();
}

void TestFrames::scanner()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, capacity);
    QFETCH(bool, restart);
    QFETCH(QByteArray, frames);
    // The frames are joined before comparing, so a row with two frames expects them back to back.
    QCOMPARE(Scanned(stream, capacity, restart).join(), frames);
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
