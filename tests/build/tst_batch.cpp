// `k7soft <folder>`: the batch build run as the program itself, on a tree
// of fixture projects written through the model's own save.
#include "build/driver/Builder.h"
#include "build/driver/DirBuilder.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageFiles.h"
#include "platform/Dialogs.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Every file below the folder, relative, sorted; symlinks not followed.
QStringList Files(const QString &root)
{
    QStringList files;
    // The Hidden filter is needed because the fixtures hold names such as `.hidden/skipped.qrj`
    // and `.keep`, which the comparisons must see. Without the FollowSymlinks flag the iterator
    // does not enter a linked folder, so a link back to the root cannot make it run in a circle.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Not following links keeps the walk out of linked folders, but a link to a file would
        // still be returned, so it is dropped here.
        if (!it.fileInfo().isSymLink())
            files << QDir(root).relativeFilePath(path);
    }
    // The iterator gives the names in the order of the file system. The callers compare whole
    // lists, so both sides must be sorted the same way.
    files.sort();
    return files;
}

} // namespace

// Each test fills temporary folders of its own, runs the program on them through RunK7soft, and
// then judges the run by its exit code, its output lines, its error lines and the files found on
// disk. No state passes from one test to the next.
class TestBatch : public QObject {
    Q_OBJECT

private slots:
    void projectFileNames_data()
    {
        // The rows fix the rule: the last extension decides, upper or lower case alike, and a name
        // must stand before it. So `a.b.qrj` is a project, `a.qrj.tmp` is not, and neither is a
        // bare `.qrj`.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("project");
        QTest::newRow("lower") << "a.qrj" << true;
        QTest::newRow("upper") << "A.QRJ" << true;
        QTest::newRow("two dots") << "a.b.qrj" << true;
        QTest::newRow("further extension") << "a.qrj.tmp" << false;
        QTest::newRow("backup") << "a.qrj.bak" << false;
        QTest::newRow("only the extension") << ".qrj" << false;
    }
    void projectFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, project);
        QCOMPARE(IsProjectFileName(name), project);
    }

    void folderOfProjects()
    {
        TRecordedMessages messages;
        QTemporaryDir dir;
        QTemporaryDir documents;
        const QString root = dir.filePath(QStringLiteral("tree"));
        // `x.qrj` is a folder with the name of a project: it must be searched like another folder,
        // not opened as a file. Projects below `.hidden` must be left out.
        for (const char *folder : {"tree/nested/deeper", "tree/.hidden", "tree/x.qrj", "tree/fail"})
            QDir().mkpath(dir.filePath(QLatin1String(folder)));
        // Of the projects written here five are to build (a.b, Upper, deep, inside, autosaved) and
        // three are to fail (emptyrung, damaged, protected), which makes the 8 files expected
        // below. The one in `.hidden` is not counted.
        WriteGoodProject(root + QStringLiteral("/a.b.qrj"));
        WriteGoodProject(root + QStringLiteral("/Upper.QRJ"));
        WriteGoodProject(root + QStringLiteral("/nested/deeper/deep.qrj"));
        WriteGoodProject(root + QStringLiteral("/x.qrj/inside.qrj"));
        WriteGoodProject(root + QStringLiteral("/.hidden/skipped.qrj"));
        WriteGoodProject(root + QStringLiteral("/autosaved.qrj"));
        // A temporary copy lies beside its project. It must not be counted as a ninth file, and
        // its bytes are compared again after the run.
        WriteFile(root + QStringLiteral("/autosaved.qrj.tmp"), ReadFile(root + QStringLiteral("/autosaved.qrj")));
        WriteEmptyRungProject(root + QStringLiteral("/fail/emptyrung.qrj"));
        WriteDamagedProject(root + QStringLiteral("/fail/damaged.qrj"));
        WriteProtectedProject(root + QStringLiteral("/fail/protected.qrj"), QStringLiteral("s3cret"));
        // An old image beside a project that fails must go.
        WriteFile(root + QStringLiteral("/fail/emptyrung.bin"), "old");
        // The link leads back to the root, so a search that followed it would meet the same
        // projects again and the count of 8 would be wrong.
        QVERIFY(QFile::link(root, root + QStringLiteral("/nested/loop")));

        // The state before the run is kept by relative path and used twice: its keys give the list
        // of files expected afterwards, its values the bytes that must not have changed.
        QMap<QString, QByteArray> before;
        for (const QString &file : Files(root))
            before[file] = ReadFile(root + QLatin1Char('/') + file);

        // Five of the eight projects build, yet the exit code is 1: one project that fails is
        // enough, and it does not keep the others from being built.
        const TBatchRun run = RunK7soft(root, documents.path());
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Lines.contains(QStringLiteral("8 files found.")));
        QVERIFY(run.Lines.contains(QStringLiteral("[Controller1]  0 errors, 0 warnings    Controller1 compiled OK")));
        QVERIFY(run.Lines.contains(QStringLiteral("[Controller1][ Error ][Line 0003]  Can't have an empty rung")));
        const QString failed = QStringLiteral("File %1 could not be loaded for compiling.");
        QVERIFY(run.Lines.contains(failed.arg(root + QStringLiteral("/fail/damaged.qrj"))));
        QVERIFY(run.Lines.contains(failed.arg(root + QStringLiteral("/fail/protected.qrj"))));
        QVERIFY(run.Lines.contains(QStringLiteral("Error compiling file %1. Make a separate compile to verify erros")
                                       .arg(root + QStringLiteral("/fail/emptyrung.qrj"))));
        // The summary follows the build lines.
        const QStringList summary = run.Lines.mid(run.Lines.indexOf(QStringLiteral("8 files found.")));
        // The position of the count line was shown to exist above, so indexOf cannot give -1 here.
        // The line after the count is already an error, and the list ends with the protected
        // project.
        QVERIFY(summary.at(1).startsWith(QStringLiteral("Error: [")));
        QCOMPARE(summary.last(), failed.arg(root + QStringLiteral("/fail/protected.qrj")));
        // Errors repeated in the summary begin with `Error: [`, so a line beginning with
        // `[Controller1]` could only be build output that came after the count.
        for (const QString &line : summary)
            QVERIFY(!line.startsWith(QLatin1String("[Controller1]")));

        // The old image of the failed project is taken out and the five new images are added.
        // Because the whole list is compared, a stray file fails the test too, such as an image
        // for the hidden project or one left in `bin`.
        QStringList expected = before.keys();
        expected.removeAll(QStringLiteral("fail/emptyrung.bin"));
        expected << QStringLiteral("a.b.bin") << QStringLiteral("Upper.bin") << QStringLiteral("nested/deeper/deep.bin")
                 << QStringLiteral("x.qrj/inside.bin") << QStringLiteral("autosaved.bin");
        expected.sort();
        QCOMPARE(Files(root), expected);
        // A batch run must not save the projects it opens, so every file except the old image is
        // compared byte by byte.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() != QLatin1String("fail/emptyrung.bin"))
                QVERIFY2(ReadFile(root + QLatin1Char('/') + it.key()) == it.value(), qPrintable(it.key()));
        // Files() lists no folders, so an empty `bin` left behind would escape the comparison
        // above and is looked for by itself.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/bin")));
        // Every copy is the same image: the projects differ only in name,
        // and the name block holds it.
        QCOMPARE(ReadFile(root + QStringLiteral("/a.b.bin")).size(),
                 ReadFile(root + QStringLiteral("/Upper.bin")).size());
    }

    void runsWithoutFailureExitZero()
    {
        QTemporaryDir dir;
        QTemporaryDir documents;
        // A folder without projects is no failure: the run says so in its one line and exits with
        // 0.
        TBatchRun run = RunK7soft(dir.path(), documents.path());
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Lines, QStringList({"No files QRJ found."}));
        // An argument that names no folder: without a display no project
        // opens, and the program says what it can do instead.
        const TBatchRun file = RunK7soft(dir.filePath(QStringLiteral("plant.qrj")), documents.path());
        // The path was never created, so it is no folder. Code 2 keeps this case apart from the 1
        // of a project that failed, and the text is looked for in Errors, not in Lines.
        QCOMPARE(file.ExitCode, 2);
        QVERIFY2(file.Errors.join(QLatin1Char('\n')).contains(QStringLiteral("needs a display")),
                 qPrintable(file.Errors.join(QLatin1Char('\n'))));
        QVERIFY(file.Errors.join(QLatin1Char('\n')).contains(QStringLiteral("k7soft <folder>")));
        WriteGoodProject(dir.filePath(QStringLiteral("good.qrj")));
        run = RunK7soft(dir.path(), documents.path());
        QCOMPARE(run.ExitCode, 0);
        // With nothing failed the summary has no line after the count. The wording stays `files`
        // for a single one.
        QCOMPARE(run.Lines.last(), QStringLiteral("1 files found."));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("good.bin"))));
        {
            // The copy is the image a single build of the project writes.
            TRecordedMessages messages;
            TScriptedDialogs dialogs;
            TDialogsScope scope(dialogs);
            TProject project;
            project.FileName = dir.filePath(QStringLiteral("good.qrj"));
            QVERIFY(TProjectFile(project).OpenProject());
            TBuilder builder;
            QVERIFY(builder.Build(project.Controllers()[0]));
            // The assembler works from the builder, so the build must have succeeded before the
            // image is saved.
            TImageAssembler assembler(builder);
            assembler.SaveImage();
            QCOMPARE(ReadFile(ImageFileName(*project.Controllers()[0], TImageFile::Image)),
                     ReadFile(dir.filePath(QStringLiteral("good.bin"))));
            QDir(dir.filePath(QStringLiteral("bin"))).removeRecursively();
        }
    }

    // The build empties bin of its own files only: a hidden file and a file
    // the user made read-only stay, through every build of the run and the
    // clean-up after it, and the folder that keeps them is named.
    void binKeepsWhatIsNotTheBuilds()
    {
        QTemporaryDir dir;
        QTemporaryDir documents;
        WriteGoodProject(dir.filePath(QStringLiteral("good.qrj")));
        // Both projects lie in the same folder and therefore share one `bin`, so the files to be
        // kept must outlast more than one build.
        WriteGoodProject(dir.filePath(QStringLiteral("other.qrj")));
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString hidden = bin + QStringLiteral("/.keep");
        const QString readOnly = bin + QStringLiteral("/notes.txt");
        // The counterpart to the two kept files: visible and writable, so it has to go.
        const QString stale = bin + QStringLiteral("/stale.bin");
        QVERIFY(WriteFile(hidden, "hidden"));
        QVERIFY(WriteFile(readOnly, "read-only"));
        QVERIFY(WriteFile(stale, "stale"));
        // The permission is taken away after the content is written, since the write itself needs
        // it.
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

        const TBatchRun run = RunK7soft(dir.path(), documents.path());
        // Files that had to stay are reported but do not count as an error.
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(ReadFile(hidden), QByteArray("hidden"));
        QCOMPARE(ReadFile(readOnly), QByteArray("read-only"));
        QVERIFY(!QFileInfo::exists(stale));
        // Only the two kept files remain, so the images and tables the builds put into `bin` are
        // gone as well, while the copies beside the projects are checked below.
        QCOMPARE(Files(bin), QStringList({".keep", "notes.txt"}));
        QVERIFY(run.Lines.contains(QStringLiteral("Não apagou ") + QDir::toNativeSeparators(bin + QLatin1Char('/'))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("good.bin"))));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.bin"))));
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void aMissingCatalogIsNamedAndBuildsNothing()
    {
        QTemporaryDir dir;
        QTemporaryDir documents;
        // An empty folder is given as the program's own. The error must name `catalog/brun.abs`
        // below it, which shows that the catalog was looked for there.
        QTemporaryDir programFolder;
        const QString project = dir.filePath(QStringLiteral("good.qrj"));
        WriteGoodProject(project);
        const QByteArray before = ReadFile(project);
        const TBatchRun run = RunK7soft(dir.path(), documents.path(), programFolder.path());
        QCOMPARE(run.ExitCode, 1);
        const QString errors = run.Errors.join(QLatin1Char('\n'));
        QVERIFY2(errors.contains(QStringLiteral("The hardware catalog ")), qPrintable(errors));
        QVERIFY2(errors.contains(QDir::toNativeSeparators(programFolder.filePath(QStringLiteral("catalog/brun.abs")))),
                 qPrintable(errors));
        // Without the catalog the project must stay byte for byte as it was, no image may appear,
        // and the run must not create a catalog file in place of the absent one.
        QCOMPARE(ReadFile(project), before);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("good.bin"))));
        QVERIFY(!QFileInfo::exists(programFolder.filePath(QStringLiteral("catalog/brun.abs"))));
    }
};

// This main creates a QCoreApplication, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
