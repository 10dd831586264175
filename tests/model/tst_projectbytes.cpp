// The bytes of every entry a save writes, for the example project and the
// generated large project: saved from the model, and saved again after the
// file was opened, each entry must match its reference list of SHA-256
// digests in tests/fixtures/projectfile (<scale>.manifest and
// <scale>.reopened.manifest). Only the program's version in the
// project document is left out, so that a new version number needs no new
// list.
//
// K7_GOAL_SCALE=1 adds the benchmark's full-size project (slow under the
// sanitizers). K7_WRITE_MANIFESTS=1 writes the lists anew from what the
// code saves now: only for a change of a document that is meant.
#include "bench/support/LargeProject.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/services/ProgramVersion.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

using TManifest = std::map<QString, QByteArray>;

// What an entry is compared by: its digest and its size.
QByteArray Fingerprint(QByteArray bytes, const QString &entry)
{
    if (entry == QLatin1String("project.xml"))
        bytes.replace("<ide_version>" + GetProgramVersionText().toUtf8() + "</ide_version>",
                      "<ide_version></ide_version>");
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + ' ' + QByteArray::number(bytes.size());
}

TManifest ManifestOf(const QString &fileName)
{
    TArchive archive;
    archive.SetFileName(fileName);
    archive.OpenArchive();
    TManifest manifest;
    for (const QString &entry : archive.EntryNames())
        manifest[entry] = Fingerprint(archive.LoadXml(entry), entry);
    archive.CloseArchive();
    return manifest;
}

QByteArray Text(const TManifest &manifest)
{
    QByteArray text;
    for (const auto &[entry, fingerprint] : manifest)
        text += fingerprint + ' ' + entry.toUtf8() + '\n';
    return text;
}

TManifest Parse(const QByteArray &text)
{
    TManifest manifest;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3)
            manifest[QString::fromUtf8(fields[2])] = fields[0] + ' ' + fields[1];
    }
    return manifest;
}

QString ManifestFile(const QString &name)
{
    return K7Test::Fixture(QStringLiteral("projectfile/%1.manifest").arg(name));
}

// The list of that name, written anew first when asked to.
TManifest Expected(const QString &name, const TManifest &actual)
{
    if (qEnvironmentVariableIntValue("K7_WRITE_MANIFESTS") == 1 && !K7Test::WriteFile(ManifestFile(name), Text(actual)))
        qWarning("%s was not written", qPrintable(ManifestFile(name)));
    return Parse(K7Test::ReadFile(ManifestFile(name)));
}

// The entries that differ, are missing or are new; empty when none.
QString Differences(const TManifest &expected, const TManifest &actual)
{
    QStringList lines;
    for (const auto &[entry, fingerprint] : expected) {
        const auto found = actual.find(entry);
        if (found == actual.end())
            lines << entry + QStringLiteral(" missing");
        else if (found->second != fingerprint)
            lines << entry + QStringLiteral(" differs");
    }
    for (const auto &[entry, fingerprint] : actual)
        if (!expected.count(entry))
            lines << entry + QStringLiteral(" unexpected");
    if (lines.size() > 10)
        lines = lines.mid(0, 10) << QStringLiteral("...");
    return lines.join(QLatin1Char('\n'));
}

bool Saved(TProject &project, const QString &fileName)
{
    return TProjectFile(project).SaveProjectAs(fileName);
}

} // namespace

class TestProjectBytes : public QObject {
    Q_OBJECT

private slots:
    void init() { Settings().backup = decltype(TSettings::backup){}; }

    void entriesKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("pous");
        QTest::newRow("example") << QStringLiteral("example") << 0;
        // Enough POUs and globals that every document that grows with the
        // project holds many items, small enough for the sanitizers.
        QTest::newRow("reduced") << QStringLiteral("reduced") << 60;
        QTest::newRow("goal") << QStringLiteral("goal") << TLargeProjectScale().Pous;
    }

    void entriesKeepTheirBytes()
    {
        QFETCH(QString, scale);
        QFETCH(int, pous);
        if (scale == QLatin1String("goal") && qEnvironmentVariableIntValue("K7_GOAL_SCALE") != 1)
            QSKIP("K7_GOAL_SCALE=1 compares the full-size project");
        K7Test::TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope dialogsScope{dialogs};
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("plant.qrj"));
        const QString second = dir.filePath(QStringLiteral("again.qrj"));
        {
            TProject project;
            if (pous == 0)
                BuildExampleProject(project, K7Test::ShippedCatalog());
            else
                BuildLargeProject(project, K7Test::ShippedCatalog(), {pous, pous * 20, pous * 10});
            project.Name = QStringLiteral("plant");
            QVERIFY(Saved(project, first));
        }
        const TManifest saved = ManifestOf(first);
        const TManifest expected = Expected(scale, saved);
        QVERIFY2(!expected.empty(), qPrintable(ManifestFile(scale) + QStringLiteral(" is missing")));
        QCOMPARE(Differences(expected, saved), QString());

        // Opened and saved again under another name (written into the
        // project document, put back here).
        {
            TProject project;
            project.FileName = first;
            QVERIFY(TProjectFile(project).OpenProject());
            project.Name = QStringLiteral("plant");
            QVERIFY(Saved(project, second));
        }
        TManifest again = ManifestOf(second);
        TArchive archive;
        archive.SetFileName(second);
        archive.OpenArchive();
        QByteArray project = archive.LoadXml(QStringLiteral("project.xml"));
        archive.CloseArchive();
        project.replace("<name>again</name>", "<name>plant</name>");
        again[QStringLiteral("project.xml")] = Fingerprint(project, QStringLiteral("project.xml"));
        const QString reopened = scale + QStringLiteral(".reopened");
        const TManifest expectedAgain = Expected(reopened, again);
        QVERIFY2(!expectedAgain.empty(), qPrintable(ManifestFile(reopened) + QStringLiteral(" is missing")));
        QCOMPARE(Differences(expectedAgain, again), QString());
    }
};

QTEST_GUILESS_MAIN(TestProjectBytes)
#include "tst_projectbytes.moc"
