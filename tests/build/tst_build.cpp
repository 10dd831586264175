// The whole build of a controller: the files it leaves in `bin`, the tables
// and the image, checked against golden files and walked by python3.
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/driver/FileSystemBuilder.h"
#include "build/driver/InitRecords.h"
#include "build/driver/MotorolaList.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageFiles.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/checksum/Crc32.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"
#include "model/opc/OPC.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/IECParameters.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/IECTypes.h"
#include "support/LadderBuild.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using namespace K7Test;

namespace {

// The path is fixed when the test is compiled, so the golden files are found whatever folder the
// test is started in.
QString Golden(const QString &name)
{
    return QStringLiteral(K7_SOURCE_DIR "/tests/build/golden/") + name;
}

// The golden file's content; with K7_UPDATE_GOLDEN set, the actual content
// is written as the new golden file first.
QByteArray GoldenFile(const QString &name, const QByteArray &actual)
{
    // In an update run the caller then compares the bytes with what was just written, so such a
    // run renews the files and tests nothing about their content.
    if (qEnvironmentVariableIsSet("K7_UPDATE_GOLDEN"))
        WriteFile(Golden(name), actual);
    return ReadFile(Golden(name));
}

// Code words as text, eight to a line.
QByteArray WordListing(const QByteArray &code)
{
    // Words read better than bytes in a golden file, since a changed operand then shows as one
    // changed word. An odd last byte would be left out, because the loop needs two bytes for each
    // word.
    QByteArray text;
    for (int i = 0; i + 1 < code.size(); i += 2) {
        text += QByteArray::number(ReadW16(code, i), 16).rightJustified(4, '0');
        // The break comes after the eighth word of a line, at i = 14, 30 and so on.
        text += (i / 2) % 8 == 7 ? "\n" : " ";
    }
    // A full last line has already ended with a break and a partial one with a blank. Trimming
    // both and adding one break gives the same ending for either length.
    return text.trimmed() + "\n";
}

// A good project built in a temporary folder.
struct TBuiltProject {
    // Nothing is built yet when this is constructed: the test may first change the project and
    // then calls Builder.Build itself. The order of the members counts, since DialogsScope needs
    // Dialogs, Project needs the folder for its file name, and Controller is taken from Project.
    // They are destroyed in reverse, so the folder outlasts the project.
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project = MakeGoodProject(Dir.filePath(QStringLiteral("plant.qrj")));
    TController *Controller = Project->Controllers()[0];
    TBuilder Builder;

    QString Bin(const QString &name) const { return Dir.filePath(QStringLiteral("bin/")) + name; }
    // The build lines as one text, which the checks print when they fail so that the cause can be
    // seen.
    QString Log() const { return Messages.Sink.Build.join(QLatin1Char('\n')); }
};

} // namespace

