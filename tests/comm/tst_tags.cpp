/*
 * Turns hand-written bytes into tag values without any device and compares the resulting text,
 * numbers and frame layouts with expected ones. The usual path is that tags are added to a TTags
 * collection, TSupervisionFrames::Parse groups them into frames, bytes are copied into a frame's
 * receive buffer, and Deliver hands them to the tags, which ToString or ToInt then decode by data
 * type. Parse has to come after the tags are added, and Deliver after the buffer is filled. Other
 * tests look at the bookkeeping alone: reference counts, the grouping rules and the list of tags
 * to write.
 */
#include "comm/supervision/SupervisionFrame.h"
#include "comm/supervision/Tags.h"
#include "model/iec/IECDataType.h"
#include "model/settings/Settings.h"
#include "support/IECTypes.h"

#include <QtTest>

using namespace K7Test;

namespace {

// A delivered tag of that type holding the bytes.
struct TValue {
    TTags Tags;
    // Points into Tags, which has to be declared first because the initialiser of Tag calls
    // Tags.Add.
    TTag *Tag;
    // The tag is as large as the bytes given, so a row can make it too small for its type on
    // purpose. With a single tag, the frame to fill is Item(0).
    TValue(TIECDataType *type, const QByteArray &bytes, TTagViewStyle style)
        : Tag(Tags.Add(0x100, quint16(bytes.size()), mdRAM))
    {
        Tag->DataType = type;
        Tag->ViewStyle = style;
        TSupervisionFrames frames;
        frames.Parse(Tags);
        TSupervisionFrame *frame = frames.Item(0);
        std::copy(bytes.begin(), bytes.end(), frame->ReceiveBuffer());
        frame->Deliver(Tags, true);
    }
};

// Lowest byte first: Le(0xABC, 4) gives BC 0A 00 00. A size above 4 would shift a 32-bit value by
// 32 or more, which C++ leaves undefined.
QByteArray Le(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

// The frames as text: "device:address+size[tag addresses]" each.
QString Frames(const TSupervisionFrames &frames)
{
    QStringList text;
    for (int i = 0; i < frames.Count(); ++i) {
        const TSupervisionFrame *frame = frames.Item(i);
        QStringList tags;
        for (int t = 0; t < frame->TagCount(); ++t)
            tags << QString::number(frame->Tag(t)->Address);
        text << QStringLiteral("%1:%2+%3[%4]").arg(frame->MemDevice).arg(frame->Address).arg(frame->Size).arg(tags.join(QLatin1Char(',')));
    }
    return text.join(QLatin1Char(' '));
}

} // namespace

class TestTags : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueText_data();
    void valueText();
    void forcedByteShown();
    void failedAndUntyped();
    void toInt_data();
    void toInt();
    void registrations();
    void parse_data();
    void parse();
    void deliver_data();
    void deliver();
    void writeList();

private:
    // Kept for the whole run of the test object, so it outlives the tags in each test that point
    // to its types.
    TIECTypesScope FTypes;
};

