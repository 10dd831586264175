// The memory a simulation in the real k7sim ends with reaches the project as
// the user has changed it meanwhile: its controller renamed, its file saved
// elsewhere.
#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "comm/online/VariableAddress.h"
#include "model/archive/Archive.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/messages/MessageLines.h"
#include "shell/online/ShellSupervision.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/tree/TreeRename.h"
#include "shell/ui/MainForm.h"
#include "support/SupervisionSupport.h"
#include "support/Workbench.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace K7Test;

namespace {

TSupervisory &Supervisory(TWorkbench &w)
{
    return *w.Form->Commands().Supervision().Supervisory();
}

// Sets the global variable through the supervision and waits for a pass
// that wrote it; false when it could not be queued or no pass came.
bool SetOnline(TWorkbench &w, TController &c, const QString &name, const QString &value)
{
    TVariableQuery query;
    query.Controller = &c;
    query.VarName = name;
    TVariableAddress variable;
    QString message;
    TOnlineSession *session = Supervisory(w).Session(&c);
    if (!session || !GetVariableAddress(query, variable, message) ||
        !SetVariableValue(session, variable, value).isEmpty())
        return false;
    const quint64 passes = Supervisory(w).PassesRead(&c);
    return WaitFor([&] { return Supervisory(w).PassesRead(&c) > passes + 1; }, 30000);
}

// The last line of the Messages list that begins so, without that
// beginning; empty when there is none.
QString LastMessage(TWorkbench &w, const QString &beginning)
{
    const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Messages);
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (lines.Text(i).startsWith(beginning))
            return lines.Text(i).mid(beginning.size());
    return QString();
}

// The entry's bytes in the project's file; empty when it has none.
QByteArray EntryOfProject(TProject &project, const QString &entry)
{
    TProjectFile file(project);
    TArchive &archive = file.CreateArchive();
    QByteArray bytes;
    if (archive.FileExists(entry))
        bytes = archive.LoadXml(entry);
    file.CloseArchive();
    return bytes;
}

} // namespace

class TestSimulationMemory : public QObject {
    Q_OBJECT

private slots:
    void theSimulationsMemoryFollowsTheProject_data();
    void theSimulationsMemoryFollowsTheProject();
};

void TestSimulationMemory::theSimulationsMemoryFollowsTheProject_data()
{
    // When the change comes: before the simulation starts, or while it runs.
    QTest::addColumn<bool>("whileSimulating");
    QTest::addColumn<bool>("renamed"); // else saved as another file elsewhere
    QTest::newRow("renamed before simulating") << false << true;
    QTest::newRow("renamed while simulating") << true << true;
    QTest::newRow("saved elsewhere before simulating") << false << false;
    QTest::newRow("saved elsewhere while simulating") << true << false;
}

// A simulation starts from the memory the project holds for its controller
// and gives the project the memory it ends with: a rename of the
// controller, or a Save As into another folder, changes neither which
// memory that is nor where it goes.
void TestSimulationMemory::theSimulationsMemoryFollowsTheProject()
{
    QFETCH(bool, whileSimulating);
    QFETCH(bool, renamed);
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    Settings().simulator.tcpPort = FreePort();
    // A first simulation leaves its memory in the project.
    w.Trigger("ActionSimulate");
    QVERIFY2(c->IsSimulating(), qPrintable(w.Said()));
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());

    const auto change = [&] {
        if (renamed) {
            QVERIFY(RenameInPlace(w.Form->TreeModel(), w.Form->TreeModel().FindNode(c), QStringLiteral("Plant")));
            QCOMPARE(c->Name(), QStringLiteral("Plant"));
            return;
        }
        const QString other = w.Documents.FilePath(QStringLiteral("elsewhere/moved.qrj"));
        QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
        w.Dialogs.AnswerFile(other);
        w.Trigger("ActionSaveAs");
        QCOMPARE(w.Project()->FileName, other);
    };
    if (!whileSimulating)
        change();
    w.Form->Board().ClearMessages();
    w.Trigger("ActionSimulate");
    QVERIFY2(c->IsSimulating(), qPrintable(w.Said()));
    QVERIFY2(!LastMessage(w, QStringLiteral("Memory restored from ")).isEmpty(), qPrintable(w.Said()));
    // The simulation's memory now holds what the user set.
    QVERIFY(SetOnline(w, *c, QStringLiteral("%MW50"), QStringLiteral("4660")));
    if (whileSimulating)
        change();
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());
    QVERIFY(WaitFor([&] { return !LastMessage(w, QStringLiteral("Memory saved to ")).isEmpty(); }));
    const QByteArray ended = ReadFile(LastMessage(w, QStringLiteral("Memory saved to ")));
    QVERIFY(ended.contains(QByteArray::fromHex("3412")));

    // Saved, the project holds that memory under the controller's name.
    w.Trigger("ActionSaveAll");
    QVERIFY(w.Project()->Saved());
    const QString entry = QFileInfo(TControllerCommands::MemoryPath(*c)).fileName();
    QVERIFY2(entry.startsWith(c->Name() + QLatin1Char('.')), qPrintable(entry));
    QCOMPARE(EntryOfProject(*w.Project(), entry), ended);
}

QTEST_MAIN(TestSimulationMemory)
#include "tst_simulationmemory.moc"
