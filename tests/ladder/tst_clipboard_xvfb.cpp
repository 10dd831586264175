// Rungs copied in one running workbench paste into another: a second
// process copies the example program's rungs to the system clipboard of a
// real X server (run under Xvfb) and stays its owner; this process pastes
// them into the emptied program of its own project.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/pou/POULadder.h"
#include "model/services/ProgramVersion.h"
#include "project/project/Project.h"
#include "support/ExampleLadder.h"
#include "support/LadderBuild.h"

#include <QClipboard>
#include <QDomDocument>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

using namespace K7Test;

namespace {

const QString SourceProject = QStringLiteral("/projects/source plant.qrj");

// The element count of every rung.
QList<int> BlockCounts(const TPOULadder &pou)
{
    QList<int> counts;
    for (int i = 0; i < pou.Rungs.Count(); ++i)
        counts << pou.Rungs.Items(i)->LadderBlocks.Count();
    return counts;
}

} // namespace

class TstClipboardXvfb : public QObject {
    Q_OBJECT

private slots:
    void rungsPasteFromAnotherWorkbench()
    {
        QProcess owner;
        owner.start(QStringLiteral(K7_CLIPBOARD_OWNER), {SourceProject});
        QVERIFY2(owner.waitForStarted(10000), qPrintable(owner.errorString()));
        const auto end = qScopeGuard([&owner] {
            owner.kill();
            owner.waitForFinished(5000);
        });
        QByteArray said;
        for (int i = 0; i < 30 && !said.contains("copied\n"); ++i)
            if (owner.waitForReadyRead(1000))
                said += owner.readAllStandardOutput();
        QVERIFY2(said.contains("copied\n"), owner.readAllStandardError().constData());

        TLoadedLibraries libraries;
        TExampleLadder example;
        example.Project->FileName = QStringLiteral("/projects/other plant.qrj");
        TPOULadder &pou = *example.Program;
        const QList<int> expected = BlockCounts(pou);
        TLadderEditor editor{pou};
        TLadderEditing edit{editor};
        while (pou.Rungs.Count() > 0) {
            pou.SetCurrentRung(pou.Rungs.Items(0));
            QVERIFY(edit.DeleteRung());
        }

        // The envelope names the copying workbench's version and project.
        QDomDocument document;
        QVERIFY(document.setContent(QGuiApplication::clipboard()->text()));
        const QDomElement root = document.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("brun_clipboard_data"));
        QCOMPARE(root.firstChildElement("version").text(), GetProgramVersionText());
        QCOMPARE(root.firstChildElement("project").text(), SourceProject);
        QCOMPARE(root.firstChildElement("key").text(), QStringLiteral("ladder_rungs"));

        edit.ClipboardPaste();
        QCOMPARE(BlockCounts(pou), expected);
        for (int i = 0; i < pou.Rungs.Count(); ++i)
            QCOMPARE(CheckLinks(pou.Rungs.Items(i)->LadderBlocks), QString());
        QCOMPARE(pou.CurrentRung(), pou.Rungs.Items(0));
        QCOMPARE(pou.Rungs.Items(0)->FComment, QStringList{QStringLiteral("Start and stop")});
    }
};

QTEST_MAIN(TstClipboardXvfb)
#include "tst_clipboard_xvfb.moc"
