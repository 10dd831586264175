/*
 * Runs Qt Test cases against TArchive, which keeps a project's password-protected entries, and
 * against TZipFile, which handles the ZIP format directly. A typical test builds an archive with
 * WriteArchive, changes it, closes it, opens it again and compares names, contents or raw bytes,
 * often with libzip, unzip or Python's zipfile as a second opinion. Changes reach the file on
 * closing, so checks of the file come after CloseArchive or Close. The tests share a temporary
 * folder that init replaces before each run. Password prompts are answered by TScriptedDialogs,
 * whose Shown list records them. Linux, zip, unzip and python3 are needed.
 */
#include "model/archive/Archive.h"
#include "model/archive/FileMask.h"
#include "model/archive/FoldedName.h"
#include "model/archive/FreeAside.h"
#include "model/archive/ZipFile.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "support/DomDocuments.h"
#include "support/TestSupport.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

// The password under which a project counts as unprotected: an archive written with it opens
// without a prompt and leaves SecurityEnabled false. A TArchiveSecurity that was given no password
// holds this value too.
const QString kDefault = QStringLiteral("QTW382HB XN47;");

// Builds a project element holding one name element with the given text. The text is a marker:
// NameIn reads it back, so a test can tell which document an entry holds even after the entry was
// renamed.
QDomDocument Document(const QString &name)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("project"));
    QDomElement element = document.createElement(QStringLiteral("name"));
    element.appendChild(document.createTextNode(name));
    root.appendChild(element);
    document.appendChild(root);
    return document;
}

// Gives the marker text that Document put in. Input that does not parse, including the null array
// Run gives on failure, yields a text that no test uses as a name, so the comparison fails and
// shows the cause.
QString NameIn(const QByteArray &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return QStringLiteral("<not xml>");
    return document.documentElement().firstChildElement(QStringLiteral("name")).text();
}

// Lists the names through the FindFirst and FindNext pair and sorts them, so that expected lists
// do not depend on the order of entries in the archive. The sort minds letter case:
// PLC1.types.New.xml comes before Project.XML, and both come before project.xml.
QStringList Entries(TArchive &archive)
{
    QStringList names;
    QString name;
    for (bool found = archive.FindFirst(name); found; found = archive.FindNext(name))
        names << name;
    names.sort();
    return names;
}

// Runs a tool; its standard output, or a null array when it failed.
QByteArray Run(const QString &program, const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A program that cannot be started or runs past 60 seconds makes waitForFinished return false,
    // so it ends here like a crash or a non-zero exit code. The tool's error output goes to the
    // test log, as the caller sees only the null array.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return QByteArray();
    }
    QByteArray output = process.readAllStandardOutput();
    // A quiet tool such as zip -q succeeds with no output, which may come as a null array. It is
    // turned into an empty one that is not null, so that isNull means failure and nothing else.
    return output.isNull() ? QByteArray("") : output;
}

void OpenOn(TArchive &archive, const QString &file)
{
    archive.SetFileName(file);
    archive.OpenArchive();
}

// Writes one archive of entries with TArchive, each under its password.
// Whether the one check byte of each entry's encryption header turns away
// every password of `others` but the entry's own. With random headers one
// wrong password in 256 passes it, and the entry then reads as damaged.
bool CheckBytesRefuseOthers(const QString &path, const QList<std::pair<QString, QString>> &entriesAndPasswords,
                            const QStringList &others)
{
    // ReadEntry of TZipFile takes one password and returns the outcome, which is what this check
    // needs; TArchive would go on to other passwords or to a prompt.
    TZipFile zip;
    zip.Open(path);
    for (const auto &[entry, password] : entriesAndPasswords)
        for (const QString &other : others) {
            QByteArray data;
            // Entries without a password have no encryption header and are skipped, as is the
            // entry's own password. Any result but WrongPassword, so BadData as well, means that
            // the check byte let this password through.
            if (!password.isEmpty() && other != password &&
                zip.ReadEntry(zip.Locate(entry), ToCp1252(other), data) != TZipFile::TRead::WrongPassword) {
                zip.Discard();
                return false;
            }
        }
    zip.Discard();
    return true;
}

// Written again until no wrong password the tests try slips past a check
// byte, so that what a test sees never depends on the random headers.
void WriteArchive(const QString &path, const QList<std::pair<QString, QString>> &entriesAndPasswords)
{
    // The passwords checked against the entries: these three and those of the entries themselves,
    // since one entry's password may be tried on another entry.
    QStringList tried{kDefault, QStringLiteral("guess"), QStringLiteral("wrong")};
    for (const auto &pair : entriesAndPasswords)
        tried << pair.second;
    // A second round is seldom needed. With two entries under different passwords there are six
    // wrong pairs, each passing with a chance of 1 in 256, so about 2 files in 100 are written
    // again. The limit ends the loop should the check keep failing for another reason.
    for (int attempt = 0; attempt < 64; ++attempt) {
        TArchive archive;
        archive.SetFileName(path);
        // Creating replaces the file of the previous round, and the entries get new random headers
        // with it.
        archive.CreateArchive();
        for (const auto &[entry, password] : entriesAndPasswords) {
            // The password applies to entries saved after this call, so it is set before each
            // SaveXml; an empty one stores the entry unencrypted. The entry's name also serves as
            // the document's text, which later shows where renamed content came from.
            archive.SetPassword(password);
            archive.SaveXml(IndentedText(Document(entry)), entry);
        }
        // The file is complete only after closing, and the archive holds its lock until then, so
        // the check has to come after this line.
        archive.CloseArchive();
        if (CheckBytesRefuseOthers(path, entriesAndPasswords, tried))
            return;
    }
    QFAIL("no encryption headers that turn the wrong passwords away");
}

