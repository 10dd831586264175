// A project whose programs call user functions, user and library function
// blocks and the recipe block, with globals exchanged big-endian: built by
// `k7soft <folder>` and walked by python3, and built in process to show
// that the build leaves the declarations as the user made them.
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/driver/InstancesFAT.h"
#include "build/image/ImageAssembler.h"
#include "build/result/BuildResult.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/SaveState.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/iec/IECDataTypes.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/task/Task.h"
#include "platform/Dialogs.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// The archive entries of the project's user POUs, as unzip gives them.
QMap<QString, QByteArray> PouEntries(const QString &file)
{
    QByteArray list;
    RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), file}, &list);
    QMap<QString, QByteArray> entries;
    for (const QByteArray &name : list.split('\n'))
        if (name.contains("Motor") || name.contains(".F.")) {
            QByteArray content;
            RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QString::fromUtf8(name)}, &content);
            entries.insert(QString::fromUtf8(name), content);
        }
    return entries;
}

// Every entry of a project file, by name, as the archive reads it.
QMap<QString, QByteArray> AllEntries(const QString &file)
{
    TArchive archive;
    archive.SetFileName(file);
    archive.OpenArchive();
    QMap<QString, QByteArray> entries;
    for (const QString &name : archive.EntryNames())
        entries.insert(name, archive.LoadXml(name));
    archive.CloseArchive();
    return entries;
}

struct TOpened {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope Scope{Dialogs};
    TProject Project;
    explicit TOpened(const QString &file)
    {
        Project.FileName = file;
        if (!TProjectFile(Project).OpenProject())
            qFatal("the calls project does not open");
    }
    TController *Controller() { return Project.Controllers()[0]; }
};

// Builds every controller of the project and makes its image; the project
// stays as it was opened or saved: nothing is marked modified.
void BuildEvery(TOpened &opened)
{
    for (int i = 0; i < opened.Project.Controllers().Count(); ++i) {
        TController *c = opened.Project.Controllers()[i];
        TBuilder builder;
        QVERIFY2(builder.Build(c), qPrintable(opened.Messages.Sink.Build.join('\n')));
        TImageAssembler(builder).SaveImage();
        QVERIFY(c->LastBuild() && c->LastBuild()->ImageChecksum() != 0);
        QVERIFY2(!opened.Project.Modified, qPrintable(c->Name()));
        QVERIFY(opened.Project.Saved());
        QVERIFY(!c->Modified());
        QVERIFY(!c->App()->Modified());
    }
}

// Writes every document of the project, modified or not.
void SaveWhole(TOpened &opened)
{
    opened.Project.SaveState().SetSaveEverything(true);
    QVERIFY2(TProjectFile(opened.Project).SaveProject(true),
             qPrintable(opened.Dialogs.Shown.empty() ? QString() : opened.Dialogs.Shown.back().text));
    QVERIFY(!opened.Project.Modified);
}

// The calls project with more for a build to lay out and number: locals in
// a program and in the block, a timer inside the block, and direct
// addresses no variable of their group names yet.
void WriteLaidOutProject(const QString &file)
{
    std::unique_ptr<TProject> project = MakeCallsProject(file);
    TApp *app = project->Controllers()[0]->App();
    auto *motor = static_cast<TPOULadder *>(app->GetPOU(QStringLiteral("Motor")));
    auto *p1 = static_cast<TPOULadder *>(app->GetPOU(QStringLiteral("P1")));
    for (TPOU *pou : {static_cast<TPOU *>(motor), static_cast<TPOU *>(p1)}) {
        TVariableDeclaration local;
        local.Name = QStringLiteral("Count");
        local.DataType = IECDataTypes().Find(QStringLiteral("INT"));
        pou->LocalVariables()->Add(local);
    }
    AddInstance(*motor, QStringLiteral("TON"), QStringLiteral("Delay"), 1, {{"IN", "Cmd"}, {"PT", "T#1S"}},
                {{"Q", "Run"}});
    AddFunction(*p1, QStringLiteral("ADD"), {{"EN", "%MX45"}, {"IN1", "%MW41"}, {"IN2", "Count"}},
                {{"ENO", "%MX46"}, {"OUT", "%MW43"}});
    TProjectFile(*project).SaveProject(true);
}

} // namespace

class TestCalls : public QObject {
    Q_OBJECT

private slots:
    void batchBuildWalkedByPython()
    {
        QTemporaryDir dir;
        QTemporaryDir documents;
        const QString file = dir.filePath(QStringLiteral("calls.qrj"));
        WriteCallsProject(file);
        QStringList arguments{QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_calls.py"),
                              dir.filePath(QStringLiteral("calls.bin"))};
        {
            TOpened opened(file);
            TGlobalDataBlock *globals = opened.Controller()->GlobalDB();
            for (const char *name : {"Counts[0]", "Label"}) {
                const TIECReference *v = globals->FindVariable(QLatin1String(name));
                QVERIFY2(v, name);
                arguments << QString::number(v->CalcModbusAddress()) << QString::number(v->IOAddress());
            }
        }
        const TBatchRun run = RunK7soft(dir.path(), documents.path());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
        QByteArray walk;
        QVERIFY2(RunTool(QStringLiteral("python3"), arguments, &walk) == 0, walk.constData());
    }

