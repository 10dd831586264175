#include "comm/ui/FrmIOSim.h"
#include "comm/ui/FrmScriptEditor.h"
#include "model/app/App.h"
#include "model/app/ScriptTrust.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/Archive.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/ScriptCommands.h"
#include "shell/ui/FrmConfig.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/PageArea.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

// A project received from elsewhere carries a simulator script. Simulate
// asks once, naming it, before it runs; the answer holds for the project
// and that text, is asked again when the text changes, in another project
// file or once Preferences forgot it; a script the user edits in the
// workbench runs unasked, also after the project was saved and opened
// again. Every simulation runs the real k7sim on a loopback port the test
// chose; the script's top level appends a line to a file, so the test sees
// whether it ran (the simulator runs it before it listens, so a simulation
// online has run it or left it out).
class TestScriptTrust : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void receivedScriptsRunOnlyWhenTrusted();
    void aNameCannotAnswerForTheUser_data();
    void aNameCannotAnswerForTheUser();
    void stopEndsWhatAScriptStarted();

private:
    // Simulate with `choice` as the answer to a question (-1: none
    // expected); the questions asked meanwhile.
    QList<TScriptedDialogs::TShown> Simulate(int choice);
    void Stop();
    // Opens the project file again, as a user does after receiving it.
    void Reopen(const QString &file);
    // Replaces the script's text in the project file.
    void WriteScript(const QString &file, const QString &comment) const;
    void WriteScriptText(const QString &file, const QString &text) const;
    QString ScriptText(const QString &comment) const;
    int Runs() const;
    TController *Controller() const { return FWorkbench->Project()->Controllers().Find(QStringLiteral("Controller1")); }

    std::unique_ptr<TWorkbench> FWorkbench;
    QTemporaryDir FDir;
};

void TestScriptTrust::initTestCase()
{
    FWorkbench = std::make_unique<TWorkbench>();
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    WriteScript(FWorkbench->File, QStringLiteral("first"));
    Reopen(FWorkbench->File);
}

QString TestScriptTrust::ScriptText(const QString &comment) const
{
    return QStringLiteral("# %1\nwith open(r'%2', 'a') as ran:\n    ran.write('Marker\\n')\n")
        .arg(comment, FDir.filePath(QStringLiteral("ran")));
}

void TestScriptTrust::WriteScript(const QString &file, const QString &comment) const
{
    WriteScriptText(file, ScriptText(comment));
}

void TestScriptTrust::WriteScriptText(const QString &file, const QString &text) const
{
    TArchive archive;
    archive.SetFileName(file);
    archive.OpenArchive();
    archive.SaveString(QStringLiteral("Controller1.Marker.py"), text);
    archive.CloseArchive();
}

void TestScriptTrust::Reopen(const QString &file)
{
    if (FWorkbench->Project())
        FWorkbench->Trigger("ActionClose");
    QVERIFY(!FWorkbench->Project());
    FWorkbench->Form->OpenArgument(file);
    QVERIFY(FWorkbench->Project());
    QVERIFY(Controller());
    QVERIFY(Controller()->App()->SimulatorScripts().Find(QStringLiteral("Marker")));
    FWorkbench->SelectController(Controller());
}

int TestScriptTrust::Runs() const
{
    QFile file(FDir.filePath(QStringLiteral("ran")));
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

QList<TScriptedDialogs::TShown> TestScriptTrust::Simulate(int choice)
{
    const size_t mark = FWorkbench->Dialogs.Shown.size();
    if (choice >= 0)
        FWorkbench->Dialogs.AnswerChoice(choice);
    FWorkbench->SelectController(Controller());
    FWorkbench->Trigger("ActionSimulate");
    QList<TScriptedDialogs::TShown> questions;
    for (size_t i = mark; i < FWorkbench->Dialogs.Shown.size(); ++i)
        if (FWorkbench->Dialogs.Shown[i].kind == QStringLiteral("choice"))
            questions << FWorkbench->Dialogs.Shown[i];
    return questions;
}

void TestScriptTrust::Stop()
{
    QVERIFY(Controller()->IsSimulating());
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!Controller()->IsSimulating());
}