// Flips bytes of an entry's data, past the encryption header, in the bytes
// of an archive: the entry stays decryptable but its data are broken.
void DamageEntryData(QByteArray &bytes, const QByteArray &entryName)
{
    // The first occurrence of the name is the one in the local header, which lies before the
    // directory at the end of the file. The name must be in the archive, as the offsets below are
    // computed from this position without a test.
    const qsizetype name = bytes.indexOf(entryName);
    // A local header has 30 fixed bytes before the name. Its bytes 28 and 29 hold the length of
    // the extra field, low byte first.
    const qsizetype header = name - 30;
    const int extra = quint8(bytes[header + 28]) | quint8(bytes[header + 29]) << 8;
    // Skips the name, the extra field, the 12 bytes of the encryption header and 4 bytes of data.
    // For project.xml as first entry without an extra field this is 30 + 11 + 0 + 12 + 4 = 57, so
    // bytes 57 to 64 are changed.
    const qsizetype data = name + entryName.size() + extra + 12 + 4;
    for (qsizetype i = data; i < data + 8; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
}

// The entry's stored form, found by its local header in the archive's
// bytes: CRC, sizes and the data as stored (encryption header included).
// An entry written again differs, as its encryption header is drawn anew.
QByteArray StoredEntry(const QByteArray &bytes, const QByteArray &entryName)
{
    // A name that is not found gives -1 - 30 = -31, which the next test turns into a null result.
    // The signature test also refuses a position that is not a local header.
    const qsizetype header = bytes.indexOf(entryName) - 30;
    if (header < 0 || !bytes.mid(header).startsWith("PK\x03\x04"))
        return QByteArray();
    // Reads two bytes, low byte first, as ZIP stores its numbers. The result is widened before the
    // shift by 16 below, so that large sizes stay positive.
    const auto u16 = [&](qsizetype at) { return qsizetype(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    // The compressed size fills bytes 18 to 21 of the header, read as two halves.
    const qsizetype compressed = u16(header + 18) | u16(header + 20) << 16;
    // Joins the 12 bytes from offset 14 (CRC, compressed and expanded size) with the data, which
    // begin after the 30 fixed bytes, the name and the extra field. Name, time and flags are left
    // out of the comparison.
    return bytes.mid(header + 14, 12) + bytes.mid(header + 30 + u16(header + 26) + u16(header + 28), compressed);
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// whose name ends in _data fills the rows for the test of the same name; the two are matched by
// name, so they need not stand together.
class TestArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // one test do not see each other's files.
    void init();

    void masks_data();
    void masks();
    void namesFoldAsQtFolds_data();
    void namesFoldAsQtFolds();

    void standardToolsReadWhatTArchiveWrites();
    void passwordHandedOverInWindows1252();
    void opensZipToolArchives_data();
    void opensZipToolArchives();

    void openSecurity_data();
    void openSecurity();
    void openSecurityRejectsPasswordPassingCheckByte();
    void promptIsTranslated();
    void openSecurityOnDamagedProject();
    void damagedFileRaises();
    void damagedEntryUnderRightPasswordIsDamage_data();
    void damagedEntryUnderRightPasswordIsDamage();
    void unknownEncryptionRaises();

    void entryTriesProjectThenDefaultPassword();
    void protectedProjectGivesUpOnForeignPassword();
    void unprotectedProjectAsksUntilEntryOpens();
    void cancelFailsOnlyThatOperation();

    void renameControllerLeavesLongerNamesAlone();
    void deleteController();
    void fileExistsWithMasks();
    void lookupsFollowEveryChangeOfNames();
    void entryCountLeavesDeletedSlotsOut();
    void expandedSizeAddsUpTheEntriesKept();
    void writesReplaceAndStayFlat();
    void renameFileReplacesTarget();
    void loadingMissingEntryRaises();
    void extractFile();
    void extractNeverLeavesFolder();
    void emptyArchiveStillWritten();
    void emptyEntryLeavesNothingAllocated();
    void storedAsTheArchiveLibraryDeflates_data();
    void readAheadLeavesFailuresToTheReader_data();
    void readAheadLeavesFailuresToTheReader();
    void readAheadReadsTheArchiveAsOpened_data();
    void readAheadReadsTheArchiveAsOpened();
    void readAheadLeavesMisplacedEntriesToTheReader_data();
    void readAheadLeavesMisplacedEntriesToTheReader();
    void storedAsTheArchiveLibraryDeflates();
    void writtenEntriesReadBackBeforeClose_data();
    void writtenEntriesReadBackBeforeClose();
    void rewrittenEntryTakesItsLastPassword_data();
    void rewrittenEntryTakesItsLastPassword();
    void openedFromBytes();
    void exclusiveWhileOpen();
    void abandonedLockTakenOver_data();
    void abandonedLockTakenOver();

    void saveOverCarriesUnchangedEntries_data();
    void saveOverCarriesUnchangedEntries();
    void saveOverOtherToolsArchives_data();
    void saveOverOtherToolsArchives();
    void sameDocumentLeavesTheEntry_data();
    void sameDocumentLeavesTheEntry();
    void openFailureNamesTheReason();
    void deletingEveryEntryLeavesAnEmptyArchive();
    void failedSaveKeepsPreviousFile_data();
    void failedSaveKeepsPreviousFile();
    void failedCreationKeepsPreviousFile_data();
    void failedCreationKeepsPreviousFile();
    void droppedFilesFreedAside();

private:
    // The folder of the current run. Assigning a new one in init destroys the old object, and
    // QTemporaryDir removes its folder with the content.
    std::unique_ptr<QTemporaryDir> FDir;
    // Joins the name to the temporary folder's path without creating anything; names with a
    // subfolder need a QDir::mkpath first.
    QString Path(const QString &name) const { return FDir->filePath(name); }
};

void TestArchive::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestArchive::masks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star extension") << "PLC1.Main.py"
                                    << "*.py" << true;
    QTest::newRow("case ignored") << "PLC1.Main.PY"
                                  << "*.py" << true;
    // The mask has to cover the name to its end, so a name that goes on after .py does not match.
    QTest::newRow("other extension") << "PLC1.Main.pyc"
                                     << "*.py" << false;
    QTest::newRow("controller prefix") << "A.app.xml"
                                       << "A.*" << true;
    // The dot after the controller's name is what keeps controller A from taking in the entries of
    // controller AB, on which renaming and deleting controllers rely.
    QTest::newRow("longer controller") << "AB.app.xml"
                                       << "A.*" << false;
    QTest::newRow("question one char") << "PLC1.app.xml"
                                       << "PLC?.app.xml" << true;
    // A question mark stands for exactly one character and does not match an empty place.
    QTest::newRow("question not empty") << "PLC.app.xml"
                                        << "PLC?.app.xml" << false;
    // Brackets stand for themselves and do not form a set of characters. As a set, [P] would match
    // the single letter P and this row would be true.
    QTest::newRow("bracket is plain") << "P.app.xml"
                                      << "[P].app.xml" << false;
    QTest::newRow("bracket literal") << "[P].app.xml"
                                     << "[P].app.xml" << true;
    QTest::newRow("all with dot") << "project.xml"
                                  << "*.*" << true;
    // The mask *.* takes in names without a dot as well, by the old DOS convention, although read
    // literally it asks for one.
    QTest::newRow("all without dot") << "README"
                                     << "*.*" << true;
    // The first star has to give way twice here: after taking a, the mask's .c meets .b and fails,
    // so the star grows to a.b; then .c fits, the second star stays empty and .xml ends the name.
    QTest::newRow("star backtracks") << "a.b.c.xml"
                                     << "*.c*.xml" << true;
    QTest::newRow("exact") << "project.xml"
                           << "project.xml" << true;
    QTest::newRow("no partial") << "project.xml.bak"
                                << "project.xml" << false;
}

void TestArchive::masks()
{
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, matches);
    QCOMPARE(MatchesFileMask(name, mask), matches);
}

void TestArchive::namesFoldAsQtFolds_data()
{
    QTest::addColumn<QString>("name");
    QString ascii;
    // Collects the 127 characters from 1 to 127 in one name, so that each letter and each
    // neighbour of the letter ranges is folded once.
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    QTest::newRow("empty") << QString();
    QTest::newRow("no capital") << QStringLiteral("plc1.app.xml");
    // The first capital comes after a run of small letters, which catches a folding that looks at
    // the start alone to decide whether there is anything to do.
    QTest::newRow("capitals after the start") << QStringLiteral("plc1.Program0.Rungs.XML");
    QTest::newRow("every ASCII character") << ascii;
    QTest::newRow("accented capital") << QStringLiteral("PLC1.\u00C9tat.xml");
    QTest::newRow("sharp s") << QStringLiteral("Stra\u00DFe.xml");
    // The Kelvin sign lies outside ASCII but folds to the plain letter k, so folding ASCII
    // capitals alone would not give Qt's result.
    QTest::newRow("Kelvin sign") << QStringLiteral("\u212A.xml");
    QTest::newRow("Greek capitals") << QStringLiteral("\u03A3\u0391\u03A3");
    // The one character outside ASCII stands last, after capitals that a shortcut for ASCII may
    // already have handled; the whole name must still come out as Qt folds it.
    QTest::newRow("non-ASCII last") << QStringLiteral("PLC1.APP\u00C9");
}

void TestArchive::namesFoldAsQtFolds()
{
    QFETCH(QString, name);
    // The expected value is computed by Qt at run time. FoldedName has to agree with it exactly,
    // not merely fold names consistently.
    QCOMPARE(FoldedName(name), name.toCaseFolded());
}

void TestArchive::standardToolsReadWhatTArchiveWrites()
{
    QDir().mkpath(Path(QStringLiteral("sim")));
    // The text has 24 characters, so 50 copies make 1200 bytes, the length the Python report must
    // show for this entry at the end.
    const QByteArray memory = QByteArray("memory of the simulator ").repeated(50);
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("sim/PLC1.sram")), memory));

    const QString file = Path(QStringLiteral("demo.qrj"));
    // No password is set on this archive, so its entries must be encrypted under the default one;
    // unzip and Python are given kDefault below.
    TArchive archive;
    archive.SetFileName(file);
    archive.CreateArchive();
    // The folder in the entry's name is dropped: the listing must show project.xml alone. The same
    // holds for the path of the file added below.
    archive.SaveXml(IndentedText(Document(QStringLiteral("Demo"))), QStringLiteral("folder/project.xml"));
    archive.SaveString(QStringLiteral("PLC1.Main.py"), QStringLiteral("print('olá')\n"));
    archive.AddFile(Path(QStringLiteral("sim/PLC1.sram")));
    QVERIFY(archive.Modified());
    archive.CloseArchive();

    const QByteArray listing = Run(QStringLiteral("unzip"), {QStringLiteral("-l"), file});
    QVERIFY(!listing.isNull());
    // unzip -l ends its lines with the name after three spaces. Matching the spaces and the line
    // end with the name rules out an entry stored with a folder before it.
    for (const char *name : {"project.xml", "PLC1.Main.py", "PLC1.sram"})
        QVERIFY2(listing.contains(QByteArray("   ") + name + "\n"), listing.constData());
    QVERIFY(!listing.contains("folder/"));
    QVERIFY(!listing.contains("sim/"));

    // Without the password unzip gets nothing out; with it, everything.
    QVERIFY(Run(QStringLiteral("unzip"), {QStringLiteral("-P"), QStringLiteral("wrong"), QStringLiteral("-o"), file,
                                          QStringLiteral("-d"), Path(QStringLiteral("bad"))})
                .isNull());
    QVERIFY(!Run(QStringLiteral("unzip"), {QStringLiteral("-P"), kDefault, QStringLiteral("-o"), file,
                                           QStringLiteral("-d"), Path(QStringLiteral("out"))})
                 .isNull());
    QCOMPARE(NameIn(K7Test::ReadFile(Path(QStringLiteral("out/project.xml")))), QStringLiteral("Demo"));
    // SaveString stores text in Windows-1252, so the á is one byte in the extracted file and the
    // comparison is made in that encoding.
    QCOMPARE(K7Test::ReadFile(Path(QStringLiteral("out/PLC1.Main.py"))), ToCp1252(QStringLiteral("print('olá')\n")));
    QCOMPARE(K7Test::ReadFile(Path(QStringLiteral("out/PLC1.sram"))), memory);

    // Python's zipfile: every entry encrypted, deflated at the fastest level
    // (general purpose bits 1-2 = "fast"), readable with the password.
    const QString script =
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "for i in z.infolist():\n"
                       "    data = z.read(i.filename, pwd=sys.argv[2].encode('cp1252'))\n"
                       "    print(i.filename, i.flag_bits & 1, i.compress_type, i.flag_bits & 6, len(data))\n");
    // The script prints for each entry its name, the encryption bit, the compression method, bits
    // 1 and 2 of the flags and the expanded length. Reading the data also makes zipfile check the
    // CRC.
    const QByteArray report = Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, kDefault});
    QVERIFY(!report.isNull());
    QCOMPARE(report.count('\n'), 3);
    // The final line break is trimmed first, as splitting would otherwise give an empty last line.
    // The three fields after the name must be 1 (encrypted), 8 (deflated) and 4 (the fast level).
    for (const QByteArray &line : report.trimmed().split('\n'))
        QVERIFY2(line.split(' ').mid(1, 3) == (QList<QByteArray>{"1", "8", "4"}), line.constData());
    QVERIFY(report.contains(QByteArray("PLC1.sram 1 8 4 ") + QByteArray::number(memory.size())));
}

void TestArchive::passwordHandedOverInWindows1252()
{
    // Both last characters differ between the encodings: in Windows-1252 the password has 7 bytes,
    // in UTF-8 it would have 10. A password handed over in the wrong encoding therefore fails to
    // open the entry.
    const QString password = QStringLiteral("Senha€ç");
    const QString file = Path(QStringLiteral("p.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), password}});
    const QString script =
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "sys.stdout.buffer.write(z.read('project.xml', pwd=sys.argv[2].encode('cp1252')))\n");
    QCOMPARE(NameIn(Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, password})),
             QStringLiteral("project.xml"));

    TArchiveSecurity security;
    // The password is known beforehand, so OpenSecurity has to succeed with it at once; no answer
    // to a prompt is prepared. As it is not the default one, the project then counts as protected.
    security.Password = password;
    TArchive archive(&security);
    OpenOn(archive, file);
    QVERIFY(archive.OpenSecurity());
    QVERIFY(security.SecurityEnabled);
}

void TestArchive::opensZipToolArchives_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("default password") << kDefault;
    QTest::newRow("user password") << QStringLiteral("s3cret");
}

void TestArchive::opensZipToolArchives()
{
    QFETCH(QString, password);
    QDomDocument project = Document(QStringLiteral("FromZip"));
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("project.xml")), project.toByteArray()));
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("PLC1.app.xml")), Document(QStringLiteral("App")).toByteArray()));
    const QString file = Path(QStringLiteral("tool.qrj"));
    // zip runs inside the temporary folder, so the entries get their bare names, without a path.
    QVERIFY(!Run(QStringLiteral("zip"),
                 {QStringLiteral("-q"), QStringLiteral("-P"), password, file, QStringLiteral("project.xml"),
                  QStringLiteral("PLC1.app.xml")},
                 FDir->path())
                 .isNull());

    const bool protectedProject = password != kDefault;
    TScriptedDialogs dialogs;
    // An answer is prepared only for the row that must ask. The default password has to open the
    // archive without a prompt, as the count of 0 below confirms.
    if (protectedProject)
        dialogs.AnswerPassword(password);
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    TArchive archive(&security);
    OpenOn(archive, file);
    QVERIFY(archive.OpenSecurity());
    QCOMPARE(int(dialogs.Shown.size()), protectedProject ? 1 : 0);
    QCOMPARE(security.SecurityEnabled, protectedProject);
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("FromZip"));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.app.xml"))), QStringLiteral("App"));
    // Still the same count after loading both entries: the password accepted by OpenSecurity
    // serves the later entries, and the user is not asked again.
    QCOMPARE(int(dialogs.Shown.size()), protectedProject ? 1 : 0);
    archive.CloseArchive();
}

void TestArchive::openSecurity_data()
{
    QTest::addColumn<QString>("savedWith");
    QTest::addColumn<QStringList>("typed"); // "" in the list stands for Cancel
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("securityEnabled");
    // An archive under the default password opens with no prompt and does not switch the
    // protection on.
    QTest::newRow("no user password") << kDefault << QStringList() << true << 0 << false;
    QTest::newRow("right password") << "abc" << QStringList{"abc"} << true << 1 << true;
    // A refused password leads to another prompt, so two answers are used up and the second one
    // becomes the project's password.
    QTest::newRow("wrong then right") << "abc" << QStringList{"xyz", "abc"} << true << 2 << true;
    QTest::newRow("cancel stops") << "abc" << QStringList{""} << false << 1 << false;
    QTest::newRow("wrong then cancel") << "abc" << QStringList{"xyz", ""} << false << 2 << false;
}

