#include "comm/interface/CommInterfaceSection.h"
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/Upload.h"
#include "comm/ui/FrmUpload.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TcpProxy.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>

using namespace K7Test;

namespace {

// What an upload told its window.
class TRecordingHost : public IUploadHost {
public:
    void ShowMessage(const QString &message) override { Messages << message; }
    void ShowProgress(qint64 read, qint64 total) override
    {
        Progress << qMakePair(read, total);
        if (OnProgress)
            OnProgress();
    }

    QStringList Messages;
    QList<QPair<qint64, qint64>> Progress;
    std::function<void()> OnProgress;
};

std::unique_ptr<TCommInterface> LocalTcp(int port)
{
    auto tcp = std::make_unique<TCommTcp>();
    tcp->CommPort().HostIP = QStringLiteral("127.0.0.1");
    tcp->CommPort().SetHostPort(port);
    tcp->CommPort().ConnectionTimeout = 2000;
    return tcp;
}

// Puts bytes into the user flash of the controller on that port.
bool WriteUserFlash(int port, quint32 address, const QByteArray &bytes)
{
    const std::unique_ptr<TCommInterface> settings = LocalTcp(port);
    TCommLink link(*settings);
    if (!link.Protocol().Load())
        return false;
    const bool written = link.Protocol().WriteMem(mdUserFlash, U(bytes), address, bytes.size());
    link.Protocol().Unload();
    return written;
}

// Runs an upload to its end (bounded) and collects it.
bool RunUpload(TUpload &upload)
{
    upload.Start();
    const bool ended = WaitFor([&upload] { return !upload.Running(); }, 60000);
    return ended && upload.Collect();
}

// A port of the local machine that nothing listens on just now.
int FreeLocalPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Bytes that differ from their neighbours and from the erased flash.
QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, 0);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 255);
    return bytes;
}

void Put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}

void Put32(QByteArray &bytes, quint32 value)
{
    Put16(bytes, int(value & 0xFFFF));
    Put16(bytes, int(value >> 16));
}

// A whole ZIP archive of `size` bytes (at least 100), as the zip tool
// writes one: a single stored entry "a" whose data are the pattern.
QByteArray WholeArchive(qint64 size)
{
    const QByteArray data = Pattern(size - 100);
    QByteArray zip;
    const auto header = [&zip, &data](quint32 signature, bool central) {
        Put32(zip, signature);
        if (central)
            Put16(zip, 20); // made by
        Put16(zip, 20);     // needed
        Put16(zip, 0);      // flags
        Put16(zip, 0);      // stored
        Put32(zip, 0);      // time and date
        Put32(zip, 0);      // CRC (checked when an entry is read)
        Put32(zip, quint32(data.size()));
        Put32(zip, quint32(data.size()));
        Put16(zip, 1); // name length
        Put16(zip, 0); // extra
        if (central) {
            Put16(zip, 0); // comment
            Put16(zip, 0); // disk
            Put16(zip, 0); // internal attributes
            Put32(zip, 0); // external attributes
            Put32(zip, 0); // local header at 0
        }
        zip.append('a');
    };
    header(0x04034b50, false);
    zip.append(data);
    const quint32 directory = quint32(zip.size());
    header(0x02014b50, true);
    const quint32 directorySize = quint32(zip.size()) - directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 1);
    Put16(zip, 1);
    Put32(zip, directorySize);
    Put32(zip, directory);
    Put16(zip, 0);
    return zip;
}

} // namespace

class TestUpload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void section_data();
    void section();
    void fromTheController_data();
    void fromTheController();
    void notAWholeProject_data();
    void notAWholeProject();
    void cancelLeavesNoFile();
    void fileTableCutShort_data();
    void fileTableCutShort();
    void controllerAbsent();
    void controllerKilledMidway();
    void window();
    void windowAfterAKilledController();
    void cleanup();