void TestScriptTrust::receivedScriptsRunOnlyWhenTrusted()
{
    const TFrmIOSim &panel = FWorkbench->Form->IOSim();

    // Asked once, naming the script: without scripts, the simulation runs
    // and the I/O Simulator says what was left out.
    QList<TScriptedDialogs::TShown> asked = Simulate(1);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].text.startsWith(QStringLiteral(
                 "This project contains simulator scripts that run as programs on this computer:\r\n\r\nMarker\r\n")),
             qPrintable(asked[0].text));
    QCOMPARE(asked[0].choices, QStringList({"Run them", "Simulate without scripts", "Cancel"}));
    // Enter does not run a stranger's code.
    QCOMPARE(asked[0].defaultChoice, 1);
    QVERIFY(Controller()->IsSimulating());
    QVERIFY(Controller()->IsOnline());
    QCOMPARE(Runs(), 0);
    QVERIFY(panel.LeftOutNotice()->isVisibleTo(&panel));
    QVERIFY(panel.LeftOutNotice()->text().contains(QStringLiteral("Marker")));
    Stop();
    // The answer is remembered beside config.ini, not in the project.
    QVERIFY(QFile::exists(TScriptTrust::FileName()));
    QVERIFY(Simulate(-1).isEmpty());
    QCOMPARE(Runs(), 0);
    Stop();

    // Preferences forget it: asked again, and now it runs, then unasked.
    FWorkbench->Dialogs.FillModal([](QObject &object) {
        auto *dialog = qobject_cast<TFrmConfig *>(&object);
        if (!dialog)
            return 0;
        dialog->ForgetScriptsButton()->click();
        dialog->OkClick();
        return dialog->result();
    });
    FWorkbench->Trigger("ActionOptions");
    QVERIFY(!QFile::exists(TScriptTrust::FileName()));
    QCOMPARE(Simulate(0).size(), 1);
    QVERIFY(Controller()->IsOnline());
    QCOMPARE(Runs(), 1);
    QVERIFY(!panel.LeftOutNotice()->isVisibleTo(&panel));
    Stop();
    QVERIFY(Simulate(-1).isEmpty());
    QCOMPARE(Runs(), 2);
    Stop();

    // A changed script is asked about again; Cancel simulates nothing.
    FWorkbench->Trigger("ActionClose");
    WriteScript(FWorkbench->File, QStringLiteral("second"));
    Reopen(FWorkbench->File);
    QCOMPARE(Simulate(2).size(), 1);
    QVERIFY(!Controller()->IsSimulating());
    QCOMPARE(FWorkbench->Form->Commands().SimulatorProcess().state(), QProcess::NotRunning);
    QCOMPARE(Runs(), 2);

    // The same file under another name is another project: asked.
    const QString copy = FDir.filePath(QStringLiteral("copy.qrj"));
    QVERIFY(QFile::copy(FWorkbench->File, copy));

    // A character typed in the script's page and erased leaves the text
    // received: still asked.
    TSimulatorScript *script = Controller()->App()->SimulatorScripts().Find(QStringLiteral("Marker"));
    ShowSimulatorScript(*Controller(), *script);
    auto *page = qobject_cast<TFrmScriptEditor *>(FWorkbench->Form->Pages().ActiveForm());
    QVERIFY(page);
    page->Memo()->setFocus();
    page->Memo()->moveCursor(QTextCursor::End);
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(Simulate(2).size(), 1);
    QVERIFY(!Controller()->IsSimulating());
    QCOMPARE(Runs(), 2);

    // The user edits the script in its page: it runs unasked, and so it
    // does after a save and a new opening.
    ShowSimulatorScript(*Controller(), *script);
    QCOMPARE(FWorkbench->Form->Pages().ActiveForm(), page);
    page->Memo()->setFocus();
    page->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("# mine"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(Simulate(-1).isEmpty());
    QCOMPARE(Runs(), 3);
    Stop();
    FWorkbench->Trigger("ActionSaveAll");
    Reopen(FWorkbench->File);
    QVERIFY(Simulate(-1).isEmpty());
    QCOMPARE(Runs(), 4);
    Stop();

    Reopen(copy);
    QCOMPARE(Simulate(2).size(), 1);
    QVERIFY(!Controller()->IsSimulating());
    QCOMPARE(Runs(), 4);
}

QTEST_MAIN(TestScriptTrust)
#include "tst_scripttrust.moc"

void TestScriptTrust::aNameCannotAnswerForTheUser_data()
{
    // A received project whose folder or file name carries, after a line
    // break, the line that would answer "run" for its own script.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(ScriptText(QStringLiteral("received")).toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString line = QStringLiteral("\nsha256-") + digest + QStringLiteral("=run (x)\n");
    QTest::newRow("folder") << QStringLiteral("p6") + line << QStringLiteral("plant.qrj");
    QTest::newRow("file") << QStringLiteral("received") << QStringLiteral("plant\r") + line + QStringLiteral(".qrj");
}

void TestScriptTrust::aNameCannotAnswerForTheUser()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QVERIFY(QDir().mkpath(FDir.filePath(folder)));
    const QString file = FDir.filePath(folder + QLatin1Char('/') + fileName);
    QVERIFY(QFile::copy(FWorkbench->File, file));
    WriteScript(file, QStringLiteral("received"));
    Reopen(file);
    const int runs = Runs();

    // Without scripts, as the user answers; and so again, unasked.
    QCOMPARE(Simulate(1).size(), 1);
    Stop();
    QVERIFY(Simulate(-1).isEmpty());
    Stop();
    QCOMPARE(Runs(), runs);
    FWorkbench->Trigger("ActionClose");
}

// A trusted script that forks a copy of the simulator and starts a thread
// that never ends: Stop Simulation ends the simulator (by itself, not
// killed after the wait), and what the script started with it, so the
// port is free for the next simulation.
void TestScriptTrust::stopEndsWhatAScriptStarted()
{
    const QString file = FDir.filePath(QStringLiteral("leaves.qrj"));
    QVERIFY(QFile::copy(FWorkbench->File, file));
    WriteScriptText(file, QStringLiteral("import os, select, threading\n\n"
                                         "threading.Thread(target=lambda: select.select([], [], [], 3600)).start()\n"
                                         "if os.fork() == 0:\n    select.select([], [], [], 3600)\n"));
    Reopen(file);
    QCOMPARE(Simulate(0).size(), 1);
    QVERIFY(Controller()->IsOnline());
    Stop();
    const QProcess &simulator = FWorkbench->Form->Commands().SimulatorProcess();
    QCOMPARE(simulator.state(), QProcess::NotRunning);
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
    QTcpServer next;
    QTRY_VERIFY2_WITH_TIMEOUT(next.isListening() ||
                                  next.listen(QHostAddress::LocalHost, quint16(Settings().simulator.tcpPort)),
                              qPrintable(next.errorString()), 10000);
    next.close();
    FWorkbench->Trigger("ActionClose");
}