void TestArchive::openSecurity()
{
    QFETCH(QString, savedWith);
    QFETCH(QStringList, typed);
    QFETCH(bool, opens);
    QFETCH(int, prompts);
    QFETCH(bool, securityEnabled);
    const QString file = Path(QStringLiteral("s.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), savedWith}});

    TScriptedDialogs dialogs;
    // The answers are queued in the order in which the prompts will take them. An empty text
    // becomes a Cancel and not an empty password.
    for (const QString &text : typed)
        text.isEmpty() ? dialogs.CancelPassword() : dialogs.AnswerPassword(text);
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    TArchive archive(&security);
    OpenOn(archive, file);
    QCOMPARE(archive.OpenSecurity(), opens);
    QCOMPARE(int(dialogs.Shown.size()), prompts);
    QCOMPARE(security.SecurityEnabled, securityEnabled);
    // Shown is empty for the row without prompts, so its first element is looked at only when a
    // prompt was expected.
    if (prompts > 0) {
        QCOMPARE(dialogs.Shown[0].caption, QStringLiteral("Password"));
        QCOMPARE(dialogs.Shown[0].text,
                 QStringLiteral("This project is password protected. Type the password below to unblock it. "));
    }
    // After a refusal or a Cancel there is no accepted password to compare; the row's
    // securityEnabled value covers that outcome.
    if (opens) {
        QCOMPARE(security.Password, savedWith);
        QCOMPARE(security.LastUsedPassword, savedWith);
    }
}

void TestArchive::openSecurityRejectsPasswordPassingCheckByte()
{
    // A wrong password that gets past the one check byte of the traditional
    // scheme (one in 256 does) must still be refused.
    const QString file = Path(QStringLiteral("c.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), QStringLiteral("right")}});
    // libzip is asked directly, because a candidate is wanted that passes its check byte, which
    // TArchive must not reveal as a success.
    zip *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, nullptr);
    QVERIFY(za);
    QString lucky;
    // On average 256 candidates are needed. That 20000 in a row should fail has a chance of about
    // e to the power -78, so the loop in practice finds one.
    for (int i = 0; i < 20000 && lucky.isEmpty(); ++i) {
        const QByteArray candidate = "wrong" + QByteArray::number(i);
        // Opening an entry checks no more than the header's check byte; the data and their CRC are
        // not read here. A candidate that opens is therefore still a wrong password, and the loop
        // stops at it.
        if (zip_file_t *f = zip_fopen_encrypted(za, "project.xml", 0, candidate.constData())) {
            zip_fclose(f);
            lucky = QString::fromLatin1(candidate);
        }
    }
    zip_discard(za);
    QVERIFY(!lucky.isEmpty());

    TScriptedDialogs dialogs;
    dialogs.AnswerPassword(lucky);
    dialogs.AnswerPassword(QStringLiteral("right"));
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    TArchive archive(&security);
    OpenOn(archive, file);
    QVERIFY(archive.OpenSecurity());
    // Two prompts show that the first password was refused although the entry opened with it. To
    // get there OpenSecurity has to read the data and not rely on the check byte.
    QCOMPARE(int(dialogs.Shown.size()), 2);
    QCOMPARE(security.Password, QStringLiteral("right"));
}

void TestArchive::promptIsTranslated()
{
    const QString file = Path(QStringLiteral("t.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), QStringLiteral("abc")}});
    QVERIFY(SetLanguage(QStringLiteral("pt")));
    // No answer is queued, and the test expects the unanswered prompt to leave the project closed;
    // it is the wording of the prompt that matters here.
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TArchive archive;
    OpenOn(archive, file);
    const bool opened = archive.OpenSecurity();
    // The language is global and is reset before the first check. QVERIFY leaves the function when
    // it fails, and the tests after this one would otherwise run in Portuguese.
    SetLanguage(QString());
    QVERIFY(!opened);
    QCOMPARE(dialogs.Shown.at(0).caption, QStringLiteral("Senha"));
    QVERIFY(dialogs.Shown.at(0).text.startsWith(QStringLiteral("Este projeto é protegido por senha.")));
}

void TestArchive::openSecurityOnDamagedProject()
{
    const QString file = Path(QStringLiteral("noproject.qrj"));
    // The archive itself is sound but has no project.xml, the entry by which OpenSecurity tests
    // the password.
    WriteArchive(file, {{QStringLiteral("PLC1.app.xml"), kDefault}});
    TArchive archive;
    OpenOn(archive, file);
    try {
        archive.OpenSecurity();
        QFAIL("no exception");
    } catch (const K7Exception &error) {
        // The message begins with this fixed text and then gives the reason, which must name the
        // entry. QFAIL above leaves by returning and throws no K7Exception, so it does not end up
        // in this handler.
        QVERIFY2(error.Message().startsWith(QStringLiteral(
                     "Selected project file is corrupted.\r\nTry opening an existing backup version "
                     "that may be posted\r\nat the same folder of QRJ file. Error message below:\r\n\r\n")),
                 qPrintable(error.Message()));
        QVERIFY(error.Message().contains(QStringLiteral("project.xml")));
    }
}

void TestArchive::damagedFileRaises()
{
    const QString file = Path(QStringLiteral("d.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    QByteArray bytes = K7Test::ReadFile(file);
    // Three kinds of broken file: the first half lacks the directory at the end, the first 30
    // bytes are a local header without even its name, and the text has no ZIP structure at all.
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("half.qrj")), bytes.left(bytes.size() / 2)));
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("head.qrj")), bytes.left(30)));
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("text.qrj")), "not an archive at all"));
    for (const char *name : {"half.qrj", "head.qrj", "text.qrj"}) {
        TArchive archive;
        archive.SetFileName(Path(QString::fromLatin1(name)));
        QVERIFY_THROWS_EXCEPTION(K7Exception, archive.OpenArchive());
        // A failed opening leaves the archive closed, so the same object is not taken for one with
        // a file behind it.
        QVERIFY(!archive.Active());
    }
    // Entry data damaged after a valid directory: the entry read fails
    // cleanly (no crash, no endless asking).
    const qsizetype data = bytes.indexOf("project.xml") + 11 + 20;
    for (qsizetype i = data; i < data + 16; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    QVERIFY(K7Test::WriteFile(file, bytes));
    TArchive archive;
    OpenOn(archive, file);
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.LoadXml(QStringLiteral("project.xml")));
}

void TestArchive::damagedEntryUnderRightPasswordIsDamage_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("damaged");
    QTest::newRow("part, default password") << kDefault << "PLC1.app.xml";
    QTest::newRow("part, user's password") << "s3cret"
                                           << "PLC1.app.xml";
    QTest::newRow("project document") << kDefault << "project.xml";
}

// Data that the right password decrypts but that are broken are reported
// as damage, with the hint at the backups; nobody is asked for a password.
void TestArchive::damagedEntryUnderRightPasswordIsDamage()
{
    QFETCH(QString, password);
    QFETCH(QString, damaged);
    const QString file = Path(QStringLiteral("d.qrj"));
    const QString text = QStringLiteral("a document long enough to be damaged in the middle of its data");
    {
        TArchive archive;
        archive.SetFileName(file);
        archive.CreateArchive();
        // Both entries go under the same password, so the damaged one differs from the other by
        // its data alone and the password cannot be blamed.
        archive.SetPassword(password);
        archive.SaveXml(IndentedText(Document(text)), QStringLiteral("project.xml"));
        archive.SaveXml(IndentedText(Document(text)), QStringLiteral("PLC1.app.xml"));
        archive.CloseArchive();
    }
    QByteArray bytes = K7Test::ReadFile(file);
    DamageEntryData(bytes, damaged.toLatin1());
    QVERIFY(K7Test::WriteFile(file, bytes));

    TScriptedDialogs dialogs;
    // The right answer lies ready, but the count of prompts must be 0 at the end: asking for a
    // password that is already right would hide the damage.
    dialogs.AnswerPassword(password);
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    security.Password = password;
    TArchive archive(&security);
    archive.SetPassword(password);
    OpenOn(archive, file);
    try {
        // Damage to project.xml is met here, as OpenSecurity reads that entry; damage to the other
        // one comes up in LoadXml. Both calls stand in one try block so that the rows share the
        // checks.
        archive.OpenSecurity();
        archive.LoadXml(damaged);
        QFAIL("damage not reported");
    } catch (const K7Exception &error) {
        QVERIFY2(error.Message().contains(damaged), qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(QStringLiteral("damaged")), qPrintable(error.Message()));
        if (damaged == QLatin1String("project.xml"))
            QVERIFY(error.Message().startsWith(QStringLiteral("Selected project file is corrupted.")));
    }
    QCOMPARE(int(dialogs.Shown.size()), 0);
}

// An entry marked as encrypted by a scheme that projects never use raises
// (and libzip keeps no memory of the attempt).
void TestArchive::unknownEncryptionRaises()
{
    const QString file = Path(QStringLiteral("u.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    QByteArray bytes = K7Test::ReadFile(file);
    // Finds the directory record by its signature. There is one entry, so the first record is its
    // own.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    QVERIFY(central > 0);
    // Byte 8 of a directory record is the low byte of the general purpose flags, and 0x40 is bit
    // 6. The rest of the record and the entry's data stay as written, so the archive opens and the
    // failure comes on reading the entry.
    bytes[central + 8] = char(bytes[central + 8] | 0x40); // strong encryption
    QVERIFY(K7Test::WriteFile(file, bytes));
    TArchive archive;
    OpenOn(archive, file);
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.LoadXml(QStringLiteral("project.xml")));
}

void TestArchive::entryTriesProjectThenDefaultPassword()
{
    // A protected project whose older entry was still written under the
    // default password: both open, nobody is asked.
    const QString file = Path(QStringLiteral("mixed.qrj"));
    WriteArchive(file,
                 {{QStringLiteral("project.xml"), QStringLiteral("user")}, {QStringLiteral("PLC1.app.xml"), kDefault}});
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    security.Password = QStringLiteral("user");
    TArchive archive(&security);
    archive.SetFileName(file);
    // The archive starts with a password that fits neither entry, so both loads have to find
    // theirs through the project's password and then the default one.
    archive.SetPassword(QStringLiteral("other"));
    archive.OpenArchive();
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("project.xml"));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.app.xml"))), QStringLiteral("PLC1.app.xml"));
    // The same entry a second time: a load must also work when the previous one ended on the
    // default password.
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.app.xml"))), QStringLiteral("PLC1.app.xml"));
    QVERIFY(dialogs.Shown.empty());
}

void TestArchive::protectedProjectGivesUpOnForeignPassword()
{
    const QString file = Path(QStringLiteral("foreign.qrj"));
    WriteArchive(file, {{QStringLiteral("PLC1.app.xml"), QStringLiteral("foreign")}});
    TScriptedDialogs dialogs;
    // This answer would open the entry. That no prompt is shown proves that a project with a
    // password of its own does not ask for an entry's password but raises.
    dialogs.AnswerPassword(QStringLiteral("foreign"));
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    security.Password = QStringLiteral("user");
    TArchive archive(&security);
    archive.SetFileName(file);
    archive.SetPassword(QStringLiteral("user"));
    archive.OpenArchive();
    try {
        archive.LoadXml(QStringLiteral("PLC1.app.xml"));
        QFAIL("no exception");
    } catch (const K7Exception &error) {
        QVERIFY2(error.Message().contains(QStringLiteral("PLC1.app.xml")), qPrintable(error.Message()));
    }
    QVERIFY(dialogs.Shown.empty());
    // The failed attempt must not change the project's password, as later saves and loads depend
    // on it.
    QCOMPARE(security.Password, QStringLiteral("user"));
}

void TestArchive::unprotectedProjectAsksUntilEntryOpens()
{
    const QString file = Path(QStringLiteral("ask.qrj"));
    WriteArchive(file, {{QStringLiteral("PLC1.app.xml"), QStringLiteral("foreign")}});
    TScriptedDialogs dialogs;
    dialogs.AnswerPassword(QStringLiteral("guess"));
    dialogs.AnswerPassword(QStringLiteral("foreign"));
    TDialogsScope scope(dialogs);
    // The security object keeps its default password here, which makes the project an unprotected
    // one. In that case a foreign entry does lead to prompts.
    TArchiveSecurity security;
    TArchive archive(&security);
    OpenOn(archive, file);
    QString text;
    archive.LoadToString(QStringLiteral("PLC1.app.xml"), text);
    QVERIFY(text.contains(QStringLiteral("<name>PLC1.app.xml</name>")));
    QCOMPARE(int(dialogs.Shown.size()), 2);
    // The password that opened the entry becomes the project's password, after guess was refused
    // and foreign accepted in the second prompt.
    QCOMPARE(security.Password, QStringLiteral("foreign"));
}