private:
    // Starts k7sim on an image whose file table lists `files`.
    bool StartController(const QList<TImageFile> &files);
    // A config.ini of that name whose [comminterface] is the running k7sim.
    QString ConfigForController(const QString &name) const;

    QTemporaryDir FDir;
    std::unique_ptr<TSimulatorProcess> FController;
};

void TestUpload::initTestCase()
{
    QVERIFY(FDir.isValid());
}

// Every k7sim a test started is gone when it ends.
void TestUpload::cleanup()
{
    if (!FController)
        return;
    const qint64 pid = FController->ProcessId();
    FController.reset();
    QVERIFY(pid <= 0 || ProcessGone(pid));
}

bool TestUpload::StartController(const QList<TImageFile> &files)
{
    TTestImage image;
    image.files = files;
    const QString path = FDir.filePath(QStringLiteral("upload.bin"));
    if (!WriteFile(path, image.Bytes()))
        return false;
    FController = std::make_unique<TSimulatorProcess>();
    return FController->Start({QStringLiteral("-f"), path});
}

QString TestUpload::ConfigForController(const QString &name) const
{
    const QString config = FDir.filePath(name);
    const QByteArray text =
        "[comminterface]\ntype=1\nip=127.0.0.1\nport=" + QByteArray::number(FController->Port()) + "\n";
    return WriteFile(config, text) ? config : QString();
}

void TestUpload::section_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("netId");
    QTest::newRow("nothing set: the second port") << ""
                                                  << "Serial  COM2,57600,8,None,1" << 1000 << 1;
    QTest::newRow("baud 6") << "baud=6"
                            << "Serial  COM2,38400,8,None,1" << 1000 << 1;
    QTest::newRow("baud out of range") << "baud=8"
                                       << "Serial  COM2,57600,8,None,1" << 1000 << 1;
    QTest::newRow("a port index beyond the list") << "commport=9"
                                                  << "Serial  COM1,57600,8,None,1" << 1000 << 1;
    QTest::newRow("a port name without a number") << "commport=2"
                                                  << "Serial  COM1,57600,8,None,1" << 1000 << 1;
    QTest::newRow("line settings") << "commport=0\nbaud=0\nparity=1\ndatabits=0\nstopbits=1\nserialTimeout=300\nnetid=7"
                                   << "Serial  COM1,1200,7,Even,2" << 300 << 7;
    QTest::newRow("odd parity, other bits keep theirs") << "parity=2\ndatabits=4\nstopbits=9"
                                                        << "Serial  COM2,57600,8,Odd,1" << 1000 << 1;
    QTest::newRow("TCP by default") << "type=1"
                                    << "TCP/IP  192.168.1.10:9001" << 1000 << 1;
    QTest::newRow("TCP as set") << "type=2\nip=127.0.0.1\nport=9100\ntcpTimeout=250\nnetid=3"
                                << "TCP/IP  127.0.0.1:9100" << 250 << 3;
}

void TestUpload::section()
{
    QFETCH(QString, ini);
    QFETCH(QString, text);
    QFETCH(int, timeout);
    QFETCH(int, netId);
    TIniFile file;
    file.LoadFromText(QStringLiteral("[comminterface]\n") + ini + QLatin1Char('\n'));
    const std::unique_ptr<TCommInterface> settings =
        ReadCommInterfaceSection(file, {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("USB")});
    QCOMPARE(CommInterfaceSectionText(*settings), text);
    QCOMPARE(settings->Protocol().NetId, netId);
    if (settings->GetType() == citTcp)
        QCOMPARE(static_cast<TCommTcp &>(*settings).CommPort().Timeout, timeout);
    else
        QCOMPARE(static_cast<TCommSerial &>(*settings).CommPort().Timeout, timeout);
}