    void exampleProjectBatchBuilds()
    {
        QTemporaryDir dir;
        QTemporaryDir documents;
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), dir.filePath("sample.qrj")));
        const TBatchRun run = RunK7soft(dir.path(), documents.path());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
        const QByteArray image = ReadFile(dir.filePath(QStringLiteral("sample.bin")));
        auto u32 = [&](int offset) { return quint32(ReadW32(image, offset)); };
        // One user function-block instance; the timer's group counts one.
        QVERIFY(u32(12) != 0xFFFFFFFF);
        QCOMPARE(ReadW16(image, int(u32(12)) + 8), 1u);
        QCOMPARE(u32(44), 1u);
    }

    // Every data block of a program or an instance lies past the globals of
    // every memory area: locals never share bytes with a global.
    void dataBlocksLieOutsideEveryGlobal()
    {
        QTemporaryDir dir;
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        std::unique_ptr<TProject> project = MakeCallsProject(dir.filePath(QStringLiteral("calls.qrj")));
        TController *c = project->Controllers()[0];
        TBuilder builder;
        QVERIFY2(builder.Build(c), qPrintable(messages.Sink.Build.join('\n')));

        std::vector<std::pair<uint32_t, uint32_t>> blocks; // address, size
        for (int i = 0; i < c->App()->GetPOUCount(); ++i) {
            const TPOU *pou = c->App()->GetItem(i);
            const TDataBlockLayout &block = builder.Result().FindPou(pou)->DataBlock();
            if (pou->Kind() == kinProgram && block.DataBlockSize())
                blocks.emplace_back(block.DataBlockAddress(), block.DataBlockSize());
        }
        for (const TInstancesFAT *table :
             {static_cast<TInstancesFAT *>(&builder.FFunctionsFAT), static_cast<TInstancesFAT *>(&builder.FFbsFat)})
            for (int i = 0; i < table->Count(); ++i)
                blocks.emplace_back(table->Item(i)->FDataBlock.DataBlockAddress(),
                                    table->Item(i)->FDataBlock.DataBlockSize());
        QVERIFY(blocks.size() >= 4);

        const TGlobalDataBlock *globals = c->GlobalDB();
        uint32_t userEnd = 0;
        for (const TMemoryArea *area :
             {&globals->SystemArea, &globals->UserArea, &globals->IOArea, &globals->RemoteIOArea, &globals->IOTempArea})
            for (int g = 0; g < area->Count(); ++g) {
                const TIECGlobalVariables *group = area->GetItem(g);
                const uint32_t begin = group->InitialAddress, end = begin + uint32_t(group->Length);
                if (area == &globals->UserArea)
                    userEnd = std::max(userEnd, end);
                for (const auto &[address, size] : blocks)
                    QVERIFY2(address + size <= begin || address >= end,
                             qPrintable(QStringLiteral("block %1+%2 overlaps %3 (%4-%5)")
                                            .arg(address)
                                            .arg(size)
                                            .arg(group->Prefix)
                                            .arg(begin)
                                            .arg(end)));
            }
        QCOMPARE(c->GetDataBlockAddress(), (userEnd + 256 + 3) / 4 * 4);
    }

    void functionBlockInstanceOutsideAProgramIsRefused()
    {
        QTemporaryDir dir;
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        std::unique_ptr<TProject> project = MakeCallsProject(dir.filePath(QStringLiteral("calls.qrj")));
        TController *c = project->Controllers()[0];
        TPOU *motor = c->App()->GetPOU(QStringLiteral("Motor"));
        TPOU *inner = c->App()->AddPOU(kinFunctionBlock, lagLadder, true);
        inner->SetName(QStringLiteral("Inner"));
        inner->UpdateAvailableBlock();
        motor->FBInstances()->Add(QStringLiteral("X"), QStringLiteral("Inner"), QStringLiteral("g"), QString(), -1);
        TBuilder builder;
        QVERIFY(!builder.Build(c));
        QVERIFY2(messages.Sink.Build.contains(QStringLiteral(
                     "[Controller1][ Error ]  Function block instance Motor.X must be declared in a program.")),
                 qPrintable(messages.Sink.Build.join('\n')));
    }

    void usedFunctionsFollowEachBlockOnce()
    {
        QTemporaryDir dir;
        TRecordedMessages messages;
        std::unique_ptr<TProject> project = MakeCallsProject(dir.filePath(QStringLiteral("calls.qrj")));
        TApp *app = project->Controllers()[0]->App();
        auto *motor = static_cast<TPOULadder *>(app->GetPOU(QStringLiteral("Motor")));
        auto *inner = static_cast<TPOULadder *>(app->AddPOU(kinFunctionBlock, lagLadder, true));
        inner->SetName(QStringLiteral("Inner"));
        inner->UpdateAvailableBlock();
        // Motor uses F and now Inner; Inner uses Motor again.
        AddUserBlockBox(*motor, QStringLiteral("Inner"));
        AddUserBlockBox(*inner, QStringLiteral("Motor"));
        QStringList names;
        LadderPou(*project, QStringLiteral("Program0"))->GetUsedFunctionsNames(names);
        QCOMPARE(names, QStringList({"F"}));
        names.clear();
        inner->GetUsedFunctionsNames(names);
        QCOMPARE(names, QStringList({"F"}));
    }

    void instancesPerTaskAndUnknownFunctions()
    {
        QTemporaryDir dir;
        TRecordedMessages messages;
        std::unique_ptr<TProject> project = MakeCallsProject(dir.filePath(QStringLiteral("calls.qrj")));
        TController *c = project->Controllers()[0];
        // A box naming a function the application does not hold.
        TLadderComplexBlock *ghost = AddUserBlockBox(*LadderPou(*project, QStringLiteral("P1")), QStringLiteral("F"));
        ghost->Name = QStringLiteral("Ghost");
        LogManager()->SetLogMode(lmBuild);
        TFunctionsFAT functions(c);
        functions.MakeLists();
        QCOMPARE(functions.Count(), 2);
        QCOMPARE(functions.Item(0)->FTask, nullptr);
        QCOMPARE(functions.Item(1)->FTask->Name(), QStringLiteral("Fast"));
        QVERIFY(functions.FindFunctionTask(nullptr, QStringLiteral("F")) == functions.Item(0));
        QVERIFY(!functions.FindFunctionTask(nullptr, QStringLiteral("f")));
        QVERIFY2(messages.Sink.Build.contains(QStringLiteral("[Controller1][ Error ]  Function Ghost not found")),
                 qPrintable(messages.Sink.Build.join('\n')));
    }

    // A build computes what it computes beside the project: after it every
    // document saves to the same bytes, and nothing is marked modified. The
    // first build also declares the fixed variables that the programs'
    // direct addresses name (%MX1 and the like), as any look-up of them
    // does (the editor's display too): the document is compared from the
    // second build on.
    void buildLeavesTheDocumentAsItWas()
    {
        SetGlobalHardware(&ShippedCatalog());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        TOpened opened(file);
        QCOMPARE(opened.Project.Controllers().Count(), 2);
        BuildEvery(opened);
        SaveWhole(opened);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = AllEntries(file);
        QVERIFY(before.size() > 20);
        BuildEvery(opened);
        SaveWhole(opened);
        const QMap<QString, QByteArray> after = AllEntries(file);
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    void aFirstBuildLeavesTheSavedBytes_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::newRow("the sample") << true;
        QTest::newRow("locals, a timer in a block, new direct addresses") << false;
    }

    // What a build works out about a project that was never built stays out
    // of its documents: saved whole before the build and after it, the
    // bytes are the same.
    void aFirstBuildLeavesTheSavedBytes()
    {
        QFETCH(bool, sample);
        SetGlobalHardware(&ShippedCatalog());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("project.qrj"));
        if (sample) {
            QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        } else {
            WriteLaidOutProject(file);
        }
        TOpened opened(file);
        SaveWhole(opened);
        const QMap<QString, QByteArray> before = AllEntries(file);
        BuildEvery(opened);
        SaveWhole(opened);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> after = AllEntries(file);
        QCOMPARE(after.keys(), before.keys());
        QStringList changed, userAreas;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (after.value(it.key()) != it.value())
                (it.key().endsWith(QLatin1String("memory_area_user.xml")) ? userAreas : changed) << it.key();
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1String(", "))));
        QVERIFY2(userAreas.isEmpty(), qPrintable(userAreas.join(QLatin1String(", "))));
    }

    void buildLeavesTheOutputDeclarations()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("calls.qrj"));
        WriteCallsProject(file);
        const QMap<QString, QByteArray> before = PouEntries(file);
        QVERIFY(!before.isEmpty());
        {
            TOpened opened(file);
            TBuilder builder;
            QVERIFY2(builder.Build(opened.Controller()), qPrintable(opened.Messages.Sink.Build.join('\n')));
            // Every document is written again, the POUs' included.
            opened.Project.SaveState().SetSaveEverything(true);
            const bool saved = TProjectFile(opened.Project).SaveProject(true);
            QVERIFY(saved);
        }
        QCOMPARE(PouEntries(file), before);
    }
};

QTEST_GUILESS_MAIN(TestCalls)
#include "tst_calls.moc"