void TestArchive::cancelFailsOnlyThatOperation()
{
    // A save in progress that meets an entry it cannot read: Cancel fails
    // that read with a message; the archive and the work written so far stay.
    const QString file = Path(QStringLiteral("cancel.qrj"));
    WriteArchive(file, {{QStringLiteral("PLC1.app.xml"), QStringLiteral("foreign")}});
    TScriptedDialogs dialogs;
    dialogs.CancelPassword();
    TDialogsScope scope(dialogs);
    TArchiveSecurity security;
    TArchive archive(&security);
    OpenOn(archive, file);
    // Saved before the failing read, so that there is pending work which the Cancel could lose.
    archive.SaveXml(IndentedText(Document(QStringLiteral("Saved"))), QStringLiteral("project.xml"));
    try {
        archive.LoadXml(QStringLiteral("PLC1.app.xml"));
        QFAIL("no exception");
    } catch (const K7Exception &error) {
        QVERIFY2(error.Message().contains(QStringLiteral("PLC1.app.xml")), qPrintable(error.Message()));
    }
    QCOMPARE(int(dialogs.Shown.size()), 1);
    // A Cancel leaves the project's password as it was.
    QCOMPARE(security.Password, kDefault);
    QVERIFY(archive.Active());
    // Extraction tells the same unreadable entry by returning false, where LoadXml raises. The
    // archive stays open and usable after both.
    QVERIFY(!archive.ExtractFile(QStringLiteral("PLC1.app.xml"), FDir->path()));
    archive.CloseArchive();

    archive.OpenArchive();
    // The entry saved before the Cancel reached the file, and the entry that could not be read is
    // still in it.
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("Saved"));
    QCOMPARE(Entries(archive), (QStringList{"PLC1.app.xml", "project.xml"}));
}

void TestArchive::renameControllerLeavesLongerNamesAlone()
{
    const QString file = Path(QStringLiteral("r.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault},
                        {QStringLiteral("A.app.xml"), kDefault},
                        {QStringLiteral("A.pous.programs.Main.xml"), kDefault},
                        {QStringLiteral("AB.app.xml"), kDefault}});
    TArchive archive;
    OpenOn(archive, file);
    // A.app.xml becomes B.app.xml, while AB.app.xml begins with the same letter but not with A and
    // a dot, so it keeps its name.
    archive.RenameController(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(archive.Modified());
    archive.CloseArchive();

    archive.OpenArchive();
    QCOMPARE(Entries(archive), (QStringList{"AB.app.xml", "B.app.xml", "B.pous.programs.Main.xml", "project.xml"}));
    // The text still reads A.app.xml, the name under which WriteArchive stored it: renaming moves
    // the entry and leaves its content alone.
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("B.app.xml"))), QStringLiteral("A.app.xml"));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("AB.app.xml"))), QStringLiteral("AB.app.xml"));
}

void TestArchive::deleteController()
{
    const QString file = Path(QStringLiteral("del.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault},
                        {QStringLiteral("A.app.xml"), kDefault},
                        {QStringLiteral("A.Main.py"), kDefault},
                        {QStringLiteral("AB.app.xml"), kDefault}});
    const QByteArray before = K7Test::ReadFile(file);
    TArchive archive;
    OpenOn(archive, file);
    // There is no controller C. A deletion that matches nothing must not mark the archive as
    // changed, and closing then leaves the file the same to the byte.
    archive.DeleteController(QStringLiteral("C"));
    QVERIFY(!archive.Modified());
    archive.CloseArchive();
    QCOMPARE(K7Test::ReadFile(file), before);

    archive.OpenArchive();
    archive.DeleteController(QStringLiteral("A"));
    QVERIFY(archive.Modified());
    // The deletion shows in the listing at once, before the archive is closed, and again after it
    // is opened anew.
    QCOMPARE(Entries(archive), (QStringList{"AB.app.xml", "project.xml"}));
    archive.CloseArchive();
    archive.OpenArchive();
    QCOMPARE(Entries(archive), (QStringList{"AB.app.xml", "project.xml"}));
}

void TestArchive::fileExistsWithMasks()
{
    const QString file = Path(QStringLiteral("m.qrj"));
    TArchive archive;
    archive.SetFileName(file);
    archive.CreateArchive();
    archive.SaveXml(IndentedText(Document(QStringLiteral("P"))), QStringLiteral("project.xml"));
    QVERIFY(!archive.FileExists(QStringLiteral("*.py")));
    archive.SaveString(QStringLiteral("PLC1.Main.py"), QStringLiteral("x = 1"));
    QVERIFY(archive.FileExists(QStringLiteral("*.py")));
    QVERIFY(archive.FileExists(QStringLiteral("plc1.*")));
    QVERIFY(!archive.FileExists(QStringLiteral("[P]LC1.Main.py")));
    // DeleteFile takes a mask like FileExists and removes the entries that match; project.xml must
    // remain.
    archive.DeleteFile(QStringLiteral("*.py"));
    QVERIFY(!archive.FileExists(QStringLiteral("*.py")));
    QVERIFY(archive.FileExists(QStringLiteral("PROJECT.XML")));
    archive.CloseArchive();
}

// Names are found, letter case ignored, after renames, deletions and new
// entries; what was read ahead is handed out once and dropped by a change.
void TestArchive::lookupsFollowEveryChangeOfNames()
{
    const QString file = Path(QStringLiteral("n.qrj"));
    TArchive archive;
    archive.SetFileName(file);
    archive.CreateArchive();
    archive.SaveString(QStringLiteral("A.txt"), QStringLiteral("a"));
    archive.SaveString(QStringLiteral("b.txt"), QStringLiteral("b"));
    // The entry was saved as A.txt and is found here as a.TXT. After that the old name must be
    // gone and the new one be found in other letter case too.
    archive.RenameFile(QStringLiteral("a.TXT"), QStringLiteral("c.txt"));
    QVERIFY(!archive.FileExists(QStringLiteral("A.txt")));
    QVERIFY(archive.FileExists(QStringLiteral("C.TXT")));
    archive.DeleteFile(QStringLiteral("C.txt"));
    QVERIFY(!archive.FileExists(QStringLiteral("c.txt")));
    // The name of the first entry is used again after its rename and deletion, so a lookup that
    // kept an old position for it would read the wrong entry or none.
    archive.SaveString(QStringLiteral("a.txt"), QStringLiteral("again"));
    QString text;
    archive.LoadToString(QStringLiteral("A.TXT"), text);
    QCOMPARE(text, QStringLiteral("again"));
    archive.CloseArchive();

    archive.OpenArchive();
    QCOMPARE(Entries(archive), (QStringList{"a.txt", "b.txt"}));
    // Preload returns the data of the entries it found and passes over a name that is not there
    // without raising.
    QCOMPARE(archive.Preload({QStringLiteral("B.TXT"), QStringLiteral("missing.txt")}), QList<QByteArray>{"b"});
    QCOMPARE(archive.LoadXml(QStringLiteral("b.txt")), QByteArray("b"));
    // Entries read ahead later add to those still waiting; dropping some
    // keeps the others.
    archive.Preload({QStringLiteral("a.txt")});
    // At this point a.txt and b.txt both wait. Dropping a.txt, named in other letter case, must
    // leave the data of b.txt to be handed out.
    archive.Preload({QStringLiteral("b.txt")});
    archive.DropPreloaded({QStringLiteral("A.TXT")});
    QCOMPARE(archive.LoadXml(QStringLiteral("b.txt")), QByteArray("b"));
    archive.Preload({QStringLiteral("a.txt")});
    // The data read ahead for a.txt are out of date from here on. If the save did not drop them,
    // the load below would return again instead of new.
    archive.SaveString(QStringLiteral("a.txt"), QStringLiteral("new"));
    QCOMPARE(archive.LoadXml(QStringLiteral("a.txt")), QByteArray("new"));
    archive.CloseArchive();
}

// A deleted entry keeps its slot until the archive is closed: the count
// is of the names listed, not of the slots.
void TestArchive::entryCountLeavesDeletedSlotsOut()
{
    TArchive archive;
    archive.SetFileName(Path(QStringLiteral("count.qrj")));
    // Counting needs an open archive; on a closed one it raises and does not answer 0, which would
    // look like an empty archive.
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.EntryCount());
    archive.CreateArchive();
    QCOMPARE(archive.EntryCount(), 0);
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        archive.SaveString(QString::fromLatin1(name), QStringLiteral("x"));
    archive.DeleteFile(QStringLiteral("b.txt"));
    // Three entries were saved and one deleted, which leaves 2, as many as EntryNames lists. After
    // closing and reopening the slot is gone and the count must be the same.
    QCOMPARE(archive.EntryCount(), 2);
    QCOMPARE(archive.EntryCount(), int(archive.EntryNames().size()));
    archive.CloseArchive();
    archive.OpenArchive();
    QCOMPARE(archive.EntryCount(), 2);
    archive.CloseArchive();
}

// The open sizes what it reads by this sum: the entries' expanded sizes,
// not their deflated ones, and none of a deleted or replaced entry.
void TestArchive::expandedSizeAddsUpTheEntriesKept()
{
    const QString file = Path(QStringLiteral("sizes.qrj"));
    TArchive archive;
    archive.SetFileName(file);
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.ExpandedSize());
    archive.CreateArchive();
    archive.SaveString(QStringLiteral("a.txt"), QString(5000, QLatin1Char('a')));
    archive.SaveString(QStringLiteral("b.txt"), QStringLiteral("bbb"));
    archive.SaveString(QStringLiteral("c.txt"), QString(700, QLatin1Char('c')));
    // Replaces the 700 characters saved before under this name, so that the sum would be wrong if
    // the first writing were still counted.
    archive.SaveString(QStringLiteral("c.txt"), QStringLiteral("cc"));
    archive.DeleteFile(QStringLiteral("b.txt"));
    archive.CloseArchive();
    archive.OpenArchive();
    // 5000 for a.txt and 2 for the last c.txt. Counting the deleted b.txt would add 3, and
    // counting the replaced c.txt 700.
    QCOMPARE(archive.ExpandedSize(), qint64(5002));
    archive.CloseArchive();
    // The run of equal letters deflates to far less than 5000 bytes. The file being smaller than
    // the sum shows that the sum is not taken from the stored sizes.
    QVERIFY(QFileInfo(file).size() < 5002);
}

void TestArchive::writesReplaceAndStayFlat()
{
    const QString file = Path(QStringLiteral("w.qrj"));
    TArchive archive;
    archive.SetFileName(file);
    archive.CreateArchive();
    archive.SaveXml(IndentedText(Document(QStringLiteral("one"))), QStringLiteral("project.xml"));
    // Backslash and slash both count as separators, so the entry's name is project.xml and this
    // write replaces the first one.
    archive.SaveXml(IndentedText(Document(QStringLiteral("two"))), QStringLiteral("x\\y/project.xml"));
    archive.SaveXml(IndentedText(Document(QStringLiteral("T"))), QStringLiteral("PLC1.types.Old.xml"));
    // The third argument names the entry that the new one takes the place of: Old is gone
    // afterwards and New holds the text.
    archive.SaveXml(IndentedText(Document(QStringLiteral("T2"))), QStringLiteral("PLC1.types.New.xml"),
                    QStringLiteral("PLC1.types.Old.xml"));
    archive.CloseArchive();
    archive.OpenArchive();
    QCOMPARE(Entries(archive), (QStringList{"PLC1.types.New.xml", "project.xml"}));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("two"));
    // A name that differs in letter case alone replaces the entry and brings its own spelling with
    // it, as the listing below shows.
    archive.SaveXml(Document(QStringLiteral("three")).toByteArray(2), QStringLiteral("Project.XML"));
    QCOMPARE(Entries(archive), (QStringList{"PLC1.types.New.xml", "Project.XML"}));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("three"));
    archive.CloseArchive();
}