void TestUpload::fromTheController_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<qint64>>("reads");
    QTest::newRow("2,500 bytes in three reads")
        << 0 << 2500 << "Upload completed OK." << QList<qint64>{1024, 2048, 2500};
    QTest::newRow("no project source") << 1 << 2500 << "PLC does not have code information for upload."
                                       << QList<qint64>{};
    QTest::newRow("larger than the user flash") << 0 << 0x400000 << "Comm. failure" << QList<qint64>{};
    QTest::newRow("an empty project source")
        << 0 << 0 << "PLC does not have code information for upload." << QList<qint64>{};
}

void TestUpload::notAWholeProject_data()
{
    // The entry's size, and what lies in flash where it points.
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("flash");
    const QByteArray archive = WholeArchive(2500);
    QByteArray overwritten = archive;
    overwritten.replace(0, 600, QByteArray(600, char(0x5A)));
    QTest::newRow("its start overwritten by a longer image") << 2500 << overwritten;
    QTest::newRow("listed shorter than the archive") << 2400 << archive;
    QTest::newRow("listed longer than the archive") << 2600 << archive + QByteArray(100, char(0xFF));
    QTest::newRow("erased flash") << 2500 << QByteArray(2500, char(0xFF));
}

// A project source that no image since has stored again, read where and
// as long as the file table of the image the controller keeps says, is no
// whole archive: the upload refuses it with what is wrong, and the file
// the user chose stays as it was.
void TestUpload::notAWholeProject()
{
    QFETCH(int, size);
    QFETCH(QByteArray, flash);
    constexpr quint32 at = 0x80000;
    QVERIFY2(StartController({{0, at, quint32(size)}}), FController->Output().constData());
    QVERIFY(WriteUserFlash(FController->Port(), at, flash));
    const QString target = FDir.filePath(QStringLiteral("damaged/") + QTest::currentDataTag() + "/project.qrj");
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(WriteFile(target, "an earlier project"));
    TRecordingHost host;
    TUpload upload(LocalTcp(FController->Port()), target, &host);
    QVERIFY(RunUpload(upload));
    QVERIFY(!upload.Success());
    QCOMPARE(host.Messages.size(), 1);
    QVERIFY2(host.Messages.first().startsWith(
                 QStringLiteral("The project kept in the PLC is damaged or does not belong to the program it keeps (")),
             qPrintable(host.Messages.first()));
    QVERIFY2(host.Messages.first().contains(QStringLiteral("nothing was written")), qPrintable(host.Messages.first()));
    QCOMPARE(ReadFile(target), QByteArray("an earlier project"));
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(target).fileName()});
}

// The project source lies in user flash where the file table says; the
// upload reads it in chunks and writes it whole over the project file the
// user chose, or leaves that file as it was.
void TestUpload::fromTheController()
{
    QFETCH(int, status);
    QFETCH(int, size);
    QFETCH(QString, message);
    QFETCH(QList<qint64>, reads);
    constexpr quint32 at = 0x80000;
    QVERIFY2(StartController({{quint16(status), at, quint32(size)}, {1, 0x90000, 10}}),
             FController->Output().constData());
    // The flash holds bytes where the entry points, also when it lists none.
    const QByteArray source = size >= 100 && size <= 4096 ? WholeArchive(size) : Pattern(qBound(2, size, 4096));
    QVERIFY(WriteUserFlash(FController->Port(), at, source));
    const QString target = FDir.filePath(QStringLiteral("uploads/") + QTest::currentDataTag() + ".qrj");
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    const QByteArray earlier("an earlier project");
    QVERIFY(WriteFile(target, earlier));
    TRecordingHost host;
    TUpload upload(LocalTcp(FController->Port()), target, &host);
    QVERIFY(RunUpload(upload));
    QCOMPARE(host.Messages, QStringList{message});
    QList<qint64> read;
    for (const auto &[done, total] : host.Progress) {
        read << done;
        QCOMPARE(total, qint64(size));
    }
    QCOMPARE(read, reads);
    QCOMPARE(upload.Success(), !reads.isEmpty());
    QCOMPARE(ReadFile(target), reads.isEmpty() ? earlier : source.left(size));
}