void TestTags::valueText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    // The lowest bit holds the value inverted: FE has it clear and reads TRUE, FF reads FALSE. BE
    // and BF differ from these in bit 6 (0x40) being clear, which adds the "(f)".
    QTest::newRow("BOOL FE") << "BOOL" << Le(0xFE, 1) << int(tvsDefault) << "TRUE";
    QTest::newRow("BOOL FF") << "BOOL" << Le(0xFF, 1) << int(tvsHexa) << "FALSE";
    QTest::newRow("BOOL BE forced") << "BOOL" << Le(0xBE, 1) << int(tvsDefault) << "TRUE(f)";
    QTest::newRow("BOOL BF forced") << "BOOL" << Le(0xBF, 1) << int(tvsBinary) << "FALSE(f)";
    QTest::newRow("INT -1 decimal") << "INT" << Le(0xFFFF, 2) << int(tvsDecimal) << "-1";
    // A negative INT is widened to 32 bits before it is printed in hexadecimal, so -1 shows eight
    // digits, while 5 is padded to the four digits of its two bytes.
    QTest::newRow("INT -1 hexa") << "INT" << Le(0xFFFF, 2) << int(tvsHexa) << "16#FFFFFFFF";
    QTest::newRow("INT 5 hexa") << "INT" << Le(5, 2) << int(tvsHexa) << "16#0005";
    QTest::newRow("INT 5 binary") << "INT" << Le(5, 2) << int(tvsBinary) << "2#0000_0000_0000_0101";
    QTest::newRow("UINT 65535") << "UINT" << Le(0xFFFF, 2) << int(tvsDefault) << "65535";
    QTest::newRow("WORD default") << "WORD" << Le(0x00FF, 2) << int(tvsDefault) << "16#00FF";
    QTest::newRow("WORD decimal") << "WORD" << Le(0x00FF, 2) << int(tvsDecimal) << "255";
    QTest::newRow("BYTE binary") << "BYTE" << Le(5, 1) << int(tvsBinary) << "2#0000_0101";
    QTest::newRow("BYTE hexa") << "BYTE" << Le(10, 1) << int(tvsHexa) << "16#0A";
    QTest::newRow("DINT -2") << "DINT" << Le(0xFFFFFFFE, 4) << int(tvsDefault) << "-2";
    QTest::newRow("UDINT max") << "UDINT" << Le(0xFFFFFFFF, 4) << int(tvsDecimal) << "4294967295";
    QTest::newRow("DWORD default") << "DWORD" << Le(0xABC, 4) << int(tvsDefault) << "16#00000ABC";
    QTest::newRow("REAL 1.5") << "REAL" << Le(0x3FC00000, 4) << int(tvsHexa) << "1.5";
    QTest::newRow("REAL NaN") << "REAL" << Le(0x7FC00000, 4) << int(tvsDefault) << "NAN";
    QTest::newRow("TIME 0") << "TIME" << Le(0, 4) << int(tvsDefault) << "0ms";
    QTest::newRow("TIME 1m") << "TIME" << Le(60000, 4) << int(tvsDefault) << "1m";
    // 90061001 ms = 86400000 + 3600000 + 60000 + 1000 + 1, one of each unit. Parts that are zero
    // are left out, as in the "1m" row.
    QTest::newRow("TIME all parts") << "TIME" << Le(90061001, 4) << int(tvsDefault) << "1d_1h_1m_1s_1ms";
    // The unit is seconds here, not milliseconds: 3661 = 3600 + 60 + 1. Past 86400 the text stays
    // at 24:00:00.
    QTest::newRow("TOD 3661") << "TIME_OF_DAY" << Le(3661, 4) << int(tvsDefault) << "01:01:01";
    QTest::newRow("TOD 86400") << "TIME_OF_DAY" << Le(86400, 4) << int(tvsDefault) << "24:00:00";
    QTest::newRow("TOD 86401") << "TIME_OF_DAY" << Le(86401, 4) << int(tvsDefault) << "24:00:00";
    // Seconds since 1970/01/01: 365 days lead to 1971/01/01, and 86400 + 3723 is one day plus 1 h
    // 2 min 3 s.
    QTest::newRow("DATE") << "DATE" << Le(86400 * 365, 4) << int(tvsDefault) << "1971/01/01";
    QTest::newRow("DATE_AND_TIME") << "DATE_AND_TIME" << Le(86400 + 3723, 4) << int(tvsDefault)
                                   << "1970/01/02 01:02:03";
    // Two 16-bit words come before the characters. The second is the current length, so 3 of the
    // ten characters show.
    QTest::newRow("STRING") << "STRING" << Le(10, 2) + Le(3, 2) + QByteArray("abcdefghij") << int(tvsDefault)
                            << "abc";
    // The explicit size 5 keeps the bytes after the embedded zero, which would otherwise end the
    // literal. The length word says 5, yet the text ends at the zero.
    QTest::newRow("STRING stops at zero") << "STRING" << Le(10, 2) + Le(5, 2) + QByteArray("ab\0de", 5) + "fghij"
                                          << int(tvsDefault) << "ab";
    QTest::newRow("STRING length 300") << "STRING" << Le(300, 2) + Le(300, 2) + QByteArray(300, 'x')
                                       << int(tvsDefault) << QString(256, QLatin1Char('x'));
    // The length word claims 300 but the tag holds four characters, so the text has to end with
    // the tag's own bytes.
    QTest::newRow("STRING longer than its tag") << "STRING" << Le(10, 2) + Le(300, 2) + QByteArray("abcd")
                                                << int(tvsDefault) << "abcd";
    QTest::newRow("DINT in 2 bytes") << "DINT" << Le(7, 2) << int(tvsDefault) << "????";
}

