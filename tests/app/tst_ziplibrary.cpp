// The ZIP library is loaded when the first archive is opened, not at the
// program's start: the start with a project on its command line opens it
// with the library loaded late, the project saved then reads back whole,
// and a library that cannot be loaded is reported to the user as itself,
// never as a damaged project, and never ends the workbench.
#include "app/CoreWiring.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "model/archive/ZipFile.h"
#include "platform/K7Exception.h"
#include "platform/PluginPreload.h"
#include "platform/ZipLibrary.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/project/ProjectSession.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/WorkbenchStart.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

const char *const KMissingSoname = "libzip.so.0-not-installed";

bool ZipLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/") + KZipSoname);
}

// Runs the workbench's start with the file on its command line until
// `done` holds for its main window (or 30 s pass), then ends it.
void RunStart(const QString &file, const std::function<bool(TMainForm &)> &done)
{
    QTimer poll;
    QElapsedTimer limit;
    limit.start();
    bool finished = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TMainForm *>(widget); form && !finished)
                finished = done(*form);
        if (finished || limit.elapsed() > 30000)
            QCoreApplication::quit();
    });
    poll.start(10);
    QCOMPARE(RunWorkbench({QStringLiteral("k7soft"), file}, 0), 0);
    QVERIFY(finished);
}

} // namespace

class TestZipLibrary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program links none of it: nothing has opened an archive yet.
        QVERIFY(!ZipLibraryMapped());
        WireCore();
    }

    // The start's plug-in preload without a project on the command line
    // leaves the library unloaded: the first archive the user opens loads
    // it (startOpensAndSavesWithTheLibraryLoadedLate).
    void preloadWithoutProjectLeavesTheLibraryUnloaded()
    {
        {
            const TPluginPreload preload(false);
        }
        QVERIFY(!ZipLibraryMapped());
    }

    // Runs before anything loads the library: the process has not got it.
    void missingLibraryIsReportedAsItself()
    {
        K7Test::TDocumentsFolder documents;
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        TZipLibrary::UseSonameForTests(KMissingSoname);
        const QString expected = QStringLiteral("The ZIP library %1 cannot be loaded: ").arg(KMissingSoname);

        TZipFile zip;
        try {
            zip.Open(file);
            QFAIL("an archive opened without its library");
        } catch (const TZipLibraryMissing &error) {
            QVERIFY2(error.Message().startsWith(expected), qPrintable(error.Message()));
        }
        QVERIFY(!zip.IsOpen());

        // The start with the project: the user is told in a message box,
        // the window stays.
        QString told;
        bool empty = false;
        RunStart(file, [&](TMainForm &form) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return false;
            told = box->text();
            box->accept();
            empty = !form.Session().Project() || form.Session().Project()->Controllers().Count() == 0;
            return true;
        });
        QVERIFY2(told.startsWith(expected), qPrintable(told));
        QVERIFY(empty);
        QVERIFY(!ZipLibraryMapped());
        TZipLibrary::UseSonameForTests(nullptr);
    }

    // The start loads the library beside the window's construction or at
    // the open, whichever comes first; the project opens and saves as ever.
    void startOpensAndSavesWithTheLibraryLoadedLate()
    {
        K7Test::TDocumentsFolder documents;
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        const QString saved = documents.FilePath(QStringLiteral("saved.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        int controllers = -1;
        bool asked = false;
        bool savedAs = false;
        RunStart(file, [&](TMainForm &form) {
            asked = asked || QApplication::activeModalWidget() != nullptr;
            if (form.TreeModel().Root()->Children.empty() || !form.Session().Project())
                return false;
            TProject &project = *form.Session().Project();
            controllers = project.Controllers().Count();
            savedAs = TProjectFile(project).SaveProjectAs(saved);
            return true;
        });
        QVERIFY(!asked);
        QCOMPARE(controllers, 2);
        QVERIFY(savedAs);
        QVERIFY(ZipLibraryMapped());

        SetGlobalHardware(&K7Test::ShippedCatalog());
        TProject again;
        again.FileName = saved;
        QVERIFY(TProjectFile(again).OpenProject());
        QCOMPARE(again.Controllers().Count(), 2);
        SetGlobalHardware(nullptr);
    }
};

QTEST_MAIN(TestZipLibrary)
#include "tst_ziplibrary.moc"
