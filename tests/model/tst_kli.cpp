/*
 * Checks TKliContainer against independent ZIP tools: Python and the zip program inspect what it
 * writes or produce what it reads. Every test works in a fresh temporary folder and compares whole
 * documents byte for byte. The results fall into three groups: a first entry is returned, a
 * container without entries gives false, and a damaged, missing or encrypted one raises
 * K7Exception. The tests need python3 and zip on the search path.
 */
#include "model/archive/KliContainer.h"
#include "platform/K7Exception.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the script with "-c", so the first argument is sys.argv[1]. Returns false if the
// interpreter does not start, needs more than 60 seconds or exits with an error, and leaves output
// untouched in those cases.
bool Python(const QString &script, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

const QByteArray kDocument = "<?xml version=\"1.0\"?>\n<library>\n  <name>TON</name>\n</library>\n";

} // namespace

class TestKli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds a new folder for each test; assigning it destroys the previous QTemporaryDir, which
    // removes its files.
    void init();
    void createThenReadAndExtract();
    void readsFirstEntryOfForeignContainer();
    void emptyContainerHasNoEntry();
    void damagedOrEncryptedContainerRaises();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString Path(const QString &name) const { return FDir->filePath(name); }
};

void TestKli::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestKli::createThenReadAndExtract()
{
    QDir().mkpath(Path(QStringLiteral("functionblocks")));
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("functionblocks/TON.xml")), kDocument));
    const QString container = Path(QStringLiteral("functionblocks/TON.kli"));
    QVERIFY(K7Test::WriteFile(container, "an older container is replaced"));
    TKliContainer::Create(container, Path(QStringLiteral("functionblocks/TON.xml")));

    // A plain ZIP without password, the document under its bare name.
    QByteArray listing;
    // Bit 0 of the ZIP flags marks an encrypted entry, so the expected line "TON.xml 0" shows a
    // plain one. As the loop prints a line per entry, it also proves that there is just one.
    QVERIFY(Python(QStringLiteral("import sys, zipfile\n"
                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                  "for i in z.infolist(): print(i.filename, i.flag_bits & 1)\n"
                                  "sys.stdout.write(z.read('TON.xml').decode())\n"),
                   {container}, &listing));
    QCOMPARE(listing, QByteArray("TON.xml 0\n") + kDocument);

    QByteArray data;
    QVERIFY(TKliContainer::ReadFirstEntry(container, data));
    QCOMPARE(data, kDocument);
    QVERIFY(TKliContainer::ExtractFirstEntry(container, Path(QStringLiteral("out.xml"))));
    QCOMPARE(K7Test::ReadFile(Path(QStringLiteral("out.xml"))), kDocument);
}

void TestKli::readsFirstEntryOfForeignContainer()
{
    const QString container = Path(QStringLiteral("spec.kli"));
    // Two compressed entries from another writer: reading has to return the first and ignore the
    // second.
    QVERIFY(Python(QStringLiteral("import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                  "    z.writestr('spec.xml', sys.argv[2])\n"
                                  "    z.writestr('other.xml', 'second')\n"),
                   {container, QString::fromLatin1(kDocument)}));
    QByteArray data;
    QVERIFY(TKliContainer::ReadFirstEntry(container, data));
    QCOMPARE(data, kDocument);
}

void TestKli::emptyContainerHasNoEntry()
{
    const QString container = Path(QStringLiteral("empty.kli"));
    QVERIFY(Python(QStringLiteral("import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').close()\n"), {container}));
    // Starts with old content to show that the buffer is emptied even when there is no entry.
    QByteArray data("stale");
    QVERIFY(!TKliContainer::ReadFirstEntry(container, data));
    QVERIFY(data.isEmpty());
    QVERIFY(!TKliContainer::ExtractFirstEntry(container, Path(QStringLiteral("none.xml"))));
    QVERIFY(!QFile::exists(Path(QStringLiteral("none.xml"))));
}

void TestKli::damagedOrEncryptedContainerRaises()
{
    QByteArray data;
    // The text starts like a ZIP entry header but has no content behind it. The blank after \x04
    // is needed, because the "b" of "but" would otherwise be read as another hex digit.
    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("junk.kli")), "PK\x03\x04 but nothing else"));
    QVERIFY_THROWS_EXCEPTION(K7Exception, TKliContainer::ReadFirstEntry(Path(QStringLiteral("junk.kli")), data));
    QVERIFY_THROWS_EXCEPTION(K7Exception, TKliContainer::ReadFirstEntry(Path(QStringLiteral("missing.kli")), data));

    QVERIFY(K7Test::WriteFile(Path(QStringLiteral("doc.xml")), kDocument));
    QProcess zip;
    // The relative names passed to zip are resolved against this folder.
    zip.setWorkingDirectory(FDir->path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("pw"),
                                      QStringLiteral("locked.kli"), QStringLiteral("doc.xml")});
    QVERIFY(zip.waitForFinished(60000) && zip.exitCode() == 0);
    QVERIFY_THROWS_EXCEPTION(K7Exception, TKliContainer::ReadFirstEntry(Path(QStringLiteral("locked.kli")), data));
}

QTEST_GUILESS_MAIN(TestKli)
#include "tst_kli.moc"
