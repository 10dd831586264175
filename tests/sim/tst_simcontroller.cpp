// The simulated controller without a process: requests go straight to it as
// decoded frames, so that what a request leaves in its memories is seen at
// once.
#include "SimController.h"
#include "build/image/ImageLayout.h"
#include "comm/frame/FrameCodec.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/protocol/MemoryDevice.h"
#include "comm/protocol/ProtocolCodes.h"

#include <QtTest>

namespace {

QByteArray BigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(value >> (8 * i)));
    return out;
}

} // namespace

class TestSimController : public QObject {
    Q_OBJECT

private slots:
    // The image's checksum verdict is kept while flash is unchanged; every
    // way a peer changes flash makes the next RUN check it again, and reads
    // leave it be.
    void runChecksTheImageAfterEveryFlashChange_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("runs");
        const quint32 image = MemoryMap::UserFlash + ImageLayout::ImageFileHeaderSize;
        QTest::newRow("direct write") << int(cmdWriteDirect)
                                      << BigEndian(image + 10, 4) + BigEndian(1, 2) + QByteArray(1, '\x01') << false;
        QTest::newRow("erased sector") << int(cmdEraseSector)
                                       << BigEndian(MemoryMap::UserFlash, 4) + BigEndian(1, 4) << false;
        // Data memory starts as 0xFF, the image is zeros.
        QTest::newRow("recorded from the buffer")
            << int(cmdRecordFlash) << BigEndian(MemoryMap::SRAM, 4) + BigEndian(image, 4) + BigEndian(4, 4) << false;
        QTest::newRow("flash read") << int(cmdReadFlash) << BigEndian(image, 4) + BigEndian(16, 2) << true;
    }

    void runChecksTheImageAfterEveryFlashChange()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, payload);
        QFETCH(bool, runs);
        TSimController controller(TSimIdentity{}, QString(), [](const QString &) {});
        QVERIFY(controller.LoadImage(QByteArray(ImageLayout::MainTableSize, '\0')));
        QVERIFY(Send(controller, cmdForceRun, QByteArray()));
        QVERIFY(controller.Running());
        QVERIFY(Send(controller, quint8(command), payload));
        QVERIFY(Send(controller, cmdForceRun, QByteArray()));
        QCOMPARE(controller.Running(), runs);
        // Loading the image again makes it sound again.
        QVERIFY(controller.LoadImage(QByteArray(ImageLayout::MainTableSize, '\0')));
        QVERIFY(Send(controller, cmdForceRun, QByteArray()));
        QVERIFY(controller.Running());
    }

private:
    static bool Send(TSimController &controller, quint8 command, const QByteArray &payload)
    {
        quint8 frame[FrameCodec::BufferSize];
        const int length = FrameCodec::Build(frame, sizeof frame, 0, command,
                                             reinterpret_cast<const quint8 *>(payload.constData()), int(payload.size()));
        quint8 replyBytes[FrameCodec::BufferSize];
        TPayloadWriter reply(replyBytes, sizeof replyBytes);
        return length > 0 && controller.Handle(frame, length, reply) == TSimController::oReply;
    }
};

QTEST_GUILESS_MAIN(TestSimController)
#include "tst_simcontroller.moc"