// Most tests here make a TBuiltProject, change one thing in it, build, and look at the files in
// `bin` or the lines in the message sink. The others call a single part of the build directly,
// such as the outputs, the record writer or an address rule, on values at the edge of what it
// accepts.
class TestBuild : public QObject {
    Q_OBJECT

private slots:
    void wholeBuildWritesTheListedFilesAndTheImage()
    {
        TBuiltProject p;
        // The build has to succeed before the image is saved, because the assembler takes the
        // results from this builder.
        QVERIFY2(p.Builder.Build(p.Controller), qPrintable(p.Log()));
        TImageAssembler(p.Builder).SaveImage();

        const QString c = p.Controller->Name();
        QStringList expected;
        // Four files for each of the two POUs and seven for the controller, 15 in all. The
        // folder's listing must equal this list, so a file too many fails just as a missing one
        // does.
        for (const char *pou : {"Program0", "Sub"})
            for (const char *ending : {".bil", ".bin", ".lnkinfo", ".hea"})
                expected << c + QLatin1Char('.') + QLatin1String(pou) + QLatin1String(ending);
        for (const char *ending : {".programs_fat.bin", ".global_db_user_info.bin", ".hardware.bin", ".dbInit.bin",
                                   ".fst.bin", ".bin", ".image.bin"})
            expected << c + QLatin1String(ending);
        expected.sort();
        QCOMPARE(QDir(p.Dir.filePath(QStringLiteral("bin"))).entryList(QDir::Files, QDir::Name), expected);

        const QByteArray image = ReadFile(p.Bin(c + QStringLiteral(".bin")));
        // The two image files differ by eight bytes at the front: behind them `.image.bin` holds
        // the bytes of `.bin` unchanged.
        QCOMPARE(ReadFile(p.Bin(c + QStringLiteral(".image.bin"))).mid(8), image);
        QCOMPARE(p.Builder.Result().ImageSize(), int(image.size()));
        // A build marks the project as modified, although the test has changed nothing after
        // making it.
        QVERIFY(p.Project->Modified);

        // The golden files are named by POU alone, without the controller. The two text outputs
        // are compared byte for byte, the code through WordListing so that a difference can be
        // read.
        for (const char *pou : {"Program0", "Sub"}) {
            const QString base = c + QLatin1Char('.') + QLatin1String(pou);
            for (const char *ending : {".bil", ".lnkinfo"}) {
                const QByteArray actual = ReadFile(p.Bin(base + QLatin1String(ending)));
                QCOMPARE(actual, GoldenFile(QLatin1String(pou) + QLatin1String(ending), actual));
            }
            const QByteArray words = WordListing(ReadFile(p.Bin(base + QStringLiteral(".bin"))));
            QCOMPARE(words, GoldenFile(QLatin1String(pou) + QStringLiteral(".words"), words));
            // Besides matching its golden file the link information must be well-formed XML; with
            // --noout the tool reports this by its exit code and prints no document.
            QCOMPARE(RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), p.Bin(base + ".lnkinfo")}), 0);
        }

        QByteArray walk;
        // A second, independent reading of the image: the script gets both image files and the
        // Guids of the two POUs. What it prints is caught in `walk` and shown if it ends with
        // anything but 0.
        const int walked =
            RunTool(QStringLiteral("python3"),
                    {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_image.py"), p.Bin(c + QStringLiteral(".bin")),
                     p.Bin(c + QStringLiteral(".image.bin")), LadderPou(*p.Project, QStringLiteral("Program0"))->Guid(),
                     LadderPou(*p.Project, QStringLiteral("Sub"))->Guid()},
                    &walk);
        QVERIFY2(walked == 0, walk.constData());
    }

    // The project archive (kept in the controller) and the OPC tag file
    // are listed from the file region on, each next one at a multiple of
    // 4096; the download reads the same list back.
    // The build's outputs: a file made again replaces its bytes, a file
    // taken back is not written, and each is written once.
    void outputsAreWrittenOnceWithTheirLastBytes()
    {
        QTemporaryDir dir;
        // The folder `bin` does not exist yet, so writing the files has to make it.
        const QString a = dir.filePath(QStringLiteral("bin/a.bin"));
        const QString b = dir.filePath(QStringLiteral("bin/b.bin"));
        TBuildOutputs outputs;
        outputs.Put(a, "first");
        outputs.Put(b, "gone");
        // Replaces the bytes put before under the same name. Each line gets a CR LF of its own,
        // and the accented letter becomes the single byte E9, as the comparison below shows.
        outputs.PutLines(a, {QStringLiteral("x"), QStringLiteral("\u00e9")});
        // Taken back before anything is written, so the file must neither be found in the outputs
        // nor appear on disk.
        outputs.Remove(b);
        QVERIFY(!outputs.Find(b));
        outputs.WriteAll();
        QCOMPARE(ReadFile(a), QByteArray("x\r\n\xe9\r\n"));
        QVERIFY(!QFile::exists(b));
        // Changes the file behind the back of the outputs. If the next WriteAll wrote it a second
        // time, this text would be lost.
        QVERIFY(WriteFile(a, "changed"));
        outputs.WriteAll();
        QCOMPARE(ReadFile(a), QByteArray("changed"));
        // A name that was taken back can be used again, and a Put after a WriteAll is still
        // written by the next one.
        outputs.Put(b, "back");
        outputs.WriteAll();
        QCOMPARE(ReadFile(b), QByteArray("back"));
    }

    // Written as they are made, on this thread or on the writer's own: the
    // folder's old files go first, the disk ends as WriteAll would leave
    // it, and the first file that cannot be written stops the rest and is
    // reported when the outputs are waited for.
    void outputsWrittenAsMade_data()
    {
        QTest::addColumn<bool>("threaded");
        QTest::newRow("on this thread") << false;
        QTest::newRow("on a thread of their own") << true;
    }
    void outputsWrittenAsMade()
    {
        QFETCH(bool, threaded);
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const auto path = [&](const char *name) { return bin + QLatin1Char('/') + QLatin1String(name); };
        // A folder with the name of an output: it cannot be opened as a file, which gives the
        // failure needed further down on any system and for any user.
        QVERIFY(QDir().mkpath(path("blocked.bin")));
        // This old file must be gone afterwards, while the hidden one written next must stay.
        QVERIFY(WriteFile(path("old.bin"), "old"));
        QVERIFY(WriteFile(path(".kept"), "kept"));
        TBuildOutputs outputs;
        // Put before writing as made is switched on, so its bytes are already waiting at the
        // switch and must still reach the disk.
        outputs.Put(path("early.bin"), "early");
        outputs.WriteAsMade(bin, threaded);
        outputs.Put(path("a.bin"), "first");
        outputs.Put(path("b.bin"), "gone");
        outputs.PutLines(path("a.bin"), {QStringLiteral("x"), QStringLiteral("\u00e9")});
        outputs.Remove(path("b.bin"));
        // The same bytes twice, then taken back, then put again with others. The last call must
        // win, also when the earlier ones have already been carried out on the other thread.
        outputs.Put(path("c.bin"), "same");
        outputs.Put(path("c.bin"), "same");
        outputs.Remove(path("c.bin"));
        outputs.Put(path("c.bin"), "back");
        // With a writer thread the files may still be under way here, so the folder can be read
        // only after this wait.
        outputs.WaitWritten();
        QCOMPARE(QDir(bin).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({".kept", "a.bin", "c.bin", "early.bin"}));
        // Everything is on disk already; this must leave the files with the same bytes.
        outputs.WriteAll();
        QCOMPARE(ReadFile(path("a.bin")), QByteArray("x\r\n\xe9\r\n"));
        QCOMPARE(ReadFile(path("c.bin")), QByteArray("back"));
        QCOMPARE(ReadFile(path("early.bin")), QByteArray("early"));

        // Starting again empties the folder once more, so the files of the first part must not
        // show up in the listing below.
        outputs.WriteAsMade(bin, threaded);
        outputs.Put(path("d.bin"), "d");
        outputs.Put(path("blocked.bin"), "refused");
        outputs.Put(path("e.bin"), "after the failure");
        // The failure surfaces here and not at the Put that caused it, in both rows. The listing
        // after it shows that d.bin, put before the failure, was written and e.bin, put after it,
        // was not.
        QVERIFY_THROWS_EXCEPTION(K7Exception, outputs.WriteAll());
        QCOMPARE(QDir(bin).entryList(QDir::Files, QDir::Name), QStringList({"d.bin"}));
        try {
            // The same object can be started again after a failure. The new failure must be
            // reported in its turn, with the file's name in the message.
            outputs.WriteAsMade(bin, threaded);
            outputs.Put(path("blocked.bin"), "refused again");
            outputs.WriteAll();
            QFAIL("a file that cannot be written passed");
        } catch (const K7Exception &e) {
            QCOMPARE(e.Message(), QStringLiteral("Can't write to ") + QDir::toNativeSeparators(path("blocked.bin")));
        }
    }

    // The folder's old files end as if they had all gone before the new
    // ones were made, also where a new file takes an old one's place: the
    // new bytes only, a new file's owner and permissions, a plain file in
    // place of a link, the other names of the old file keeping its bytes.
    void oldFilesEndAsIfRemovedFirst_data()
    {
        // `old` says what lies at a.bin before the run, and `written` is the path the new bytes go
        // to. An empty `written` means that this build makes no such file, so the old one just has
        // to disappear, unless it is read-only.
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("written");
        QTest::newRow("longer") << QStringLiteral("longer") << QStringLiteral("bin/a.bin");
        QTest::newRow("shorter") << QStringLiteral("shorter") << QStringLiteral("bin/a.bin");
        QTest::newRow("other permissions") << QStringLiteral("private") << QStringLiteral("bin/a.bin");
        QTest::newRow("hard link") << QStringLiteral("hard link") << QStringLiteral("bin/a.bin");
        QTest::newRow("symbolic link") << QStringLiteral("symbolic link") << QStringLiteral("bin/a.bin");
        QTest::newRow("written through a linked folder") << QStringLiteral("longer") << QStringLiteral("linked/a.bin");
        QTest::newRow("not written again") << QStringLiteral("longer") << QString();
        QTest::newRow("other permissions, not written again") << QStringLiteral("private") << QString();
        QTest::newRow("hard link, not written again") << QStringLiteral("hard link") << QString();
        QTest::newRow("symbolic link, not written again") << QStringLiteral("symbolic link") << QString();
        QTest::newRow("pipe, not written again") << QStringLiteral("pipe") << QString();
        QTest::newRow("read-only, not written again") << QStringLiteral("read-only") << QString();
    }
    void oldFilesEndAsIfRemovedFirst()
    {
        QFETCH(QString, old);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString a = bin + QStringLiteral("/a.bin"), fresh = bin + QStringLiteral("/fresh.bin");
        // The second name of the old file in the link rows. It lies outside `bin` and must keep
        // its bytes whatever happens to a.bin.
        const QString other = dir.filePath(QStringLiteral("other.bin"));
        QVERIFY(QDir().mkpath(bin));
        // A second way to the same folder: `linked/a.bin` and `bin/a.bin` are one file, though the
        // paths differ as text.
        QVERIFY(QFile::link(bin, dir.filePath(QStringLiteral("linked"))));
        QVERIFY(WriteFile(other, "the other name's bytes"));
        // QFile::link makes symbolic links, so the hard link and the pipe are made with system
        // calls. A pipe is a special case because opening it for writing waits for a reader: it
        // has to be removed without being opened.
        if (old == QLatin1String("hard link"))
            QVERIFY(::link(QFile::encodeName(other).constData(), QFile::encodeName(a).constData()) == 0);
        else if (old == QLatin1String("symbolic link"))
            QVERIFY(QFile::link(other, a));
        else if (old == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(a).constData(), 0666) == 0);
        else
            QVERIFY(WriteFile(a, old == QLatin1String("shorter") ? "x" : "an old file longer than the new"));
        // Permissions that a newly made file would not normally have, so that it shows if they are
        // carried over to the new one.
        if (old == QLatin1String("private"))
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The owner may not write it: the user's, kept.
        if (old == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner));
        // Both passes use the same folder, so the one with a writer thread starts from the files
        // the first one left.
        for (const bool threaded : {false, true}) {
            TBuildOutputs outputs;
            outputs.WriteAsMade(bin, threaded);
            if (!written.isEmpty())
                outputs.Put(dir.filePath(written), "new bytes");
            outputs.Put(fresh, "a new file");
            outputs.WriteAll();
            // Writing into the old file in place would change these bytes too, through either kind
            // of link.
            QCOMPARE(ReadFile(other), QByteArray("the other name's bytes"));
            if (written.isEmpty()) {
                // exists() follows a link to its target, so a link is asked for separately. Of the
                // files that are not written again only the read-only one may remain.
                QCOMPARE(QFileInfo(a).exists() || QFileInfo(a).isSymLink(), old == QLatin1String("read-only"));
                continue;
            }
            // fresh.bin had no predecessor in the first pass, so it shows which owner and
            // permissions a new file gets under the settings of this machine. Comparing with it
            // avoids fixed values that would depend on them.
            const QFileInfo made(a), madeNew(fresh);
            QVERIFY(!made.isSymLink());
            QCOMPARE(ReadFile(a), QByteArray("new bytes"));
            QCOMPARE(made.permissions(), madeNew.permissions());
            QCOMPARE(made.ownerId(), madeNew.ownerId());
            QCOMPARE(made.groupId(), madeNew.groupId());
        }
    }

    // A whole build whose output cannot be written fails and says which.
    void anUnwritableOutputFailsTheBuild()
    {
        TBuiltProject p;
        // A folder takes the place of one of the POU's files, which makes the write fail in the
        // middle of an otherwise good build.
        const QString blocked = p.Bin(p.Controller->Name() + QStringLiteral(".Sub.bil"));
        QVERIFY(QDir().mkpath(blocked));
        QVERIFY(!p.Builder.Build(p.Controller));
        QVERIFY2(p.Messages.Sink.Build.contains(QStringLiteral("[Controller1][ Error ]  Can't write to ") +
                                                QDir::toNativeSeparators(blocked)),
                 qPrintable(p.Log()));
        // The failed write counts like any other error, so the closing line of the build reports
        // errors.
        QVERIFY(p.Messages.Sink.Build.last().endsWith(QStringLiteral("Controller1 has errors")));
    }

    // A disk that takes no more bytes (/dev/full answers every write with
    // "no space left") fails the write and names the file, however the file
    // is written: not only a file that cannot be opened.
    void aFullDiskFailsTheWrite_data()
    {
        // The columns build on each other: `asMade` matters only with `outputs`, and `threaded`
        // only with `asMade`.
        QTest::addColumn<bool>("outputs");
        QTest::addColumn<bool>("asMade");
        QTest::addColumn<bool>("threaded");
        QTest::newRow("one file") << false << false << false;
        QTest::newRow("outputs at the end") << true << false << false;
        QTest::newRow("outputs as made") << true << true << false;
        QTest::newRow("outputs as made on a thread of their own") << true << true << true;
    }
    void aFullDiskFailsTheWrite()
    {
        QFETCH(bool, outputs);
        QFETCH(bool, asMade);
        QFETCH(bool, threaded);
        const QString full = QStringLiteral("/dev/full");
        // The device is not found on every system, and without it the case cannot be produced.
        if (!QFileInfo(full).exists())
            QSKIP("this system has no /dev/full");
        QTemporaryDir dir;
        // So few bytes fit into an ordinary write buffer. Where one is used, the write itself
        // seems to succeed and the refusal comes only when the buffer is flushed, so that step has
        // to be checked as well.
        const QByteArray bytes(100, 'x');
        try {
            if (!outputs) {
                WriteBinFile(full, bytes);
            } else {
                TBuildOutputs made;
                // The folder handed over for emptying is the temporary one; the file to be written
                // lies outside it.
                if (asMade)
                    made.WriteAsMade(dir.path(), threaded);
                made.Put(full, bytes);
                made.WriteAll();
            }
            QFAIL("a full disk took the bytes");
        } catch (const K7Exception &e) {
            // The text is the same for all four ways of writing, and the same as for a file that
            // cannot be opened.
            QCOMPARE(e.Message(), QStringLiteral("Can't write to ") + QDir::toNativeSeparators(full));
        }
    }

    // A writer of many files makes each file's folder, also when the next
    // file lies in another folder than the last, or is named without one;
    // a file written in pieces holds them one after the other, and an
    // older, longer file of that name keeps none of its bytes.
    void writtenFilesMakeTheirFolders()
    {
        QTemporaryDir dir;
        // The later tests find the folder they started in.
        const auto back = qScopeGuard([previous = QDir::currentPath()] { QDir::setCurrent(previous); });
        // The file named without a folder below lands in the current one, so the temporary folder
        // is made current. The guard stands after `dir` and so goes back before that folder is
        // removed.
        QVERIFY(QDir::setCurrent(dir.path()));
        const auto path = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
        QVERIFY(QDir().mkpath(path("bin")));
        QVERIFY(WriteFile(path("bin/a.bin"), "an old file longer than the new"));
        // The same string is passed to four calls in a row. The folder changes from bin to
        // bin/sub, back to bin, and then to none, so a writer that relied on it for a different
        // folder would fail to make bin/sub.
        QString madeFolder;
        WriteBinFile(path("bin/a.bin"), "a", &madeFolder);
        WriteBinFile(path("bin/sub/b.bin"), "b", &madeFolder);
        WriteBinFile(path("bin/c.bin"), "c", &madeFolder);
        WriteBinFile(QStringLiteral("plain.bin"), "plain", &madeFolder);
        // The pieces are written without gaps, and an empty one adds nothing. This call gets no
        // remembered folder and still has to make `other`.
        WriteBinFile(path("other/pieces.bin"), {QByteArrayView("head"), QByteArrayView(""), QByteArrayView("body")});
        // The old content was longer than the one new byte, so this also shows that the file was
        // cut.
        QCOMPARE(ReadFile(path("bin/a.bin")), QByteArray("a"));
        QCOMPARE(ReadFile(path("bin/sub/b.bin")), QByteArray("b"));
        QCOMPARE(ReadFile(path("bin/c.bin")), QByteArray("c"));
        QCOMPARE(ReadFile(path("plain.bin")), QByteArray("plain"));
        QCOMPARE(ReadFile(path("other/pieces.bin")), QByteArray("headbody"));
    }

    void fileSystemTableListsTheKeptFiles()
    {
        TBuiltProject p;
        // Gives the project file a known length. 5001 is more than one step of 4096, so the file
        // takes up two steps and the next one starts at 8192.
        QVERIFY(WriteFile(p.Project->FileName, QByteArray(5001, 'p')));
        p.Controller->SetKeepPrjInDevice(true);
        p.Controller->OPC()->SetExportToDevice(true);
        QVERIFY2(p.Builder.Build(p.Controller), qPrintable(p.Log()));
        const QByteArray table = ReadFile(p.Controller->FSTableFileName());
        // A head of 12 bytes and two entries of 20 bytes: 12 + 2 * 20 = 52. The number of entries
        // stands in the head at byte 8.
        QCOMPARE(table.size(), 52);
        QCOMPARE(int(ReadW16(table, 8)), 2);
        const quint32 region = p.Builder.FMainFAT.FFileSystemAddress;
        QCOMPARE(region % 4096, 0u);
        // Reads four bytes at a place within an entry. Entry 0 starts at byte 12 and entry 1 at
        // byte 32, which are also the places of the two numbers checked directly, 0 for the
        // project and 1 for the tag file.
        const auto entry = [&table](int index, int field) { return ReadW32(table, 12 + 20 * index + field); };
        QCOMPARE(int(ReadW16(table, 12)), 0);
        QCOMPARE(entry(0, 4), region);
        QCOMPARE(entry(0, 8), 5001u);
        QCOMPARE(int(ReadW16(table, 32)), 1);
        // 5001 bytes rounded up to the next multiple of 4096 make 8192, so the second file begins
        // there and not right behind the first.
        QCOMPARE(entry(1, 4), region + 8192);
        // The 6 and 7 characters of the two tags and a CR LF after each: 6 + 7 + 4 = 17.
        QCOMPARE(entry(1, 8), 17u); // the tag file this build made: "<tags>" and "</tags>"
        // Reads the table back from the controller's files. Names and addresses must come out as
        // the build put them in, in the same order.
        const std::vector<TRemoteFileDescriptor> files = TFileSystemBuilder::ReadTable(*p.Controller);
        QCOMPARE(files.size(), size_t(2));
        QCOMPARE(files[0].fileName, p.Project->FileName);
        QCOMPARE(files[1].fileName, p.Controller->OPCFileName());
        QCOMPARE(files[1].dataAddress, region + 8192);
        // The image carries the table.
        TImageAssembler(p.Builder).SaveImage();
        // The table is looked for in the image at the address the main table gives, with the
        // length of the file written before.
        const QByteArray image = ReadFile(p.Bin(p.Controller->Name() + QStringLiteral(".bin")));
        QCOMPARE(image.mid(p.Builder.FMainFAT.FFileSystemTableAddress, 52), table);
    }

    void opcExportFlags_data()
    {
        // Either flag alone makes the build write the tag file, but only the one for the device
        // puts it into the file system table, as `listed` says.
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("toDevice");
        QTest::addColumn<int>("listed");
        QTest::newRow("neither") << false << false << 0;
        QTest::newRow("file only") << true << false << 0;
        QTest::newRow("device only") << false << true << 1;
        QTest::newRow("both") << true << true << 1;
    }
    void opcExportFlags()
    {
        QFETCH(bool, toFile);
        QFETCH(bool, toDevice);
        QFETCH(int, listed);
        TBuiltProject p;
        p.Controller->OPC()->SetExportToFile(toFile);
        p.Controller->OPC()->SetExportToDevice(toDevice);
        // A top-level item is not exported, so its missing variable is no error.
        p.Controller->OPC()->AddItem()->SetVariable(QStringLiteral("NOPE"));
        QVERIFY2(p.Builder.Build(p.Controller), qPrintable(p.Log()));
        const QString tags = p.Controller->OPCFileName();
        QCOMPARE(QFile::exists(tags), toFile || toDevice);
        if (toFile || toDevice)
            QCOMPARE(ReadFile(tags), QByteArray("<tags>\r\n</tags>\r\n"));
        const QByteArray table = ReadFile(p.Controller->FSTableFileName());
        // A table without files still has its head of 12 bytes; each file adds 20.
        QCOMPARE(int(table.size()), 12 + 20 * listed);
        QCOMPARE(int(ReadW16(table, 8)), listed);
    }

    // The tag file declares no encoding, so an OPC server's XML reader
    // takes it for UTF-8: a group name with an accented letter, a
    // character the system code page lacks or a line break reads back as
    // the user typed it. The accented letter made the whole file unreadable.
    void opcTagFileNames_data()
    {
        // The line break row is the demanding one: an XML reader turns a raw line break or tab
        // within an attribute into a blank, so these characters come back only if they are written
        // as character references.
        QTest::addColumn<QString>("group");
        QTest::newRow("accented") << QStringLiteral("Press\u00e3o N\u00ba 1");
        QTest::newRow("beyond the code page") << QStringLiteral("\u03a9 tank \u6c34");
        QTest::newRow("line break and tab") << QStringLiteral("Line\r\n2\tA");
        QTest::newRow("markup") << QStringLiteral("Tank \"A\" <1> & 'B'");
    }
    void opcTagFileNames()
    {
        QFETCH(QString, group);
        TBuiltProject p;
        // The group needs a variable that exists and has an elementary type, or the build would
        // stop with an error instead of writing the tag.
        AddGlobal(*p.Controller, "SPEED", "INT", 0, 0);
        TOPCGroup *added = p.Controller->OPC()->AddGroup();
        added->SetName(group);
        added->Add(QStringLiteral("SPEED"));
        p.Controller->OPC()->SetExportToFile(true);
        QVERIFY2(p.Builder.Build(p.Controller), qPrintable(p.Log()));
        // The reader gets the raw bytes, so it has to settle the encoding itself, as another
        // program would.
        QXmlStreamReader reader(ReadFile(p.Controller->OPCFileName()));
        QStringList ids;
        // atEnd() also becomes true after an error, so a broken file ends the loop, and the check
        // behind it then shows the reader's message.
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("tag"))
                ids << reader.attributes().value(QLatin1String("id")).toString();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // The id is the group's name, a dot and the variable's name, and one item must give
        // exactly one tag.
        QCOMPARE(ids, QStringList{group + QStringLiteral(".SPEED")});
    }

    void opcInvalidItems_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "NOPE"
                                 << "Export OPC Variable Line1.NOPE not foud.";
        QTest::newRow("no data type") << "UNTYPED"
                                      << "Export OPC Variable Line1.UNTYPED has an undefined data type.";
        QTest::newRow("structure") << "POINT"
                                   << "Export OPC Variable Line1.POINT has not an elementary data type.";
    }
    void opcInvalidItems()
    {
        QFETCH(QString, variable);
        QFETCH(QString, message);
        // Takes the added type out of the list of types that the whole program shares, however the
        // test ends. It stands before the project, so it is destroyed after it, when no variable
        // of that type is left. If no type was added, the index is negative and nothing is
        // deleted.
        struct TTypeGuard {
            TIECDataType *Type = nullptr;
            ~TTypeGuard()
            {
                if (const int index = IECDataTypes().IndexOf(Type); index >= 0)
                    IECDataTypes().Delete(index);
            }
        } guard;
        TBuiltProject p;
        guard.Type = IECDataTypes().Add(QStringLiteral("PT"), dtkUserDefined, QStringLiteral("Application"),
                                        scApplication, nullptr, QString(), 0);
        // A structure with one member is enough: it has a data type, but not an elementary one.
        guard.Type->AddMember(QStringLiteral("X"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        guard.Type->RefreshSize();
        AddGlobal(*p.Controller, "POINT", "PT", 0, 0);
        AddGlobal(*p.Controller, "SPEED", "INT", 0, 0);
        TOPCGroup *group = p.Controller->OPC()->AddGroup();
        group->SetName(QStringLiteral("Line1"));
        group->Add(variable);
        // A good item beside the bad one, so that the row called on its own can show that one bad
        // item does not stop the rest from being exported.
        group->Add(QStringLiteral("SPEED"));
        p.Controller->OPC()->SetExportToFile(true);
        // The OPC folder is hidden in the tree: the line says where the item is.
        const QString line = QStringLiteral("[Controller1][ Error ]  ") + message +
                             QStringLiteral(" It is in the OPC export of Controller1, group Line1 (the project tree "
                                            "shows the OPC folder with [debug] viewOPC=1 in config.ini).");
        if (variable == QLatin1String("UNTYPED")) {
            // The build refuses such a global before; the export reports it too.
            AddGlobal(*p.Controller, "UNTYPED", "NO_SUCH_TYPE", 0, 0);
            // The export is called without a build here, so the log has to be switched to the
            // build's lines by hand for the message to arrive in that sink.
            p.Messages.Log.SetLogMode(lmBuild);
            QStringList lines;
            QVERIFY(!p.Controller->OPC()->Build(*p.Controller, lines));
            // The opening line, the tag of SPEED and the closing line. The bad item adds none, and
            // the result is false all the same.
            QCOMPARE(lines.size(), 3);
            QVERIFY2(p.Messages.Sink.Build.contains(line), qPrintable(p.Log()));
            return;
        }
        QVERIFY(!p.Builder.Build(p.Controller));
        QVERIFY2(p.Messages.Sink.Build.contains(line), qPrintable(p.Log()));
        // An export with an error leaves no tag file, not even one with the items that were good.
        QVERIFY(!QFile::exists(p.Controller->OPCFileName()));
        // The programs are still checked, so their errors come in the same
        // build; the stop is said once and no image is made.
        const QStringList &lines = p.Messages.Sink.Build;
        // Counted and not just looked for, since the line must not be repeated for each part of
        // the build that is left out.
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const QString &l) {
                                   return l.endsWith(QStringLiteral(
                                       "The image was not made: the errors above stop the build before the link."));
                               }),
                 1);
        QVERIFY(!QFile::exists(ImageFileName(*p.Controller, TImageFile::Image)));
    }

    void buildLogEndsWithTheSummary()
    {
        TBuiltProject p;
        QVERIFY(p.Builder.Build(p.Controller));
        const QStringList lines = p.Messages.Sink.Build;
        // A POU has a line of its own under its full name, apart from the summary of the
        // controller.
        QVERIFY(lines.contains(QStringLiteral("[Controller1]  Controller1.Program0 compiled OK")));
        QCOMPARE(lines.last(), QStringLiteral("[Controller1]  0 errors, 0 warnings    Controller1 compiled OK"));
    }

    void initializationLogIsWindows1252WithCrLf()
    {
        TBuiltProject p;
        // The setting belongs to the whole program. It is put back before the result is checked,
        // because a failed check leaves the function at once and later tests would then run with
        // it on.
        Settings().debug.saveInitialization = true;
        const bool built = p.Builder.Build(p.Controller);
        Settings().debug.saveInitialization = false;
        QVERIFY(built);
        const QByteArray log = ReadFile(p.Bin(p.Controller->Name() + QStringLiteral(".init.txt")));
        QVERIFY(log.contains("\r\n\r\nProgram Program0\r\n--------------------------------------------\r\n"
                             "Total de variaveis inicializadas: 0\r\n"));
        QVERIFY(log.contains("DataBlock Global\r\n"));
        // With CR LF throughout, an empty line reads `\r\n\r\n`, so two line feeds side by side
        // would mean a line that ended without its CR.
        QVERIFY(!log.contains("\n\n"));
    }

    void failedBuildsWriteNoImage_data()
    {
        // Each fault stops the build in a different part: in the rungs of a POU, in the devices,
        // and in the jumps between rungs.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty rung") << 0 << "[Controller1][ Error ][Line 0003]  Can't have an empty rung";
        QTest::newRow("no power supply") << 1 << "[Controller1][ Error ]  No power supply found.";
        QTest::newRow("unknown jump label") << 2 << "[Controller1][ Error ]  JUMP to SKIP : label not found";
    }
    void failedBuildsWriteNoImage()
    {
        QFETCH(int, fault);
        QFETCH(QString, line);
        TBuiltProject p;
        switch (fault) {
        case 0:
            LadderPou(*p.Project, QStringLiteral("Program0"))->Rungs.Add();
            break;
        case 1:
            // The supply stays in the list of devices but loses its profile, and without one it
            // does not count as a power supply.
            for (int i = 0; i < p.Controller->Devices()->Count(); ++i)
                if (p.Controller->Devices()->GetItem(i)->DeviceClass() == DC_POWER)
                    p.Controller->Devices()->GetItem(i)->Profile = nullptr;
            break;
        case 2:
            // Renames the label on the third rung. The jump to SKIP in the same POU keeps its
            // target name and so leads nowhere.
            LadderPou(*p.Project, QStringLiteral("Sub"))->Rungs.Items(2)->FLabelName = QStringLiteral("OTHER");
            break;
        }
        QVERIFY(!p.Builder.Build(p.Controller));
        QVERIFY2(p.Messages.Sink.Build.contains(line), qPrintable(p.Log()));
        // Whatever stopped the build, no image of this project may be found in `bin`.
        QVERIFY(!QFile::exists(p.Bin(p.Controller->Name() + QStringLiteral(".bin"))));
        QVERIFY(p.Messages.Sink.Build.last().endsWith(QStringLiteral("Controller1 has errors")));
    }

    // Errors in several rungs of several POUs come out of one build, and
    // a pin left unconnected names its block and pin.
    void oneBuildReportsEveryError()
    {
        TBuiltProject p;
        TPOULadder *program = LadderPou(*p.Project, QStringLiteral("Program0"));
        TPOULadder *sub = LadderPou(*p.Project, QStringLiteral("Sub"));
        // The cast is not checked at run time, so the first element of the rung must really be a
        // simple block, as it is in this fixture. The same holds for the one in Sub below.
        static_cast<TLadderSimpleBlock *>(program->Rungs.Items(0)->LadderBlocks.Items(0))->Variable =
            QStringLiteral("NOWHERE");
        // An empty text for PT means a pin with nothing connected; IN and Q are connected so that
        // they are not what is complained about.
        AddInstance(*program, QStringLiteral("TON"), QStringLiteral("Delay"), 1, {{"IN", "%MX24"}, {"PT", ""}},
                    {{"Q", "%MX25"}});
        // Taken after the block's rung was added at the end, so the count is the number of that
        // rung as the messages give it, from 1 on. The expected line pads it to four digits.
        const int ton = program->Rungs.Count();
        static_cast<TLadderSimpleBlock *>(sub->Rungs.Items(1)->LadderBlocks.Items(0))->Variable =
            QStringLiteral("ELSEWHERE");
        QVERIFY(!p.Builder.Build(p.Controller));
        const QStringList errors = p.Messages.Sink.Build.filter(QStringLiteral("[ Error ]"));
        for (const QString &line :
             {QStringLiteral("[Controller1][ Error ][Line 0001]  Identifier NOWHERE is unknown."),
              QStringLiteral("[Controller1][ Error ][Line %1]  Param PT of block TON cannot be null")
                  .arg(ton, 4, 10, QLatin1Char('0')),
              QStringLiteral("[Controller1][ Error ][Line 0002]  Identifier ELSEWHERE is unknown.")})
            QVERIFY2(errors.contains(line), qPrintable(errors.join(QLatin1Char('\n'))));
        // No error line may show question marks where the name of a block or pin belongs.
        QVERIFY2(errors.filter(QStringLiteral("????")).isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    // Every error a build can find comes out of one build, once, with the
    // element and pin it is about: "rung element pin text", the element and
    // pin -1 when the error is about the whole rung or element.
    void eachErrorOnceAtItsPlace_data()
    {
        // In the expected texts rungs count from 1, elements and pins from 0. ENO of the timer is
        // therefore pin 3, after EN, IN and PT. An error that belongs to no POU has `-` and rung
        // 0.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("unknown name on a pin") << 0 << QStringList{"Program0 3 0 0 Identifier Fivve is unknown."};
        QTest::newRow("open ENO, unknown operands in other rungs")
            << 1
            << QStringList{"Program0 1 0 -1 Identifier NOWHERE is unknown.",
                           "Program0 3 0 3 Param ENO of block TON cannot be null",
                           "Sub 2 0 -1 Identifier ELSEWHERE is unknown."};
        QTest::newRow("a rung the first pass refuses, errors after it")
            << 2
            << QStringList{"Program0 3 -1 -1 Rung can't terminate with a contact",
                           "Program0 4 0 -1 Identifier LATER is unknown."};
        QTest::newRow("bad initial values of globals beside a program's error")
            << 3
            << QStringList{"- 0 -1 -1 %MA2:Flag:Boolean variables can have TRUE or FALSE initial values only",
                           "- 0 -1 -1 %MA3:Level:Limits for INT variable: -32768 to 32767",
                           "Sub 2 0 -1 Identifier ELSEWHERE is unknown."};
    }
    void eachErrorOnceAtItsPlace()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, errors);
        TBuiltProject p;
        TPOULadder *program = LadderPou(*p.Project, QStringLiteral("Program0"));
        TPOULadder *sub = LadderPou(*p.Project, QStringLiteral("Sub"));
        // Gives the variable name of a simple element by reference, so that a test can assign to
        // it. Both indexes count from 0: operand(program, 0, 0) causes the error expected at
        // `Program0 1 0`.
        const auto operand = [](TPOULadder *pou, int rung, int element) -> QString & {
            return static_cast<TLadderSimpleBlock *>(pou->Rungs.Items(rung)->LadderBlocks.Items(element))->Variable;
        };
        // Something for the ET output to be connected to, of the type it needs, so that the timer
        // causes no errors besides the ones wanted.
        AddGlobal(*p.Controller, "Elapsed", "TIME", 0, 0);
        switch (fault) {
        case 0:
            // All six pins are connected and only the name on EN is unknown, which gives a single
            // error with pin 0.
            AddInstance(*program, QStringLiteral("TON"), QStringLiteral("Delay"), 1,
                        {{"EN", "Fivve"}, {"IN", "%MX24"}, {"PT", "T#1S"}},
                        {{"ENO", "%MX26"}, {"Q", "%MX25"}, {"ET", "Elapsed"}});
            break;
        case 1:
            operand(program, 0, 0) = QStringLiteral("NOWHERE");
            // ENO is left open while the other pins are in order. The errors in rung 1 and in Sub
            // must not hide this one, nor the other way round.
            AddInstance(*program, QStringLiteral("TON"), QStringLiteral("Delay"), 1,
                        {{"EN", "%MX27"}, {"IN", "%MX24"}, {"PT", "T#1S"}},
                        {{"ENO", ""}, {"Q", "%MX25"}, {"ET", "Elapsed"}});
            operand(sub, 1, 0) = QStringLiteral("ELSEWHERE");
            break;
        case 2: {
            // A rung with a contact and no coil is refused as a whole, hence -1 for element and
            // pin. The rung after it is complete apart from its unknown name, so its error shows
            // that the build went on.
            AddContact(program->Rungs.Add()->LadderBlocks, QStringLiteral("%MX9"));
            TRung *later = program->Rungs.Add();
            TLadderContact *unknown = AddContact(later->LadderBlocks, QStringLiteral("LATER"));
            LinkSeries(unknown, AddCoil(later->LadderBlocks, QStringLiteral("%MX10")));
            break;
        }
        case 3:
            // 5 is no value for a BOOL, and 70000 is above the INT limit of 32767. Both errors
            // belong to the globals and must come together with the one in Sub.
            AddGlobal(*p.Controller, "Flag", "BOOL", 0, 0)->SetInitialValue(QStringLiteral("5"));
            AddGlobal(*p.Controller, "Level", "INT", 0, 0)->SetInitialValue(QStringLiteral("70000"));
            operand(sub, 1, 0) = QStringLiteral("ELSEWHERE");
            break;
        }
        QVERIFY(!p.Builder.Build(p.Controller));
        QStringList found;
        // Goes through the log's entries and not the text lines, since the place of an error is
        // kept there. Entries of another kind, and those that are not errors, are passed over.
        // Nothing is merged, so an error reported twice makes the lists differ.
        for (int i = 0; i < p.Messages.Log.Count(); ++i) {
            const auto *entry = dynamic_cast<const TPouLog *>(p.Messages.Log.Entry(i));
            if (!entry || entry->Severity != esError)
                continue;
            found << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(entry->Pou ? entry->Pou->Name() : QStringLiteral("-"))
                         .arg(entry->LineNumber)
                         .arg(entry->Place.Element)
                         .arg(entry->Place.Pin)
                         .arg(entry->Msg);
        }
        // The order in which the errors come is not part of the test, so both lists are sorted.
        found.sort();
        errors.sort();
        QCOMPARE(found, errors);
    }

    void singleCompileWritesTheSummaryAndTheRungCheckDoesNot()
    {
        TBuiltProject p;
        TPOULadder *sub = LadderPou(*p.Project, QStringLiteral("Sub"));
        // With a POU given only that one is compiled, and the closing summary is still written for
        // the controller.
        QVERIFY(p.Builder.Build(p.Controller, sub));
        QCOMPARE(p.Messages.Sink.Build.last(),
                 QStringLiteral("[Controller1]  0 errors, 0 warnings    Controller1 compiled OK"));
        TBuilder check;
        // With a rung given as well, only this rung is checked. Index 2 is shown as rung 3. The
        // whole list of lines must equal the two expected, so those of the compile before are gone
        // and there is no summary.
        QVERIFY(check.Build(p.Controller, sub, sub->Rungs.Items(2)));
        QCOMPARE(p.Messages.Sink.Build, QStringList({"[Controller1]  Checking Controller1.Sub \\ rung 3...",
                                                     "[Controller1]  Controller1.Sub \\ rung 3 - OK"}));
        // The listing then holds the one rung: its label, the two contacts in parallel as `ld` and
        // `or`, and the coil.
        QCOMPARE(ReadFile(p.Bin(QStringLiteral("Controller1.Sub.bil"))),
                 QByteArray("(* line 0003 *)\r\nLABEL SKIP\r\nld opened_contact %MX6\r\nor opened_contact "
                            "%MX7\r\nout_end coil %MX8\r\nEND_LINE\r\n\r\n"));
    }

    // However many builds a builder served, each single compile lays its
    // POU's data block out from the same address.
    void singleCompilesOfAReusedBuilderPlaceAlike()
    {
        TBuiltProject p;
        TPOULadder *sub = LadderPou(*p.Project, QStringLiteral("Sub"));
        QVERIFY(p.Builder.Build(p.Controller, sub));
        // The address from the first compile is what the later ones are compared with. The whole
        // build in between places all data blocks and so could leave the builder at another
        // address.
        const uint32_t first = p.Builder.Result().Pou(sub).DataBlock().DataBlockAddress();
        QVERIFY(p.Builder.Build(p.Controller));
        QVERIFY(p.Builder.Build(p.Controller, sub));
        QCOMPARE(p.Builder.Result().Pou(sub).DataBlock().DataBlockAddress(), first);
        // Two single compiles in a row must agree as well, without a whole build between them.
        QVERIFY(p.Builder.Build(p.Controller, sub));
        QCOMPARE(p.Builder.Result().Pou(sub).DataBlock().DataBlockAddress(), first);
    }

    void linkerRefusesAnOffsetPastTheCode()
    {
        TBuiltProject p;
        QVERIFY(p.Builder.Build(p.Controller));
        TPOU *sub = LadderPou(*p.Project, QStringLiteral("Sub"));
        TCompiledPou &compiled = p.Builder.Result().Pou(sub);
        // A copy of the code, kept so that both attempts below start from the same bytes and
        // differ in their link entry alone.
        const QByteArray code = compiled.Code();
        // Replaces the link entries with a single call at byte 27, which the linker must refuse.
        // The same call one byte earlier, at 26, must pass, so the limit is met exactly from both
        // sides.
        compiled.SetCode(code, {{TLinkEntry::lkCall, QStringLiteral("Sub"), QString(), 27}});
        QVERIFY_THROWS_EXCEPTION(K7Exception, p.Builder.LinkEditPou(sub->BinCodeFileName(), sub, nullptr));
        compiled.SetCode(code, {{TLinkEntry::lkCall, QStringLiteral("Sub"), QString(), 26}});
        QVERIFY(p.Builder.LinkEditPou(sub->BinCodeFileName(), sub, nullptr));
    }

    void serialPortRecords_data()
    {
        // `parity` is the text as it stands in the device's metadata, `code` the number the table
        // must hold for it.
        QTest::addColumn<QString>("parity");
        QTest::addColumn<int>("code");
        QTest::newRow("even") << "Even" << 2;
        QTest::newRow("odd") << "Odd" << 1;
        QTest::newRow("none") << "None" << 0;
    }
    void serialPortRecords()
    {
        QFETCH(QString, parity);
        QFETCH(int, code);
        TBuiltProject p;
        TDevice *cpu = p.Controller->Devices()->GetFirst(DC_CPU);
        const QString port = cpu->Profile->Comms.front()->Name;
        // The settings are lines of the form `port.protocol.name=value`. The port's name comes
        // from the CPU's profile, so the test does not depend on what it is called.
        cpu->Metadata << port + QStringLiteral(".lnk05.parity=") + parity << port + QStringLiteral(".modbus.baud=9600");
        QVERIFY(p.Builder.Build(p.Controller));
        const QByteArray table = ReadFile(p.Builder.FHardwareFAT.FFileName);
        // The table holds the place of the port records as an address in the image. Taking away
        // the table's own start turns it into a position in the file, 76.
        const int ports = int(ReadW32(table, 8) - p.Builder.FHardwareFAT.FInitialAddress);
        QCOMPARE(ports, 76);
        // The test sets no baud rate for lnk05, so 57600 is what that record gets by itself. The
        // modbus record starts eight bytes later with the 9600 set above.
        QCOMPARE(int(ReadW32(table, ports)), 57600);
        // A plain char may be signed, and 0xFF would then read as -1, so the bytes are made
        // unsigned before they are compared.
        QCOMPARE(int(uint8_t(table[ports + 7])), code);
        QCOMPARE(int(ReadW32(table, ports + 8)), 9600);
        QCOMPARE(int(uint8_t(table[ports + 23])), 0xFF);
    }

    void chipSelectAddresses_data()
    {
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("address"); // -1: refused
        // Each slot is 0x800 apart and the second chassis starts at 0x8000. Chassis 2, slot 15
        // gives 0x8000 + 15 * 0x800 = 0xF800, the last one possible; slot 16, chassis 0 and
        // chassis 3 are refused.
        QTest::newRow("1/0") << 1 << 0 << 0x0000;
        QTest::newRow("1/15") << 1 << 15 << 0x7800;
        QTest::newRow("2/0") << 2 << 0 << 0x8000;
        QTest::newRow("2/15") << 2 << 15 << 0xF800;
        QTest::newRow("slot 16") << 1 << 16 << -1;
        QTest::newRow("chassis 3") << 3 << 0 << -1;
        QTest::newRow("chassis 0") << 0 << 1 << -1;
    }
    void chipSelectAddresses()
    {
        QFETCH(int, chassis);
        QFETCH(int, slot);
        QFETCH(int, address);
        // A refusal is an exception, so the -1 of the table is a mark for the test and not a value
        // the function gives.
        if (address < 0)
            QVERIFY_THROWS_EXCEPTION(K7Exception, THardwareFAT::ChipSelectAddress(chassis, slot));
        else
            QCOMPARE(int(THardwareFAT::ChipSelectAddress(chassis, slot)), address);
    }

    void slaveChipSelect_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("word"); // -1: none
        // Slots count from 1 here and run through both halves: (slot - 1) * 0x800, so slot 17
        // gives 16 * 0x800 = 0x8000. Outside 1 to 32 there is no word.
        QTest::newRow("1") << 1 << 0x0000;
        QTest::newRow("16") << 16 << 0x7800;
        QTest::newRow("17") << 17 << 0x8000;
        QTest::newRow("32") << 32 << 0xF800;
        QTest::newRow("0") << 0 << -1;
        QTest::newRow("33") << 33 << -1;
    }
    void slaveChipSelect()
    {
        QFETCH(int, slot);
        QFETCH(int, word);
        const std::optional<uint16_t> cs = TBuilder::Get8250CS(slot);
        // Unlike ChipSelectAddress this returns an empty optional for a slot out of range. No word
        // can be negative, so -1 can stand for it in the comparison.
        QCOMPARE(cs ? int(*cs) : -1, word);
    }

    void dataMemoryBounds_data()
    {
        QTest::addColumn<uint>("end");
        QTest::addColumn<bool>("fits");
        // The limit is the largest number that fits in 16 bits: an end of 0xFFFF is still
        // accepted, one more is not.
        QTest::newRow("0xFFFF builds") << 0xFFFFu << true;
        QTest::newRow("0x10000 stops") << 0x10000u << false;
    }
    void dataMemoryBounds()
    {
        QFETCH(uint, end);
        QFETCH(bool, fits);
        QCOMPARE(TBuilder::LocalVariablesFit(end), fits);
    }

    void recordSelection_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("local");  // record bytes written in a header
        QTest::addColumn<QString>("global"); // in the global initial values
        // A record reads: address, number of bytes, the bytes, and a filler when the number is
        // odd, words low byte first. A BOOL with neither attribute nor value has a record in a
        // header but none among the globals.
        QTest::newRow("BOOL non retain") << "BOOL" << int(atbNone) << ""
                                         << "0000 0100 ff ff"
                                         << "";
        // TRUE is written as fe. In the header the address counts from the base 0x1000 and so
        // becomes 0000; in the global values the base is 0 and it stays 0x1000, written 0010.
        QTest::newRow("BOOL with value") << "BOOL" << int(atbNone) << "TRUE"
                                         << "0000 0100 fe ff"
                                         << "0010 0100 fe ff";
        // A retained variable without an initial value gets no record in either place, so that
        // loading does not overwrite what it has kept.
        QTest::newRow("retain INT without value") << "INT" << int(atbRetain) << ""
                                                  << ""
                                                  << "";
        // A variable declared as not retained is set to zero in both places, even without an
        // initial value.
        QTest::newRow("non retain INT") << "INT" << int(atbNonRetain) << ""
                                        << "0000 0200 0000"
                                        << "0010 0200 0000";
        QTest::newRow("BYTE pads with FE in headers") << "BYTE" << int(atbNonRetain) << "7"
                                                      << "0000 0100 07 fe"
                                                      << "0010 0100 07 ff";
    }
    void recordSelection()
    {
        QFETCH(QString, declaration);
        QFETCH(int, attribute);
        QFETCH(QString, value);
        QFETCH(QString, local);
        QFETCH(QString, global);
        TIECTypesScope types;
        TIECReferences variables;
        TIECReference *v = Declare(variables, QStringLiteral("V"), declaration, TIECAttribute(attribute));
        v->SetInitialValue(value);
        v->SetIOAddress(0x1000);
        // Splits one record into address, count, data and filler, so that a row can be read. It
        // relies on a single record being written, which holds because each row declares a single
        // variable.
        auto format = [](const QByteArray &bytes) {
            const QString hex = QString::fromLatin1(bytes.toHex());
            if (hex.isEmpty())
                return hex;
            QString text = hex.left(4) + ' ' + hex.mid(4, 4);
            const int n = int(ReadW16(bytes, 2));
            text += ' ' + hex.mid(8, 2 * n);
            // With an odd count one more byte follows to complete the word: for a count of 1 it
            // starts at hex digit 8 + 2 = 10.
            if (n % 2)
                text += ' ' + hex.mid(8 + 2 * n, 2);
            return text;
        };
        // Does what a build does for one scope: selects the variables that need a record, then
        // writes each one relative to the base.
        auto records = [&](TRecordScope scope, uint32_t base) {
            TBinWriter out;
            for (TIECReference *r : SelectInitRecords(variables, scope))
                WriteInitRecord(out, nullptr, r, base, scope);
            return format(out.Data());
        };
        QCOMPARE(records(TRecordScope::Local, 0x1000), local);
        QCOMPARE(records(TRecordScope::Global, 0), global);
    }

    void outputRecordsLeaveTheDeclarations_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("records");
        // An elementary output needs no record. A string or an array takes one, and an array of
        // three strings takes four, one more than it has elements.
        QTest::newRow("INT") << "INT"
                             << "12" << 0;
        QTest::newRow("STRING") << "STRING[5]"
                                << "'ab'" << 1;
        QTest::newRow("INT array") << "ARRAY[1..2] OF INT"
                                   << "" << 1;
        QTest::newRow("STRING array") << "ARRAY[1..3] OF STRING[5]"
                                      << "" << 4;
    }
    void outputRecordsLeaveTheDeclarations()
    {
        QFETCH(QString, declaration);
        QFETCH(QString, value);
        QFETCH(int, records);
        TIECTypesScope types;
        TIECParameters parameters;
        // An input of a type that would need a record as an output. The INT row expects none at
        // all, so inputs are left out of the selection.
        Declare(parameters, QStringLiteral("IN"), QStringLiteral("STRING[5]"));
        auto *out = static_cast<TIECParameter *>(Declare(parameters, QStringLiteral("OUT"), declaration, atbNonRetain));
        out->Direction = dirOut;
        out->SetInitialValue(value);
        // The records must lie at or after this address, which ties them to OUT.
        out->SetIOAddress(0x200);
        const TOutputRecords selected(parameters, TDataBlockLayout());
        QCOMPARE(int(selected.Records().size()), records);
        for (const TIECReference *record : selected.Records()) {
            QCOMPARE(record->Attribute(), atbRetain);
            QVERIFY(record->InitialValue().isEmpty());
            QVERIFY(record->IOAddress() >= 0x200);
        }
        // The user's declaration is as it was.
        QCOMPARE(out->StoredAttribute(), atbNonRetain);
        QCOMPARE(out->InitialValue(), value);
    }

    void bigEndianListEntriesAndSharedDescriptor()
    {
        // The structure type outlives the project's variables.
        struct TTypeGuard {
            TIECDataType *Type = nullptr;
            ~TTypeGuard()
            {
                const int index = IECDataTypes().IndexOf(Type);
                if (index >= 0)
                    IECDataTypes().Delete(index);
            }
        } guard;
        TBuiltProject p;
        // No build runs before the list is made in this test, so the folder is created by hand.
        QDir().mkpath(p.Dir.filePath(QStringLiteral("bin")));
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("PT"), dtkUserDefined, QStringLiteral("Application"),
                                                 scApplication, nullptr, QString(), 0);
        // Two members of different type and size, so that their type numbers and offsets can be
        // told apart in the descriptor.
        point->AddMember(QStringLiteral("X"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        point->AddMember(QStringLiteral("Y"), IECDataTypes().Find(QStringLiteral("DINT")), 0);
        point->RefreshSize();
        guard.Type = point;
        // Four globals: a single INT, an array of INT and two variables of the same structure
        // type. The array and the two structures get an entry each, and the structures must share
        // one descriptor.
        AddBigEndianGlobal(*p.Controller, "Single", "INT", 0, 0);
        TIECReference *words = AddBigEndianGlobal(*p.Controller, "Words", "INT", 1, 0);
        TIECReference *a = AddBigEndianGlobal(*p.Controller, "A", "PT", 0, 0);
        TIECReference *b = AddBigEndianGlobal(*p.Controller, "B", "PT", 0, 0);
        const QByteArray list = BuildMotorolaList(p.Controller);
        const int size = int(list.size());
        QCOMPARE(size, int(list.size()));
        // Head, three entries (the single INT has none), one descriptor.
        QCOMPARE(int(ReadW16(list, 4)), 8 + 3 * 12 - 6);
        // A head of 8 bytes, three entries of 12, then the descriptor with 4 bytes and 4 more for
        // each of its two members: 56 in all.
        QCOMPARE(size, 8 + 3 * 12 + 4 + 2 * 4);
        // Reads word `word` of entry `i`. Word 2 is the address of the first member or element,
        // word 4 the kind of entry, and word 5 the number of elements of an array or the place of
        // a structure's descriptor.
        auto entry = [&](int i, int word) { return int(ReadW16(list, 8 + 12 * i + 2 * word)); };
        QCOMPARE(entry(0, 4), 1); // INT array
        QCOMPARE(entry(0, 5), 2);
        QCOMPARE(entry(0, 2), int(words->GetMember(0)->IOAddress()));
        QCOMPARE(entry(1, 4), 3); // structures, one descriptor
        QCOMPARE(entry(2, 4), 3);
        // 36 is the length of the three entries, so the place is counted from the first entry and
        // not from the start of the list: 8 + 36 = 44, which is `d` below. Both structures giving
        // the same number proves that the descriptor is shared.
        QCOMPARE(entry(1, 5), 3 * 12);
        QCOMPARE(entry(2, 5), 3 * 12);
        QCOMPARE(entry(1, 2), int(a->GetMember(0)->IOAddress()));
        QCOMPARE(entry(2, 2), int(b->GetMember(0)->IOAddress()));
        const int d = 8 + 3 * 12;
        // The descriptor begins with the size of the structure and the number of its members. Then
        // come two words for each member, its type and its distance from the start of the
        // structure.
        QCOMPARE(int(ReadW16(list, d)), int(a->Size()));
        QCOMPARE(int(ReadW16(list, d + 2)), 2);
        QCOMPARE(int(ReadW16(list, d + 4)), 2); // INT
        QCOMPARE(int(ReadW16(list, d + 8)), 5); // DINT
        QCOMPARE(int(ReadW16(list, d + 10)), int(a->GetMember(1)->IOAddress() - a->IOAddress()));
        // The checksum covers head and entries as they were before the
        // structure entries were completed.
        QByteArray covered = list.left(d);
        // Word 5 of the two structure entries, bytes 10 and 11, was still FFFF when the checksum
        // was taken. The array entry is left as it is, since its word 5 holds the number of
        // elements.
        for (int i : {1, 2})
            covered[8 + 12 * i + 10] = covered[8 + 12 * i + 11] = char(0xFF);
        // The first four bytes of the list hold the checksum itself, so it is calculated from byte
        // 4 on.
        QCOMPARE(ReadW32(list, 0), BufferCRC32(covered.constData() + 4, covered.size() - 4));
    }

    void recordAddressOutsideSixteenBitsIsRefused()
    {
        TIECTypesScope types;
        TIECReferences variables;
        TIECReference *v = Declare(variables, QStringLiteral("V"), QStringLiteral("INT"), atbNonRetain);
        // One more than 16 bits can hold. With base 0 the address field would have to take it
        // unchanged, so it must be refused and not cut down to 0000.
        v->SetIOAddress(0x10000);
        TBinWriter out;
        QVERIFY_THROWS_EXCEPTION(K7Exception, WriteInitRecord(out, nullptr, v, 0, TRecordScope::Global));
    }

    void systemBlockCounters()
    {
        TBuildResult result;
        // 63 is the last of the 64 counters. Reading outside the range gives 0, but setting a
        // counter there throws, because the value would otherwise be lost without notice.
        result.SetFBCounter(63, 7);
        QCOMPARE(result.FBCounter(63), 7);
        QCOMPARE(result.FBCounter(64), 0);
        QCOMPARE(result.FBCounter(-1), 0);
        QVERIFY_THROWS_EXCEPTION(K7Exception, result.SetFBCounter(64, 1));
        // A new result starts with its counters at 0, so what was set in the one above is not
        // shared.
        QCOMPARE(TBuildResult().FBCounter(63), 0);
    }
};

QTEST_GUILESS_MAIN(TestBuild)
#include "tst_build.moc"
