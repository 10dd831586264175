/*
 * Drives the main window's Watch dock through one full cycle: open a copy of the example project,
 * supervise its first watched controller against a simulator process, see a poked value appear,
 * then stop and see the unknown mark. The project supplies the watched variable and the simulator
 * its memory. The supervisory object links them and lives only in the inner block, so the dock
 * must be given it and relieved of it there.
 */
#include "comm/online/Supervisory.h"
#include "comm/ui/FrmWatch.h"
#include "comm/ui/WatchModel.h"
#include "comm/watch/WatchList.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/ui/MainForm.h"
#include "support/OnlinePeer.h"
#include "support/TestSupport.h"

#include <QDockWidget>
#include <QFile>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

// The Watch dock of the main window, offscreen, on the example project:
// its watched variable follows k7sim (a real process on a loopback port it
// chose) once the controller is supervised, and shows "????" offline.
class TestWatchDock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void watchDockFollowsTheController();
};

void TestWatchDock::watchDockFollowsTheController()
{
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope dialogsScope{dialogs};
    auto form = std::make_unique<TMainForm>();
    form->resize(1024, 700);
    form->show();
    const QString file = documents.FilePath(QStringLiteral("copy.qrj"));
    QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
    // QFile::copy carries the permissions over, so a copy of a read-only example would be
    // read-only as well.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    form->OpenArgument(file);
    TProject *project = form->Session().Project();
    QVERIFY(project);

    TFrmWatch &watch = form->Watch();
    QCOMPARE(form->Dock(QLatin1String(TMainForm::DockPanels()[4].Key))->widget(), &watch);
    TWatchList &list = project->WatchList();
    QVERIFY(list.Count() > 0);
    TWatchController *group = list.Item(0);
    auto *controller = dynamic_cast<TController *>(group->Controller);
    QVERIFY(controller && group->Count() > 0);
    TWatchVariable *variable = group->Item(0);
    QVERIFY(variable->Reference);

    TSimulatorPeer peer;
    QVERIFY2(peer.Start(), peer.Output().constData());
    peer.Connect(*controller);
    // A global setting: the shorter delay applies while this test supervises, and 50 is put back
    // at the end.
    Settings().supervision.sleepDelay = 5;
    TQuietNotifier notifier;
    {
        TSupervisory supervisory(&notifier, peer.Folder());
        watch.SetSupervisory(&supervisory);
        QVERIFY(supervisory.AddController(controller));
        watch.AddController(controller);
        QVERIFY(variable->Tag);
        // The low byte comes first: 0c 00 is 0x000C, shown as 12.
        QVERIFY(peer.Poke(variable->Reference->IOAddress(), QByteArray::fromHex("0c00")));
        const QModelIndex value = watch.Model()->IndexOf(variable, 1);
        QVERIFY(WaitFor([&] { return value.data().toString() == QLatin1String("12"); }));

        supervisory.DeleteController(controller);
        watch.StopController(controller);
        QCOMPARE(watch.Model()->IndexOf(variable, 1).data().toString(), QStringLiteral("????"));
        // The dock must drop its pointer before the block ends and destroys the supervisory
        // object.
        watch.SetSupervisory(nullptr);
    }
    Settings().supervision.sleepDelay = 50;
    // The window goes before the globals are finalized.
    form.reset();
    FinalizeGlobals();
}

QTEST_MAIN(TestWatchDock)
#include "tst_watchdock.moc"