void TestArchive::renameFileReplacesTarget()
{
    const QString file = Path(QStringLiteral("rn.qrj"));
    WriteArchive(file, {{QStringLiteral("PLC1.pous.programs.Old.xml"), kDefault},
                        {QStringLiteral("PLC1.pous.programs.New.xml"), kDefault}});
    TArchive archive;
    OpenOn(archive, file);
    // The target exists already. One entry must remain, with the target's name and the content of
    // the renamed one.
    archive.RenameFile(QStringLiteral("PLC1.pous.programs.Old.xml"), QStringLiteral("PLC1.pous.programs.New.xml"));
    archive.CloseArchive();
    archive.OpenArchive();
    QCOMPARE(Entries(archive), QStringList{"PLC1.pous.programs.New.xml"});
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.pous.programs.New.xml"))),
             QStringLiteral("PLC1.pous.programs.Old.xml"));
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.RenameFile(QStringLiteral("missing.xml"), QStringLiteral("x.xml")));
}

void TestArchive::loadingMissingEntryRaises()
{
    const QString file = Path(QStringLiteral("l.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    TArchive archive;
    archive.SetFileName(file);
    // The file exists and its name is set, but the archive was not opened. Loading does not open
    // it on its own and raises.
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.LoadXml(QStringLiteral("project.xml")));
    archive.OpenArchive();
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.LoadXml(QStringLiteral("PLC1.app.xml")));
    QString text;
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.LoadToString(QStringLiteral("PLC1.Main.py"), text));
}

void TestArchive::extractFile()
{
    const QString file = Path(QStringLiteral("x.qrj"));
    WriteArchive(file, {{QStringLiteral("PLC1.sram"), kDefault}, {QStringLiteral("PLC1.Main.py"), kDefault}});
    QDir().mkpath(Path(QStringLiteral("bin")));
    TArchive archive;
    OpenOn(archive, file);
    QVERIFY(archive.ExtractFile(QStringLiteral("PLC1.*"), Path(QStringLiteral("bin"))));
    QCOMPARE(NameIn(K7Test::ReadFile(Path(QStringLiteral("bin/PLC1.sram")))), QStringLiteral("PLC1.sram"));
    QCOMPARE(NameIn(K7Test::ReadFile(Path(QStringLiteral("bin/PLC1.Main.py")))), QStringLiteral("PLC1.Main.py"));
    // ExtractFile returns false both when no entry matches and when the target folder does not
    // exist; it does not create the folder.
    QVERIFY(!archive.ExtractFile(QStringLiteral("PLC2.sram"), Path(QStringLiteral("bin"))));
    QVERIFY(!archive.ExtractFile(QStringLiteral("PLC1.sram"), Path(QStringLiteral("no/such/folder"))));
}

void TestArchive::extractNeverLeavesFolder()
{
    const QString file = Path(QStringLiteral("evil.qrj"));
    // Python writes an entry whose stored name climbs out of the target folder. TArchive itself
    // stores bare names, so such an entry has to come from another tool.
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                          "    z.writestr('../evil.txt', 'outside')\n");
    QVERIFY(!Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file}).isNull());
    QDir().mkpath(Path(QStringLiteral("in/deep")));
    TArchive archive;
    OpenOn(archive, file);
    // From in/deep the stored name would lead to in/evil.txt. The entry must land in in/deep under
    // its last name part, and nothing may appear one level up.
    QVERIFY(archive.ExtractFile(QStringLiteral("*"), Path(QStringLiteral("in/deep"))));
    QCOMPARE(K7Test::ReadFile(Path(QStringLiteral("in/deep/evil.txt"))), QByteArray("outside"));
    QVERIFY(!QFile::exists(Path(QStringLiteral("in/evil.txt"))));
}

void TestArchive::emptyArchiveStillWritten()
{
    const QString file = Path(QStringLiteral("empty.qrj"));
    TArchive archive;
    archive.SetFileName(file);
    archive.CreateArchive();
    // libzip on its own removes the file of an archive without entries when closing it. A project
    // archive must exist after closing, so an empty ZIP file is expected here.
    archive.CloseArchive();
    QVERIFY(QFile::exists(file));
    const QString script = QStringLiteral("import sys, zipfile\nprint(len(zipfile.ZipFile(sys.argv[1]).infolist()))\n");
    QCOMPARE(Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file}), QByteArray("0\n"));
    archive.OpenArchive();
    QString name;
    QVERIFY(!archive.FindFirst(name));
    archive.CloseArchive();
}

// LeakSanitizer, on for the tests, checks that the write frees everything.
void TestArchive::emptyEntryLeavesNothingAllocated()
{
    const QString file = Path(QStringLiteral("blank.qrj"));
    TArchive archive;
    archive.SetFileName(file);
    archive.CreateArchive();
    // Null data are written as a real entry of length 0, which must be found and read back as
    // empty after reopening.
    archive.SaveXml(QByteArray(), QStringLiteral("empty.xml"));
    archive.CloseArchive();
    archive.OpenArchive();
    QCOMPARE(archive.LoadXml(QStringLiteral("empty.xml")), QByteArray());
    archive.CloseArchive();
}

// Entries are deflated ahead on workers, yet the file holds the bytes
// libzip writes when it deflates them itself: the same streams, CRCs,
// sizes and header fields. Only the time of writing may differ between
// the two files (compared again until both are written in one second).
void TestArchive::storedAsTheArchiveLibraryDeflates_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("level");
    // Filled with random bytes, which deflate cannot shorten, so this data must be handled in the
    // blocks that deflate uses for such input.
    QByteArray random(100000, '\0');
    for (char &c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    QByteArray text;
    // The numbers run through 0, 919, 838, 757 and so on, and repeat after 1000 lines. The 40000
    // lines make 675600 bytes, enough for deflate to end one block and start others.
    for (int i = 0; i < 40000; ++i)
        text += "<rung n=\"" + QByteArray::number(i * 7919 % 1000) + "\"/>\r\n";
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("one byte") << QByteArray("x") << 1;
    QTest::newRow("document") << IndentedText(Document(QStringLiteral("Plant"))) << 1;
    QTest::newRow("incompressible") << random << 1;
    QTest::newRow("many blocks") << text << 1;
    QTest::newRow("best level") << text << 9;
}

void TestArchive::storedAsTheArchiveLibraryDeflates()
{
    QFETCH(QByteArray, data);
    QFETCH(int, level);
    const QString ours = Path(QStringLiteral("ours.zip"));
    const QString theirs = Path(QStringLiteral("theirs.zip"));
    // A round whose two files were written in different seconds differs in the time fields, so the
    // comparison is made up to three times before the test fails.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TZipFile zip;
        zip.Create(ours);
        // An empty password leaves the entries unencrypted. Random encryption headers would make
        // the two files differ whatever the deflated data were.
        zip.Write(QStringLiteral("a.xml"), data, QByteArray(), level);
        zip.Write(QStringLiteral("b.xml"), data + data, QByteArray(), level);
        zip.Close();
        int code = 0;
        zip_t *plain = zip_open(QFile::encodeName(theirs).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        QVERIFY(plain);
        // These two arrays must live until zip_close. zip_source_buffer with a last argument of 0
        // keeps a pointer to the bytes and does not copy them, and libzip reads them when closing;
        // a temporary would be gone by then.
        const QByteArray once = data;
        const QByteArray twice = data + data;
        for (const auto &[name, bytes] : {std::pair{"a.xml", &once}, std::pair{"b.xml", &twice}}) {
            zip_source_t *source = zip_source_buffer(plain, bytes->constData(), zip_uint64_t(bytes->size()), 0);
            const zip_int64_t index = zip_file_add(plain, name, source, ZIP_FL_ENC_GUESS);
            QVERIFY(index >= 0);
            // Sets method and level on the entry just added, so that libzip deflates as TZipFile
            // was told to. The deflating itself happens in zip_close.
            QCOMPARE(zip_set_file_compression(plain, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)), 0);
        }
        QCOMPARE(zip_close(plain), 0);
        if (K7Test::ReadFile(ours) == K7Test::ReadFile(theirs))
            return;
    }
    QFAIL("the archive differs from what libzip writes");
}

// What was written reads back as written until the archive closes (only
// its deflated stream is kept meanwhile), under its own password alone,
// and the closed file holds the same. The largest row writes more than
// the workers may have waiting, so that the writing thread deflates some
// entries itself.
void TestArchive::writtenEntriesReadBackBeforeClose_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("entries");
    QByteArray random(100000, '\0');
    for (char &c : random)
        c = char(QRandomGenerator::global()->bounded(256));
    QByteArray text;
    // The 200000 lines make 3378000 bytes, so the row with 8 entries writes about 27 million
    // bytes. The product i * 7919 stays below 1.6 billion and fits an int.
    for (int i = 0; i < 200000; ++i)
        text += "<rung n=\"" + QByteArray::number(i * 7919 % 1000) + "\"/>\r\n";
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("one byte") << QByteArray("x") << 1;
    QTest::newRow("incompressible") << random << 2;
    QTest::newRow("past the workers' backlog") << text << 8;
}

void TestArchive::writtenEntriesReadBackBeforeClose()
{
    QFETCH(QByteArray, data);
    QFETCH(int, entries);
    const QString file = Path(QStringLiteral("back.zip"));
    const QByteArray password("secret");
    // Puts the entry's number before the data, so that no two entries are equal and one returned
    // in place of another is noticed. Entry 0 of the x row holds 0x; the empty row stays empty.
    const auto entryData = [&data](int n) { return data.isEmpty() ? data : QByteArray::number(n) + data; };
    TZipFile zip;
    zip.Create(file);
    for (int n = 0; n < entries; ++n)
        zip.Write(QStringLiteral("e%1.xml").arg(n), entryData(n), password, 1);
    for (int n = 0; n < entries; ++n) {
        // Filled beforehand to show that ReadEntry replaces what the array held, which matters
        // most when the entry is empty.
        QByteArray read("stale");
        // The index is the order of writing, as the archive is new and nothing was deleted. After
        // reopening, the entries are looked up by name instead.
        QVERIFY(zip.ReadEntry(n, password, read) == TZipFile::TRead::Read);
        QCOMPARE(read, entryData(n));
        QVERIFY(zip.ReadEntry(n, QByteArray("other"), read) == TZipFile::TRead::WrongPassword);
    }
    zip.Close();
    zip.Open(file);
    for (int n = 0; n < entries; ++n) {
        QByteArray read;
        QVERIFY(zip.Read(zip.Locate(QStringLiteral("e%1.xml").arg(n)), password, read));
        QCOMPARE(read, entryData(n));
    }
    zip.Close();
}

// An entry of an archive opened again, written over once or twice, is stored
// under the password of its last write (none: not encrypted), whatever
// the file held: the archive library reads it back, and so does Python's
// zipfile, which checks the header's check byte on its own.
void TestArchive::rewrittenEntryTakesItsLastPassword_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QList<QByteArray>>("writes");
    const QByteArray pw("secret"), other("other");
    QTest::newRow("plain, then encrypted") << QByteArray() << QList<QByteArray>{pw};
    QTest::newRow("encrypted, again") << pw << QList<QByteArray>{pw};
    QTest::newRow("encrypted, another password") << pw << QList<QByteArray>{other};
    QTest::newRow("encrypted, then plain") << pw << QList<QByteArray>{QByteArray()};
    // The plain write in between must not leave a trace: the entry ends up encrypted again, under
    // the password of the last write.
    QTest::newRow("encrypted, plain, encrypted") << pw << QList<QByteArray>{QByteArray(), pw};
    QTest::newRow("plain, encrypted, plain") << QByteArray() << QList<QByteArray>{pw, QByteArray()};
    QTest::newRow("plain, encrypted twice") << QByteArray() << QList<QByteArray>{other, pw};
}

