// The program's start-up wiring: with it, the workbench process opens a
// project file with its ladder programs.
#include "app/CoreWiring.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "model/project/ProjectFile.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCoreWiring : public QObject {
    Q_OBJECT

private slots:
    // The shipped example, opened as the workbench opens it: nothing else
    // in this process installs the POU factory.
    void workbenchOpensTheExampleProject()
    {
        K7Test::TRecordedMessages messages;
        SetGlobalHardware(&K7Test::ShippedCatalog());
        WireCore();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        TProject project;
        project.FileName = file;
        QVERIFY(TProjectFile(project).OpenProject());
        QCOMPARE(project.Controllers().Count(), 2);
        const TApp *app = project.Controllers()[0]->App();
        QVERIFY(app->GetPOUCount() > 0);
        const auto *program = dynamic_cast<const TPOULadder *>(app->GetItem(0));
        QVERIFY(program);
        QVERIFY(program->Rungs.Count() > 0);
        QCOMPARE(messages.Sink.Messages, QStringList());
        SetGlobalHardware(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCoreWiring)
#include "tst_corewiring.moc"