void TestTags::valueText()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(int, style);
    QFETCH(QString, text);
    const TValue value(FTypes.Type(type.toLatin1().constData()), bytes, TTagViewStyle(style));
    QCOMPARE(value.Tag->ToString(), text);
}

void TestTags::forcedByteShown()
{
    Settings().debug.inspectForcedByte = true;
    const TValue value(FTypes.Type("BOOL"), Le(0xBE, 1), tvsDefault);
    const QString text = value.Tag->ToString();
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the setting on for later tests.
    Settings().debug.inspectForcedByte = false;
    QCOMPARE(text, QStringLiteral("TRUE(f) BE"));
}

void TestTags::failedAndUntyped()
{
    TTags tags;
    TTag *tag = tags.Add(4, 2, mdRAM);
    tag->DataType = FTypes.Type("INT");
    QCOMPARE(tag->ToString(), QStringLiteral("????")); // no read yet
    // The bytes did arrive, but without a type they cannot be decoded: the text is the same as for
    // a failed read and the number is 0, not 5.
    const TValue untyped(nullptr, Le(5, 2), tvsDefault);
    QCOMPARE(untyped.Tag->ToString(), QStringLiteral("????"));
    QCOMPARE(untyped.Tag->ToInt(0), 0);
}

void TestTags::toInt_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::newRow("BOOL TRUE") << "BOOL" << Le(0xFE, 1) << 0 << 1;
    QTest::newRow("BOOL FALSE") << "BOOL" << Le(0xFF, 1) << 0 << 0;
    QTest::newRow("INT sign-extended") << "INT" << Le(0xFFFE, 2) << 0 << -2;
    QTest::newRow("WORD zero-extended") << "WORD" << Le(0xFFFE, 2) << 0 << 0xFFFE;
    // The index counts elements of the data type, not bytes: index 1 reads bytes 2 and 3. Index 2
    // would start at byte 4, past the tag's end, and gives 0.
    QTest::newRow("INT second element") << "INT" << Le(1, 2) + Le(7, 2) << 1 << 7;
    QTest::newRow("INT past the tag") << "INT" << Le(1, 2) + Le(7, 2) << 2 << 0;
    QTest::newRow("TIME") << "TIME" << Le(1234, 4) << 0 << 1234;
    QTest::newRow("REAL") << "REAL" << Le(0x3FC00000, 4) << 0 << 0;
}

void TestTags::toInt()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    QFETCH(int, value);
    const TValue tag(FTypes.Type(type.toLatin1().constData()), bytes, tvsDefault);
    QCOMPARE(tag.Tag->ToInt(index), value);
}

void TestTags::registrations()
{
    TTags tags;
    TTag *first = tags.Add(10, 2, mdRAM);
    // Address and device together identify a tag, so a second Add returns the same object and
    // raises its count, whatever size it asks for.
    TTag *again = tags.Add(10, 4, mdRAM);
    QCOMPARE(again, first);
    QCOMPARE(first->ReferenceCounter(), 2);
    QCOMPARE(int(first->Size), 2); // the first size stays
    QVERIFY(tags.Add(10, 2, mdSimulationIO) != first);
    tags.DecrementReference(first);
    QVERIFY(first->Valid());
    // At a count of zero the tag turns invalid but the object stays, so the pointer may still be
    // read. Parse then skips it and frames the simulation tag alone.
    tags.DecrementReference(first);
    QVERIFY(!first->Valid());
    TSupervisionFrames frames;
    frames.Parse(tags);
    QCOMPARE(Frames(frames), QStringLiteral("5:10+2[10]"));
    // Registering the address again revives the same object instead of creating a new one.
    tags.Add(10, 2, mdRAM);
    QVERIFY(first->Valid());
}