void TestArchive::rewrittenEntryTakesItsLastPassword()
{
    QFETCH(QByteArray, stored);
    QFETCH(QList<QByteArray>, writes);
    const QString file = Path(QStringLiteral("rewritten.zip"));
    const QByteArray text = IndentedText(Document(QStringLiteral("Plant")));
    TZipFile zip;
    zip.Create(file);
    zip.Write(QStringLiteral("a.xml"), QByteArray("first"), stored, 1);
    zip.Write(QStringLiteral("b.xml"), QByteArray("kept"), stored, 1);
    zip.Close();
    zip.Open(file);
    // Each text ends in the password it is written under, so the content read back also tells
    // which of the writes was kept.
    for (const QByteArray &password : writes)
        zip.Write(QStringLiteral("a.xml"), text + password, password, 1);
    zip.Close();

    const QByteArray last = writes.last();
    zip.Open(file);
    QByteArray read;
    QVERIFY(zip.ReadEntry(zip.Locate(QStringLiteral("a.xml")), last, read) == TZipFile::TRead::Read);
    QCOMPARE(read, text + last);
    // The entry beside it was not written again and must still open under the password of the
    // first session.
    QVERIFY(zip.ReadEntry(zip.Locate(QStringLiteral("b.xml")), stored, read) == TZipFile::TRead::Read);
    QCOMPARE(read, QByteArray("kept"));
    zip.Close();
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "i = z.getinfo('a.xml')\n"
                                          "data = z.read(i, pwd=sys.argv[2].encode() or None)\n"
                                          "print(i.flag_bits & 1, len(data))\n");
    // An empty password reaches the script as an empty argument, which it turns into None. The
    // report must then be 0 and the text's size; for secret it is 1 and the size plus 6.
    const QByteArray report =
        Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, QString::fromLatin1(last)});
    QCOMPARE(report.trimmed(),
             QByteArray::number(last.isEmpty() ? 0 : 1) + ' ' + QByteArray::number(text.size() + last.size()));
}

// Entries read ahead on workers come back as the archive's own handle reads
// them; one under another password or with damaged data comes back unread
// (for the reader to report), the others all the same. Enough data for the
// workers to start, from the file and from memory.
void TestArchive::readAheadLeavesFailuresToTheReader_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::newRow("file") << false;
    QTest::newRow("memory") << true;
}

void TestArchive::readAheadLeavesFailuresToTheReader()
{
    QFETCH(bool, inMemory);
    const QString file = Path(QStringLiteral("ahead.qrj"));
    QList<QByteArray> texts;
    const QByteArray password = ToCp1252(kDefault);
    {
        TZipFile zip;
        zip.Create(file);
        // Each entry holds 4000 lines, 106890 bytes for the entries with a one-digit number, so
        // the twelve exceed a megabyte. Entry 3 goes under another password, and entry 7 is
        // damaged afterwards.
        for (int i = 0; i < 12; ++i) {
            QByteArray text;
            for (int line = 0; line < 4000; ++line)
                text += "<line entry=\"" + QByteArray::number(i) + "\" n=\"" + QByteArray::number(line) + "\"/>\n";
            texts << text;
            zip.Write(QStringLiteral("e%1.xml").arg(i), text, i == 3 ? QByteArray("other") : password, 1);
        }
        zip.Close();
    }
    QByteArray bytes = K7Test::ReadFile(file);
    DamageEntryData(bytes, "e7.xml");
    QVERIFY(K7Test::WriteFile(file, bytes));
    TZipFile zip;
    if (inMemory)
        zip.OpenBytes(bytes, file);
    else
        zip.Open(file);
    QList<qint64> indexes;
    for (int i = 0; i < texts.size(); ++i)
        indexes << zip.Locate(QStringLiteral("e%1.xml").arg(i));
    QList<QByteArray> data;
    // The results stand in the order of the indexes given, a flag and the data for each. The data
    // of an entry that was not read are empty, even if part of it had been inflated.
    const QList<bool> read = zip.ReadAhead(indexes, password, data);
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(read[i], i != 3 && i != 7);
        QCOMPARE(data[i], read[i] ? texts[i] : QByteArray());
    }
    QByteArray again;
    // The test accepts any failure here, because the wrong password may pass the check byte once
    // in 256 and then shows as BadData instead of WrongPassword.
    QVERIFY(zip.ReadEntry(indexes[3], password, again) != TZipFile::TRead::Read);
    // The password of this entry is right and passes the check byte, so the changed bytes have to
    // be reported as damage.
    QCOMPARE(zip.ReadEntry(indexes[7], password, again), TZipFile::TRead::BadData);
    // The thread's inflating stream, left by the damaged entry, reads the
    // next one whole.
    QCOMPARE(zip.ReadEntry(indexes[8], password, again), TZipFile::TRead::Read);
    QCOMPARE(again, texts[8]);
    zip.Discard();
}

// Once read ahead, entries come from the archive's bytes as they were when
// the archive opened: the file emptied since changes nothing. Stored and
// deflated entries, plain and encrypted (the zip tool puts the check byte
// in the time when the CRC follows the data), an empty one among them.
void TestArchive::readAheadReadsTheArchiveAsOpened_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("password");
    QTest::newRow("stored") << QStringLiteral("-0") << QString();
    QTest::newRow("deflated") << QStringLiteral("-1") << QString();
    QTest::newRow("stored, encrypted") << QStringLiteral("-0") << kDefault;
    QTest::newRow("deflated, encrypted") << QStringLiteral("-6") << QStringLiteral("s3cret");
}

void TestArchive::readAheadReadsTheArchiveAsOpened()
{
    QFETCH(QString, level);
    QFETCH(QString, password);
    QByteArray large;
    for (int line = 0; line < 6000; ++line)
        large += "<line n=\"" + QByteArray::number(line * 7919 % 1000) + "\"/>\n";
    // An empty entry, a very short one and one of 6000 lines, named e0.xml to e2.xml below in this
    // order.
    const QList<QByteArray> texts{QByteArray(), "<project/>", large};
    QStringList arguments{QStringLiteral("-q"), level};
    if (!password.isEmpty())
        arguments << QStringLiteral("-P") << password;
    const QString file = Path(QStringLiteral("tool.qrj"));
    arguments << file;
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY(K7Test::WriteFile(Path(QStringLiteral("e%1.xml").arg(i)), texts[i]));
        arguments << QStringLiteral("e%1.xml").arg(i);
    }
    QVERIFY(!Run(QStringLiteral("zip"), arguments, FDir->path()).isNull());

    TZipFile zip;
    zip.Open(file);
    QList<QByteArray> none;
    // A call with no entries still makes the archive take hold of its bytes, which is what lets
    // the file be emptied on the next line. Without it the reads below would go to a file of
    // length 0.
    zip.ReadAhead({}, QByteArray(), none);
    QVERIFY(QFile::resize(file, 0));
    for (int i = 0; i < texts.size(); ++i) {
        QByteArray data;
        // For the rows without a password an empty one is passed, and the entries must read all
        // the same.
        QCOMPARE(zip.ReadEntry(zip.Locate(QStringLiteral("e%1.xml").arg(i)), ToCp1252(password), data),
                 TZipFile::TRead::Read);
        QCOMPARE(data, texts[i]);
    }
    zip.Discard();
}

// An entry whose directory record points at no header, or at another
// entry's, is not read ahead, and the archive library reports it; the
// entries around it read ahead all the same.
void TestArchive::readAheadLeavesMisplacedEntriesToTheReader_data()
{
    QTest::addColumn<bool>("pastTheEnd");
    QTest::newRow("past the end") << true;
    QTest::newRow("another entry's header") << false;
}

void TestArchive::readAheadLeavesMisplacedEntriesToTheReader()
{
    QFETCH(bool, pastTheEnd);
    const QString file = Path(QStringLiteral("misplaced.qrj"));
    const QByteArray password = ToCp1252(kDefault);
    const QList<QByteArray> texts{"<a>first</a>", "<b>second</b>", "<c>third</c>"};
    {
        TZipFile zip;
        zip.Create(file);
        for (int i = 0; i < texts.size(); ++i)
            zip.Write(QStringLiteral("e%1.xml").arg(i), texts[i], password, 1);
        zip.Close();
    }
    QByteArray bytes = K7Test::ReadFile(file);
    // The directory record follows every local header.
    const qsizetype record = bytes.lastIndexOf("e1.xml") - 46;
    QCOMPARE(bytes.mid(record, 4), QByteArray("PK\x01\x02"));
    // Ten bytes before the end there is no room for a local header of 30 bytes. The other row
    // points at the header of e0.xml, which is valid but carries another name; being the first
    // entry, its offset is 30 - 30 = 0.
    const quint32 offset = pastTheEnd ? quint32(bytes.size() - 10) : quint32(bytes.indexOf("e0.xml") - 30);
    // Bytes 42 to 45 of the record hold the offset of the local header, low byte first.
    for (int i = 0; i < 4; ++i)
        bytes[record + 42 + i] = char(offset >> (8 * i));
    QVERIFY(K7Test::WriteFile(file, bytes));

    TZipFile zip;
    zip.Open(file);
    QList<qint64> indexes;
    for (int i = 0; i < texts.size(); ++i)
        indexes << zip.Locate(QStringLiteral("e%1.xml").arg(i));
    QList<QByteArray> data;
    const QList<bool> read = zip.ReadAhead(indexes, password, data);
    QCOMPARE(read, (QList<bool>{true, false, true}));
    QCOMPARE(data, (QList<QByteArray>{texts[0], QByteArray(), texts[2]}));
    // The reader may tell the failure by its result or by raising, depending on where the fault is
    // met; the test accepts both but not a successful read.
    const auto fails = [&] {
        QByteArray again;
        try {
            return zip.ReadEntry(indexes[1], password, again) != TZipFile::TRead::Read;
        } catch (const K7Exception &) {
            return true;
        }
    };
    QVERIFY(fails());
    zip.Discard();
}