// Cancelled after its first chunk, the upload stops without a message and
// leaves no file, not even a temporary one.
void TestUpload::cancelLeavesNoFile()
{
    QVERIFY2(StartController({{0, 0x80000, 0x200000}}), FController->Output().constData());
    const QString folder = FDir.filePath(QStringLiteral("cancelled"));
    QVERIFY(QDir().mkpath(folder));
    TRecordingHost host;
    TUpload upload(LocalTcp(FController->Port()), folder + QStringLiteral("/project.qrj"), &host);
    host.OnProgress = [&upload] { upload.Cancel(); };
    QVERIFY(RunUpload(upload));
    QVERIFY(!upload.Success());
    QVERIFY(host.Messages.isEmpty());
    QVERIFY(!host.Progress.isEmpty());
    QVERIFY(host.Progress.last().first < 0x200000);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void TestUpload::fileTableCutShort_data()
{
    QTest::addColumn<int>("replies");
    QTest::newRow("before the table's address") << 1;
    QTest::newRow("before the count of entries") << 3;
    QTest::newRow("inside the project source's entry") << 5;
}

// A link dropped while the file table is read is a failure of the link,
// said as such: it read as a controller without a project source, and the
// project file the user chose stays as it was.
void TestUpload::fileTableCutShort()
{
    QFETCH(int, replies);
    QVERIFY2(StartController({{0, 0x80000, 2500}}), FController->Output().constData());
    TTcpProxy proxy(QStringLiteral("127.0.0.1"), FController->Port());
    proxy.RepliesBeforeDrop = replies;
    QVERIFY(proxy.Start() > 0);
    const QString target = FDir.filePath(QStringLiteral("cut.qrj"));
    QVERIFY(WriteFile(target, "an earlier project"));
    TRecordingHost host;
    TUpload upload(LocalTcp(proxy.Port()), target, &host);
    QVERIFY(RunUpload(upload));
    QVERIFY(!upload.Success());
    QCOMPARE(proxy.RepliesBeforeDrop.load(), 0);
    QCOMPARE(host.Messages, QStringList{"Comm. failure"});
    QVERIFY(host.Progress.isEmpty());
    QCOMPARE(ReadFile(target), QByteArray("an earlier project"));
}

void TestUpload::controllerAbsent()
{
    TRecordingHost host;
    TUpload upload(LocalTcp(FreeLocalPort()), FDir.filePath(QStringLiteral("absent.qrj")), &host);
    QVERIFY(RunUpload(upload));
    QCOMPARE(host.Messages, QStringList{"Comm. port not available"});
    QVERIFY(!QFileInfo::exists(FDir.filePath(QStringLiteral("absent.qrj"))));
}

// A controller that stops answering mid-way ends the upload with its
// message, and no file.
void TestUpload::controllerKilledMidway()
{
    QVERIFY2(StartController({{0, 0x80000, 0x200000}}), FController->Output().constData());
    const QString target = FDir.filePath(QStringLiteral("killed.qrj"));
    TRecordingHost host;
    TUpload upload(LocalTcp(FController->Port()), target, &host);
    host.OnProgress = [this, &host] {
        if (host.Progress.size() == 1)
            FController->Kill();
    };
    QVERIFY(RunUpload(upload));
    QVERIFY(!upload.Success());
    QCOMPARE(host.Messages, QStringList{"Comm. failure"});
    QVERIFY(!QFileInfo::exists(target));
}

// The window: buttons while idle and uploading, the overwrite question, the
// Escape key as "Cancel", the end with "Open project after upload".
void TestUpload::window()
{
    QVERIFY2(StartController({{0, 0x80000, 3000}}), FController->Output().constData());
    QVERIFY(WriteUserFlash(FController->Port(), 0x80000, WholeArchive(3000)));
    const QString config = ConfigForController(QStringLiteral("config.ini"));
    QVERIFY(!config.isEmpty());
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TFrmUpload window(config, FDir.filePath(QStringLiteral("projects")));
    window.show();
    QCOMPARE(window.SettingsText(), QStringLiteral("TCP/IP  127.0.0.1:") + QString::number(FController->Port()));
    QVERIFY(window.TargetFileName().startsWith(FDir.filePath(QStringLiteral("projects/uploads/upload_"))));
    QVERIFY(window.UploadButton()->isEnabled() && window.CloseButton()->isEnabled());
    QVERIFY(!window.CancelButton()->isEnabled());

    // An existing target is kept when the user says No.
    const QString target = FDir.filePath(QStringLiteral("window/kept.qrj"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(WriteFile(target, "old"));
    window.SetTargetFileName(target);
    dialogs.Answer(TModalResult::mrNo);
    window.UploadButton()->click();
    QCOMPARE(dialogs.Texts(), QStringList{"Selected file already exists. Overwrite?"});
    QVERIFY(window.UploadButton()->isEnabled());

    // Yes: it uploads; the timer collects it and the window ends accepted.
    dialogs.Shown.clear();
    dialogs.Answer(TModalResult::mrYes);
    window.SetOpenAfterUpload(true);
    window.UploadButton()->click();
    QVERIFY(!window.UploadButton()->isEnabled() && !window.CloseButton()->isEnabled());
    QVERIFY(window.CancelButton()->isEnabled());
    QVERIFY(WaitFor([&window] { return !window.isVisible(); }, 30000));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(dialogs.Texts(), (QStringList{"Selected file already exists. Overwrite?", "Upload completed OK."}));
    QCOMPARE(ReadFile(target).size(), 3000);

    // Escape while uploading cancels; the window stays open and idle.
    QVERIFY2(StartController({{0, 0x80000, 0x200000}}), FController->Output().constData());
    QCOMPARE(ConfigForController(QStringLiteral("config.ini")), config);
    TFrmUpload second(config, FDir.filePath(QStringLiteral("projects")));
    second.show();
    const QString big = FDir.filePath(QStringLiteral("window/big.qrj"));
    second.SetTargetFileName(big);
    dialogs.Shown.clear();
    second.UploadButton()->click();
    QVERIFY(WaitFor([&second] { return second.ProgressBar()->value() > 0; }, 30000));
    QTest::keyClick(&second, Qt::Key_Escape);
    QVERIFY(WaitFor([&second] { return second.UploadButton()->isEnabled(); }, 30000));
    QVERIFY(second.isVisible());
    QVERIFY(!second.CancelButton()->isEnabled());
    QVERIFY(!QFileInfo::exists(big));
    QCOMPARE(dialogs.Texts(), QStringList{});
}

// In the window, a controller that dies mid-way is a message box; the
// window goes back to idle and leaves no file.
void TestUpload::windowAfterAKilledController()
{
    QVERIFY2(StartController({{0, 0x80000, 0x200000}}), FController->Output().constData());
    const QString config = ConfigForController(QStringLiteral("killed.ini"));
    QVERIFY(!config.isEmpty());
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TFrmUpload window(config, FDir.filePath(QStringLiteral("projects")));
    window.show();
    const QString target = FDir.filePath(QStringLiteral("killedwindow/project.qrj"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    window.SetTargetFileName(target);
    window.UploadButton()->click();
    QVERIFY(WaitFor([&window] { return window.ProgressBar()->value() > 0; }, 30000));
    FController->Kill();
    QVERIFY(WaitFor([&window] { return window.UploadButton()->isEnabled(); }, 30000));
    QCOMPARE(dialogs.Texts(), QStringList{"Comm. failure"});
    QVERIFY(window.isVisible() && window.CloseButton()->isEnabled() && !window.CancelButton()->isEnabled());
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