void TestTags::parse_data()
{
    QTest::addColumn<QList<int>>("tags"); // device, address, size triples
    QTest::addColumn<QString>("frames");
    const int ram = mdRAM;
    const int io = mdSimulationIO;
    // The gap runs from the end of one tag to the start of the next: 134 - (100 + 2) = 32 is still
    // joined, 33 is not. The joined frame covers 136 - 100 = 36 bytes.
    QTest::newRow("gap 32") << QList<int>{ram, 100, 2, ram, 134, 2} << "4:100+36[100,134]";
    QTest::newRow("gap 33") << QList<int>{ram, 100, 2, ram, 135, 2} << "4:100+2[100] 4:135+2[135]";
    // A frame accepts another tag while it covers at most 128 bytes, so it may grow beyond that:
    // here to 132.
    QTest::newRow("128 covered takes more") << QList<int>{ram, 0, 128, ram, 130, 2} << "4:0+132[0,130]";
    QTest::newRow("129 covered stops") << QList<int>{ram, 0, 129, ram, 130, 2} << "4:0+129[0] 4:130+2[130]";
    QTest::newRow("devices apart") << QList<int>{io, 0, 2, ram, 2, 2} << "4:2+2[2] 5:0+2[0]";
    QTest::newRow("nested tag") << QList<int>{ram, 0, 20, ram, 4, 2} << "4:0+6[0,4]";
    QTest::newRow("sorted first") << QList<int>{ram, 40, 2, ram, 0, 2} << "4:0+2[0] 4:40+2[40]";
    // 0x9000 is 36864, beyond the signed 16-bit range. It must still sort after 0 and print as a
    // positive address.
    QTest::newRow("far apart") << QList<int>{ram, 0, 2, ram, 0x9000, 2} << "4:0+2[0] 4:36864+2[36864]";
}

void TestTags::parse()
{
    QFETCH(QList<int>, tags);
    QFETCH(QString, frames);
    TTags collection;
    for (int i = 0; i + 2 < tags.size(); i += 3)
        collection.Add(quint16(tags[i + 1]), quint16(tags[i + 2]), TMemoryDevice(tags[i]));
    TSupervisionFrames parsed;
    parsed.Parse(collection);
    QCOMPARE(Frames(parsed), frames);
}

void TestTags::deliver_data()
{
    QTest::addColumn<bool>("readOk");
    QTest::addColumn<int>("received");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("whole read") << true << 8 << "258" << "772";
    QTest::newRow("short read") << true << 5 << "258" << "????";
    QTest::newRow("failed read") << false << 8 << "????" << "????";
}

// Tags at 0 (INT) and 6 (INT) read as one frame of 8 bytes.
void TestTags::deliver()
{
    QFETCH(bool, readOk);
    QFETCH(int, received);
    QFETCH(QString, first);
    QFETCH(QString, second);
    TTags tags;
    TTag *a = tags.Add(0, 2, mdRAM);
    TTag *b = tags.Add(6, 2, mdRAM);
    a->DataType = b->DataType = FTypes.Type("INT");
    TSupervisionFrames frames;
    frames.Parse(tags);
    QCOMPARE(frames.Count(), 1);
    TSupervisionFrame *frame = frames.Item(0);
    const QByteArray bytes = QByteArray::fromHex("0201000000000403");
    std::copy(bytes.begin(), bytes.end(), frame->ReceiveBuffer());
    frame->Deliver(tags, readOk, received);
    QCOMPARE(a->ToString(), first);
    QCOMPARE(b->ToString(), second);
    // A short read does not count as a failed frame; the flag follows readOk alone.
    QCOMPARE(frame->Failed, !readOk);
}

void TestTags::writeList()
{
    TTags tags;
    TTag *tag = tags.Add(0, 2, mdRAM);
    // Each call queues an entry, even for the same tag and for size 0, which makes two.
    tag->SetToWriteSize(0);
    tag->SetToWriteSize(2);
    QCOMPARE(tags.ToWriteCount(), 2);
    // An index past the end is ignored. Removing entry 0 then leaves the other entry for the same
    // tag.
    tags.DeleteToWriteTag(5);
    tags.DeleteToWriteTag(0);
    QCOMPARE(tags.ToWriteCount(), 1);
    QCOMPARE(tags.ToWriteTag(0), tag);
}

// No window system is needed, as nothing here draws or measures fonts.
QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