// The file's content in memory reads like the file, locks nothing and
// writes nothing; bytes that are no archive raise.
void TestArchive::openedFromBytes()
{
    const QString file = Path(QStringLiteral("m.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    const QByteArray bytes = K7Test::ReadFile(file);
    // With the file gone, whatever the archive reads has to come from the bytes handed over. The
    // name stays set, so a lock or a save would show up beside or at that path.
    QVERIFY(QFile::remove(file));
    TArchive archive;
    archive.SetFileName(file);
    archive.OpenArchiveFromBytes(bytes);
    QVERIFY(archive.FileExists(QStringLiteral("project.xml")));
    QVERIFY(!archive.LoadXml(QStringLiteral("project.xml")).isEmpty());
    QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
    archive.CloseArchive();
    QVERIFY(!QFile::exists(file));
    // The object was closed and is used again; text that is no ZIP file must raise just as it does
    // when it comes from disk.
    QVERIFY_THROWS_EXCEPTION(K7Exception, archive.OpenArchiveFromBytes("no archive"));
}

void TestArchive::exclusiveWhileOpen()
{
    const QString file = Path(QStringLiteral("e.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    TArchive first;
    OpenOn(first, file);
    TArchive second;
    second.SetFileName(file);
    // Both archives belong to the same process, so the lock has to hold within a process as well
    // as between processes.
    QVERIFY_THROWS_EXCEPTION(K7Exception, second.OpenArchive());
    QVERIFY(!second.Active());
    // The lock reads as QLockFile's own, which keeps out as well.
    QLockFile other(file + QStringLiteral(".lock"));
    // A waiting time of 0 makes QLockFile answer at once; it must find the lock held.
    QVERIFY(!other.tryLock(0));
    qint64 pid = 0;
    QString host;
    QString program;
    // getLockInfo parses the lock file, so this also checks that its content has the form
    // QLockFile writes: process number, program and host.
    QVERIFY(other.getLockInfo(&pid, &host, &program));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QCOMPARE(host, QSysInfo::machineHostName());
    QCOMPARE(program, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Closing gives the lock up, and the second archive, refused before, can then open the same
    // file.
    first.CloseArchive();
    second.OpenArchive();
    QVERIFY(second.FileExists(QStringLiteral("project.xml")));
}

void TestArchive::abandonedLockTakenOver_data()
{
    // The content left in the lock file. In the last row the process number 999999999 lies above
    // the highest that Linux gives out, and the host is this machine, where it can be told that no
    // such process runs.
    QTest::addColumn<QByteArray>("content");
    // Killed between creating the lock file and writing itself into it.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\x02 not a holder");
    // A holder that is no longer running.
    QTest::newRow("dead holder") << QByteArray("999999999\nk7soft\n") + QSysInfo::machineHostName().toUtf8() + "\n";
}

void TestArchive::abandonedLockTakenOver()
{
    QFETCH(QByteArray, content);
    const QString file = Path(QStringLiteral("a.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    QVERIFY(K7Test::WriteFile(file + QStringLiteral(".lock"), content));
    TArchive archive;
    OpenOn(archive, file);
    // Held now: a live holder still refuses the next one.
    TArchive second;
    second.SetFileName(file);
    // The refusal comes as TArchiveInUse, which lets a caller tell a file in use from one that
    // cannot be read.
    QVERIFY_THROWS_EXCEPTION(TArchiveInUse, second.OpenArchive());
    archive.CloseArchive();
    QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
}

// A save over the file writes what changed and carries every other entry
// over as it was stored, under its own password; the file keeps its
// permissions, and the standard tools read it.
void TestArchive::saveOverCarriesUnchangedEntries_data()
{
    QTest::addColumn<int>("permissions");
    QTest::newRow("owner and group") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QTest::newRow("everyone reads") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                           QFile::ReadOther);
}

void TestArchive::saveOverCarriesUnchangedEntries()
{
    QFETCH(int, permissions);
    const QString file = Path(QStringLiteral("over.qrj"));
    const QString other = QStringLiteral("other");
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault},
                        {QStringLiteral("PLC1.app.xml"), other},
                        {QStringLiteral("PLC1.hmi.xml"), kDefault},
                        {QStringLiteral("PLC1.gone.xml"), kDefault}});
    // Set before the save, as a save that builds a new file has to carry the old file's
    // permissions over to it.
    QVERIFY(QFile::setPermissions(file, QFile::Permissions(permissions)));
    const QByteArray before = K7Test::ReadFile(file);
    {
        TArchive archive;
        OpenOn(archive, file);
        archive.SaveXml(IndentedText(Document(QStringLiteral("changed"))), QStringLiteral("project.xml"));
        archive.SaveXml(IndentedText(Document(QStringLiteral("added"))), QStringLiteral("PLC1.new.xml"));
        archive.DeleteFile(QStringLiteral("PLC1.gone.xml"));
        archive.CloseArchive();
    }
    const QByteArray after = K7Test::ReadFile(file);
    for (const char *kept : {"PLC1.app.xml", "PLC1.hmi.xml"}) {
        // StoredEntry gives a null array for an entry it cannot find, and two of those would
        // compare equal. This check keeps the next one from passing for nothing.
        QVERIFY(!StoredEntry(before, kept).isEmpty());
        // The encryption header is part of the comparison, so equality means that the entry was
        // copied and not encrypted again; here that is true even for the entry whose password the
        // archive was not given.
        QCOMPARE(StoredEntry(after, kept), StoredEntry(before, kept));
    }
    QVERIFY(StoredEntry(after, "project.xml") != StoredEntry(before, "project.xml"));
    // The mask keeps the bits for owner, group and others and drops those for the current user,
    // which QFile reports as well. Owner and group rights of the first row give 0x6040.
    QCOMPARE(int(QFile::permissions(file) & 0x7077), permissions & 0x7077);
    // Hidden files are listed too, so neither a lock file nor a temporary file may remain after
    // the save.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"over.qrj"});

    // Python's zipfile reads every entry with its own password.
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "for i in z.infolist():\n"
                                          "    pwd = sys.argv[2] if i.filename == 'PLC1.app.xml' else sys.argv[3]\n"
                                          "    print(i.filename, len(z.read(i.filename, pwd=pwd.encode('cp1252'))))\n");
    const QByteArray report = Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, other, kDefault});
    QCOMPARE(report.count('\n'), 4);
    TArchive archive;
    OpenOn(archive, file);
    QCOMPARE(Entries(archive), (QStringList{"PLC1.app.xml", "PLC1.hmi.xml", "PLC1.new.xml", "project.xml"}));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("changed"));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.new.xml"))), QStringLiteral("added"));
    QByteArray data;
    // TryLoad is given the passwords to try, which reaches an entry under a foreign password
    // without a prompt.
    QVERIFY(archive.TryLoad(QStringLiteral("PLC1.app.xml"), {other}, data));
    QCOMPARE(NameIn(data), QStringLiteral("PLC1.app.xml"));
}

// A save over an archive another tool wrote keeps the entries it does not
// write as that tool stored them (sizes in a descriptor after the data, the
// archive's comment), renames and adds beside them, and the standard tools
// read every entry back; an archive in a form that is not copied here
// (ZIP64 end records) is written by the archive library instead, as well.
void TestArchive::saveOverOtherToolsArchives_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("comment");
    QTest::newRow("zip to a pipe") << "zip" << QByteArray();
    QTest::newRow("zipfile with a comment") << "zipfile" << QByteArray("kept comment");
    QTest::newRow("zipfile, ZIP64 end records") << "zip64" << QByteArray("kept comment");
}

void TestArchive::saveOverOtherToolsArchives()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, comment);
    const QStringList names{"PLC1.app.xml", "PLC1.hmi.xml", "PLC1.old.xml", "PLC1.gone.xml"};
    for (const QString &name : names)
        QVERIFY(K7Test::WriteFile(Path(name), IndentedText(Document(name))));
    const QString file = Path(QStringLiteral("tool.qrj"));
    if (tool == QLatin1String("zip")) {
        // Written to a pipe, zip cannot go back to a header: each entry's CRC
        // and sizes follow its data.
        const QByteArray archive =
            Run(QStringLiteral("zip"), QStringList{"-q", "-P", kDefault, "-"} + names, FDir->path());
        QVERIFY(!archive.isEmpty());
        QVERIFY(K7Test::WriteFile(file, archive));
    } else {
        // Setting the file count limit to 0 makes zipfile write ZIP64 end records even for four
        // entries. Unlike the entries from zip, those written here are not encrypted.
        const QString script = QStringLiteral("import sys, zipfile\n"
                                              "if sys.argv[2] == 'zip64': zipfile.ZIP_FILECOUNT_LIMIT = 0\n"
                                              "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                              "for name in sys.argv[4:]: z.write(name)\n"
                                              "z.comment = sys.argv[3].encode()\n"
                                              "z.close()\n");
        QVERIFY(!Run(QStringLiteral("python3"),
                     QStringList{"-c", script, file, tool, QString::fromLatin1(comment)} + names, FDir->path())
                     .isNull());
    }
    const QByteArray before = K7Test::ReadFile(file);
    // The é makes the new name one that has to be stored so that other tools decode it to the same
    // letter; Python prints it as \xe9 in the check below.
    const QString renamed = QStringLiteral("PLC1.nov\u00e9.xml");
    {
        TArchive archive;
        OpenOn(archive, file);
        archive.SaveXml(IndentedText(Document(QStringLiteral("changed"))), QStringLiteral("PLC1.app.xml"));
        archive.RenameFile(QStringLiteral("PLC1.old.xml"), renamed);
        archive.DeleteFile(QStringLiteral("PLC1.gone.xml"));
        archive.SaveXml(IndentedText(Document(QStringLiteral("added"))), QStringLiteral("PLC1.added.xml"));
        // An entry added and deleted again in the same session must leave neither a name in the
        // directory nor data that the tools stumble over.
        archive.SaveXml(IndentedText(Document(QStringLiteral("brief"))), QStringLiteral("PLC1.brief.xml"));
        archive.DeleteFile(QStringLiteral("PLC1.brief.xml"));
        archive.CloseArchive();
    }
    QCOMPARE(StoredEntry(K7Test::ReadFile(file), "PLC1.hmi.xml"), StoredEntry(before, "PLC1.hmi.xml"));

    // Every entry checked against its CRC by both tools.
    const QString script = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "z.setpassword(sys.argv[2].encode('cp1252'))\n"
                                          "print(ascii(sorted(i.filename for i in z.infolist())))\n"
                                          "print(z.testzip(), z.comment.decode())\n");
    // ascii() keeps the output the same in any locale. testzip returns None when the CRCs are
    // right, so the last line is None, a space and the archive's comment, which the save has to
    // keep.
    QCOMPARE(Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, kDefault}),
             QByteArray("['PLC1.added.xml', 'PLC1.app.xml', 'PLC1.hmi.xml', 'PLC1.nov\\xe9.xml']\nNone ") + comment +
                 "\n");
    QVERIFY(!Run(QStringLiteral("unzip"), {QStringLiteral("-tq"), QStringLiteral("-P"), kDefault, file}).isNull());

    TArchive archive;
    OpenOn(archive, file);
    QCOMPARE(Entries(archive), (QStringList{"PLC1.added.xml", "PLC1.app.xml", "PLC1.hmi.xml", renamed}));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.app.xml"))), QStringLiteral("changed"));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.hmi.xml"))), QStringLiteral("PLC1.hmi.xml"));
    QCOMPARE(NameIn(archive.LoadXml(renamed)), QStringLiteral("PLC1.old.xml"));
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("PLC1.added.xml"))), QStringLiteral("added"));
}

// A document saved again as the entry holds it, under the same password
// and name, leaves the entry and the file as they are; any difference in
// the text, the password, its absence or the name's case writes it.
void TestArchive::sameDocumentLeavesTheEntry_data()
{
    QTest::addColumn<QString>("stored");   // the entry's name as stored
    QTest::addColumn<QString>("password"); // the entry's password as stored
    QTest::addColumn<QString>("written");  // the name written
    QTest::addColumn<QString>("text");     // the document's name element
    QTest::addColumn<bool>("rewritten");
    const QString entry = QStringLiteral("PLC1.app.xml");
    QTest::newRow("same") << entry << kDefault << entry << entry << false;
    // The last letter differs in case alone. The text has the same length as before, so comparing
    // sizes would not notice the change.
    QTest::newRow("one letter other") << entry << kDefault << entry << QStringLiteral("PLC1.app.xmL") << true;
    QTest::newRow("other password") << entry << QStringLiteral("other") << entry << entry << true;
    QTest::newRow("stored plain") << entry << QString() << entry << entry << true;
    QTest::newRow("name in other case") << entry << kDefault << QStringLiteral("PLC1.APP.xml") << entry << true;
}

void TestArchive::sameDocumentLeavesTheEntry()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QFETCH(QString, written);
    QFETCH(QString, text);
    QFETCH(bool, rewritten);
    const QString file = Path(QStringLiteral("same.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}, {stored, password}});
    const QByteArray before = K7Test::ReadFile(file);
    TArchive archive;
    OpenOn(archive, file);
    archive.SaveXml(IndentedText(Document(text)), written);
    // Modified tells whether the save was taken as a change; for the row with the same document it
    // must still be false here.
    QCOMPARE(archive.Modified(), rewritten);
    // Written twice alike in one session: the second leaves the first.
    archive.SaveXml(IndentedText(Document(QStringLiteral("twice"))), QStringLiteral("PLC1.twice.xml"));
    archive.SaveXml(IndentedText(Document(QStringLiteral("twice"))), QStringLiteral("PLC1.twice.xml"));
    archive.CloseArchive();
    const QByteArray after = K7Test::ReadFile(file);
    // The file is written anew because of PLC1.twice.xml, so an unchanged entry must show the same
    // stored bytes inside a file that has changed.
    QCOMPARE(StoredEntry(after, "project.xml"), StoredEntry(before, "project.xml"));
    // An entry written again gets a new encryption header, so unequal stored bytes mean a rewrite
    // and equal bytes mean that the old entry was carried over.
    QCOMPARE(StoredEntry(after, written.toLatin1()) != StoredEntry(before, stored.toLatin1()), rewritten);
    OpenOn(archive, file);
    QCOMPARE(Entries(archive), (QStringList{written, QStringLiteral("PLC1.twice.xml"), QStringLiteral("project.xml")}));
    QCOMPARE(NameIn(archive.LoadXml(written)), text);
    QByteArray data;
    // Whatever password the entry had before, it must now open under the default one, which is the
    // password this archive writes with.
    QVERIFY(archive.TryLoad(written, {kDefault}, data));
}

// A file that cannot be opened raises naming why, as the archive library
// says it, and leaves the archive closed.
void TestArchive::openFailureNamesTheReason()
{
    QDir().mkpath(Path(QStringLiteral("folder.qrj")));
    const QString missing = Path(QStringLiteral("missing.qrj"));
    // Two ways to fail: a path where nothing is, and a path that is a folder. The message must
    // name the path in both, but the wording of the reason is checked for the first alone.
    for (const QString &file : {missing, Path(QStringLiteral("folder.qrj"))}) {
        TArchive archive;
        archive.SetFileName(file);
        try {
            archive.OpenArchive();
            QFAIL("opened");
        } catch (const K7Exception &error) {
            QVERIFY2(error.Message().contains(QDir::toNativeSeparators(file)), qPrintable(error.Message()));
            if (file == missing)
                QVERIFY2(error.Message().contains(QStringLiteral("No such file")), qPrintable(error.Message()));
        }
        QVERIFY(!archive.Active());
    }
}

// An archive whose every entry was deleted is written as an empty ZIP file,
// in one step like any other save.
void TestArchive::deletingEveryEntryLeavesAnEmptyArchive()
{
    const QString file = Path(QStringLiteral("emptied.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}, {QStringLiteral("PLC1.app.xml"), kDefault}});
    TArchive archive;
    OpenOn(archive, file);
    // The star matches all names, so the archive has no entry left when it closes.
    archive.DeleteFile(QStringLiteral("*"));
    archive.CloseArchive();
    const QString script = QStringLiteral("import sys, zipfile\nprint(len(zipfile.ZipFile(sys.argv[1]).infolist()))\n");
    QCOMPARE(Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file}), QByteArray("0\n"));
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"emptied.qrj"});
}

void TestArchive::failedSaveKeepsPreviousFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no room") << "no room";
    QTest::newRow("killed process") << "killed";
    QTest::newRow("read-only folder") << "read-only";
}

void TestArchive::failedSaveKeepsPreviousFile()
{
    QFETCH(QString, how);
#ifdef __SANITIZE_THREAD__
    // The save deflates on threads, and ThreadSanitizer cannot follow threads
    // started in a child forked from a process that has threads.
    if (how != QLatin1String("no room"))
        QSKIP("a forked child starts threads");
#endif
    QDir().mkpath(Path(QStringLiteral("projects")));
    const QString file = Path(QStringLiteral("projects/keep.qrj"));
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}, {QStringLiteral("PLC1.app.xml"), kDefault}});
    const QByteArray before = K7Test::ReadFile(file);

    // Data that does not compress, so the new file must grow past the limit.
    QByteArray noise(4 << 20, '\0');
    // The fixed seed makes the noise the same in each run. It fills 4194304 bytes as 1048576
    // numbers of 32 bits.
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);

    // The save both changes an existing entry and adds the large one, so a save that was applied
    // in part would show in the old document. It raises when the file cannot be written.
    auto save = [&] {
        TArchive archive;
        OpenOn(archive, file);
        archive.SaveXml(IndentedText(Document(QStringLiteral("changed"))), QStringLiteral("project.xml"));
        // SaveString takes text and stores it in Windows-1252, so the noise is first turned into
        // the text that encodes to it.
        archive.SaveString(QStringLiteral("PLC1.big.py"), FromCp1252(noise));
        archive.CloseArchive();
    };
    // The old size plus 64 KiB: enough for the writing to begin, far too little for the 4 MiB of
    // noise.
    const rlim_t room = rlim_t(before.size() + 65536);

    if (how == QLatin1String("no room")) {
        // A file size limit stands for a full disk: writes fail with EFBIG.
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write return an error, which the archive has to turn into an exception.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        limited.rlim_cur = room;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool failed = false;
        try {
            save();
        } catch (const K7Exception &) {
            failed = true;
        }
        // Limit and signal handler are put back before the outcome is checked, since a failing
        // check returns at once and would leave the rest of the tests under the limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(failed);
        // The temporary file is gone too.
        QCOMPARE(QDir(Path(QStringLiteral("projects"))).entryList(QDir::Files), QStringList{"keep.qrj"});
    } else if (how == QLatin1String("killed")) {
        // The process dies in the middle of writing the new file.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // With the default action the signal kills the child in the middle of a write, so no
            // destructor or handler of the save gets to clean up.
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limited;
            getrlimit(RLIMIT_FSIZE, &limited);
            limited.rlim_cur = room;
            setrlimit(RLIMIT_FSIZE, &limited);
            try {
                save();
            } catch (...) {
            }
            // Reached only if the signal did not come; the parent then sees a normal exit and
            // fails the test. _exit leaves without running the cleanup the child inherited from
            // the test process.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGXFSZ);
        // The dead write left its temporary file; the next opening removes it.
        QVERIFY(QDir(Path(QStringLiteral("projects"))).entryList(QDir::Files).size() > 1);
        {
            // This opening also meets the lock of the dead child and takes it over. The block ends
            // before the listing, so that this archive's own lock file is gone by then.
            TArchive next;
            OpenOn(next, file);
        }
        QCOMPARE(QDir(Path(QStringLiteral("projects"))).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.qrj"});
    } else {
        // Root writes into any folder, so the save runs in a child process,
        // as an unprivileged user when the test runs as root.
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther;
        // QTemporaryDir makes its folder accessible to the owner alone. Others need the right to
        // enter it, and to read the file below, or the child would fail before it gets to write.
        QVERIFY(QFile::setPermissions(FDir->path(), readOnly | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(Path(QStringLiteral("projects")), readOnly));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const uid_t nobody = 65534;
            // The group is changed first, because after setuid the process no longer has the right
            // to change it. Exit code 2 marks that the change of user failed.
            if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
                _exit(2);
            try {
                // Readable: the failure must come from writing.
                TArchive reader;
                // Opening for reading must work even though no lock file can be created in this
                // folder. Exit code 3 marks a failure here, so that it is not taken for the
                // refusal of the save.
                OpenOn(reader, file);
                reader.CloseArchive();
            } catch (const K7Exception &) {
                _exit(3);
            }
            try {
                // Code 0 stands for the expected exception and code 1 for a save that went
                // through. The child reports by exit code, since failed checks in it would not
                // reach the parent's results.
                save();
            } catch (const K7Exception &) {
                _exit(0);
            }
            _exit(1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Write access is given back before the checks, as the temporary folder can otherwise not
        // be removed when a check ends the test.
        QFile::setPermissions(Path(QStringLiteral("projects")), readOnly | QFile::WriteOwner);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    QCOMPARE(K7Test::ReadFile(file), before);
    TArchive archive;
    OpenOn(archive, file);
    // Reads the old document, not the one named changed, which shows that nothing of the failed
    // save got into the file.
    QCOMPARE(NameIn(archive.LoadXml(QStringLiteral("project.xml"))), QStringLiteral("project.xml"));
    QCOMPARE(Entries(archive), (QStringList{"PLC1.app.xml", "project.xml"}));
}

// Expands to the main function, with a QCoreApplication that applicationPid and
// applicationFilePath rely on and without a graphical one.
QTEST_GUILESS_MAIN(TestArchive)
// A new archive replacing a file is written whole or not at all: the
// previous file stays as it was, nothing is left beside it, and the failure
// is told.
void TestArchive::failedCreationKeepsPreviousFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no room") << "no room";
    QTest::newRow("folder gone") << "folder gone";
}

void TestArchive::failedCreationKeepsPreviousFile()
{
    QFETCH(QString, how);
    const QString folder = Path(QStringLiteral("projects"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/keep.qrj");
    WriteArchive(file, {{QStringLiteral("project.xml"), kDefault}});
    const QByteArray before = K7Test::ReadFile(file);
    QByteArray noise(1 << 20, '\0');
    QRandomGenerator generator(11);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);

    TZipFile zip;
    // Creating in a folder that does not exist does not raise yet: the file is written on closing,
    // and so the failure is expected from Close in both rows.
    zip.Create(how == QLatin1String("folder gone") ? folder + QStringLiteral("/gone/keep.qrj") : file);
    // The 1 MiB of noise cannot be compressed below the limit, which is the old size plus 64 KiB.
    // The limit is set after this call, shortly before the closing that writes the file.
    zip.Write(QStringLiteral("project.xml"), noise, ToCp1252(kDefault), 1);
    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (how == QLatin1String("no room")) {
        struct rlimit limited = old;
        limited.rlim_cur = rlim_t(before.size() + 65536);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    bool failed = false;
    try {
        zip.Close();
    } catch (const K7Exception &) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(failed);
    // A failed Close still ends the session, so the object does not keep an archive that can no
    // longer be written.
    QVERIFY(!zip.IsOpen());
    QCOMPARE(K7Test::ReadFile(file), before);
    // Folders and hidden files count here as well, so a folder named gone, created on the way, or
    // a leftover temporary file would fail the test.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"keep.qrj"});
}

// The descriptors of this process on files whose last name went.
QStringList HeldDeletedFiles()
{
    QStringList held;
    // Linux shows the open descriptors of a process as links in this folder and adds (deleted) to
    // the target once the file's last name is gone. The test would not work on a system without
    // /proc.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System brings in the links whose target no longer exists. Without it the very entries
    // looked for would be left out.
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QStringLiteral(" (deleted)")))
            held << target;
    }
    return held;
}

// A file whose name a rename or a remove drops while it is held is closed
// by the worker: its name goes at once, the other file takes the name
// whole, and once the worker is done no descriptor keeps the old file.
void TestArchive::droppedFilesFreedAside()
{
    const QString older = Path(QStringLiteral("plant.bk2"));
    const QString newer = Path(QStringLiteral("plant.bk1"));
    const QString copy = Path(QStringLiteral("plant.qrj.tmp"));
    QVERIFY(K7Test::WriteFile(older, QByteArray(1 << 20, 'o')));
    QVERIFY(K7Test::WriteFile(newer, QByteArray("newer")));
    QVERIFY(K7Test::WriteFile(copy, QByteArray("copy")));
    {
        // Holds the old file open while the rename takes its name. The name goes to the newer
        // file, but the old content lives on in the held descriptor until the block ends and the
        // worker closes it.
        const TFreeAside dropped(older);
        QVERIFY(std::rename(QFile::encodeName(newer).constData(), QFile::encodeName(older).constData()) == 0);
        QVERIFY(HeldDeletedFiles().contains(older + QStringLiteral(" (deleted)")));
    }
    // Returns true because a file was there to remove, and the name is gone at once. The second
    // call finds nothing and returns false.
    QVERIFY(TFreeAside::Remove(copy));
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!TFreeAside::Remove(copy));
    {
        // Holding a file that does not exist must do no harm, as a backup may not have been made
        // yet.
        const TFreeAside missing(Path(QStringLiteral("plant.bk3")));
    }
    // The worker closes the files on its own time, so the descriptors can be checked only after it
    // is done.
    TFreeAside::Wait();
    QCOMPARE(HeldDeletedFiles(), QStringList());
    QCOMPARE(K7Test::ReadFile(older), QByteArray("newer"));
    // Of the three files one name remains: plant.bk1 was renamed to plant.bk2, and the temporary
    // copy was removed.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plant.bk2"});
}

#include "tst_archive.moc"
