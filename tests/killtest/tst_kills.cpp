// Saves killed at random points: a driver process saves the project in a
// loop (new generations stamped into the documents, autosave copies,
// renames) and is killed with SIGKILL; after each kill the project must open
// with the generation last saved or the one being saved, every entry must
// match its CRC, the backups and the autosave copy must open, and no lock
// may stand in the way. K7_KILLS sets the number of kills (5 by default),
// K7_KILL_DRIVER another driver executable; tests/killtest/run makes 1,000
// and prints the figures.
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/archive/Archive.h"
#include "model/archive/ZipFile.h"
#include "platform/Cp1252.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/SampleProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <map>
#include <signal.h>

namespace {

// What the journal says about the moment of the kill.
struct TJournalState {
    int Saved = -1;   // the last generation whose save ended
    int Saving = -1;  // a generation whose save began and did not end
    QString LastStep; // the journal's last step
};

TJournalState ReadJournal(const QString &path)
{
    TJournalState state;
    const QList<QByteArray> lines = K7Test::ReadFile(path).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const int generation = parts[0].toInt();
        state.LastStep = QString::fromLatin1(parts[1]);
        if (parts[1] == "saved") {
            state.Saved = generation;
            state.Saving = -1;
        } else if (parts[1] == "save") {
            state.Saving = generation;
        }
    }
    return state;
}

// Where the kill landed: the journal's step, refined by the save's own
// progress markers (logdebug.txt) while a save ran.
QString Landing(const QString &folder, const TJournalState &journal)
{
    if (journal.LastStep == QLatin1String("autosave"))
        return QStringLiteral("writing the autosave copy");
    if (journal.LastStep != QLatin1String("save"))
        return QStringLiteral("between saves");
    const QList<QByteArray> markers =
        K7Test::ReadFile(QDir(folder).filePath(QStringLiteral("logdebug.txt"))).trimmed().split('\n');
    const QByteArray last = markers.isEmpty() ? QByteArray() : markers.last().trimmed();
    if (last.endsWith('4'))
        return QStringLiteral("save: writing and replacing the file");
    if (last.endsWith('5') || last.endsWith('6') || last.endsWith('7'))
        return QStringLiteral("save: after the file was replaced");
    return QStringLiteral("save: backup copy and documents");
}

// Every entry readable and matching its CRC; the failure otherwise.
QString EntriesClean(const QString &file)
{
    try {
        TZipFile zip;
        zip.Open(file);
        for (qint64 i = 0; i < zip.Count(); ++i) {
            QByteArray data;
            if (!zip.Name(i).isEmpty() && !zip.Read(i, ToCp1252(DefaultArchivePassword()), data))
                return zip.Name(i) + QStringLiteral(": not opened by the password");
        }
        zip.Discard();
    } catch (const K7Exception &error) {
        return error.Message();
    }
    return QString();
}

// The stamps of the controllers' Program0 ("generation N"), -1 for a
// controller without one.
QList<int> Stamps(TProject &project)
{
    QList<int> stamps;
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        auto *pou = dynamic_cast<TPOULadder *>(project.Controllers()[i]->App()->GetPOU(QStringLiteral("Program0")));
        QString comment;
        if (pou && pou->Rungs.Count() > 0 && !pou->Rungs.Items(0)->FComment.isEmpty())
            comment = pou->Rungs.Items(0)->FComment.first();
        stamps << (comment.startsWith(QLatin1String("generation ")) ? comment.mid(11).toInt() : -1);
    }
    return stamps;
}

struct TOpened {
    QString Fault; // "blocked", "corrupted" or "lost", empty when sound
    QString Detail;
    QList<int> Stamps;
    QStringList Messages; // what the opening put into the message window
};

// Opens a copy of the file in a folder of its own, so that nothing the
// opening does touches the project under test.
TOpened OpenCopy(const QString &file, const QString &scratch)
{
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    const QString copy = QDir(scratch).filePath(QStringLiteral("copy.qrj"));
    TOpened opened;
    if (!QFile::copy(file, copy))
        return {QStringLiteral("corrupted"), QStringLiteral("cannot copy ") + file, {}, {}};
    TProject project;
    project.FileName = copy;
    try {
        TProjectFile(project).OpenProject();
        opened.Stamps = Stamps(project);
        if (auto *sink = dynamic_cast<TRecordingMessageSink *>(LogManager() ? LogManager()->Sink() : nullptr))
            opened.Messages = sink->Messages;
    } catch (const K7Exception &error) {
        return {QStringLiteral("corrupted"), error.Message(), {}, {}};
    }
    return opened;
}

} // namespace

class TestKills : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savesSurviveKills();
};

void TestKills::savesSurviveKills()
{
    K7Test::TRecordedMessages messages;
    TScriptedDialogs dialogs; // the autosave copy is not taken over
    TDialogsScope scope(dialogs);
    SetGlobalHardware(&K7Test::ShippedCatalog());
    const int kills = qEnvironmentVariableIsSet("K7_KILLS") ? qEnvironmentVariableIntValue("K7_KILLS") : 5;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("project"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("plant.qrj"));
    QRandomGenerator random(qEnvironmentVariableIntValue("K7_KILL_SEED") + 1);

    std::map<QString, int> landed;
    std::map<QString, int> faults;
    QStringList details;
    int rounds = 0;
    // After a fault the project starts again from the example, so that
    // the run goes on counting.
    const auto startAgain = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };
    for (int k = 0; k < kills; ++k) {
        QProcess driver;
        driver.start(qEnvironmentVariable("K7_KILL_DRIVER", QStringLiteral(K7_KILL_DRIVER)), {folder});
        if (!driver.waitForReadyRead(120000)) {
            driver.kill();
            driver.waitForFinished();
            const QString error = QString::fromLocal8Bit(driver.readAllStandardError()).trimmed();
            ++faults[error.contains(QLatin1String("in use")) ? QStringLiteral("blocked") : QStringLiteral("corrupted")];
            details << QStringLiteral("kill %1: the driver did not start: %2").arg(k).arg(error);
            startAgain();
            continue;
        }
        // Most kills should land inside a save: a save of the example takes
        // some tens of milliseconds here.
        QThread::usleep(random.bounded(5000, 400000));
        ::kill(pid_t(driver.processId()), SIGKILL);
        driver.waitForFinished();
        ++rounds;

        const TJournalState journal = ReadJournal(QDir(folder).filePath(QStringLiteral("journal.txt")));
        ++landed[Landing(folder, journal)];

        // The lock: the project itself must open in place.
        {
            TArchive archive;
            archive.SetFileName(file);
            try {
                archive.OpenArchive();
                archive.CloseArchive();
            } catch (const TArchiveInUse &error) {
                ++faults[QStringLiteral("blocked")];
                details << QStringLiteral("kill %1: %2").arg(k).arg(error.Message());
                startAgain();
                continue;
            } catch (const K7Exception &) {
                // reported by the checks below
            }
        }
        const QString dirty = EntriesClean(file);
        if (!dirty.isEmpty()) {
            ++faults[QStringLiteral("corrupted")];
            details << QStringLiteral("kill %1: %2").arg(k).arg(dirty);
            startAgain();
            continue;
        }
        const TOpened opened = OpenCopy(file, scratch);
        QString fault = opened.Fault;
        QString detail = opened.Detail;
        if (fault.isEmpty()) {
            const QList<int> allowed{journal.Saved, journal.Saving};
            for (int stamp : opened.Stamps)
                if (!allowed.contains(stamp)) {
                    fault = QStringLiteral("lost");
                    detail = QStringLiteral("stamps %1, saved %2, saving %3")
                                 .arg(QString::number(opened.Stamps.value(0)) + QLatin1Char('/') +
                                      QString::number(opened.Stamps.value(1)))
                                 .arg(journal.Saved)
                                 .arg(journal.Saving);
                }
            if (opened.Stamps.size() != 2) {
                fault = QStringLiteral("lost");
                detail = QStringLiteral("%1 controllers; %2")
                             .arg(opened.Stamps.size())
                             .arg(opened.Messages.join(QLatin1Char(' ')));
            }
        }
        // The backups and the autosave copy open too.
        for (const QString &ending : {QStringLiteral(".~bk"), QStringLiteral(".bk1"), QStringLiteral(".qrj.tmp")}) {
            const QString other = QDir(folder).filePath(QStringLiteral("plant") + ending);
            if (!fault.isEmpty() || !QFile::exists(other))
                continue;
            const TOpened copy = OpenCopy(other, scratch);
            if (!copy.Fault.isEmpty() || !EntriesClean(other).isEmpty()) {
                fault = QStringLiteral("corrupted");
                detail = other + QStringLiteral(": ") + copy.Detail;
            }
        }
        if (!fault.isEmpty()) {
            ++faults[fault];
            details << QStringLiteral("kill %1 (%2): %3")
                           .arg(k)
                           .arg(Landing(folder, journal),
                                QString(detail).replace(QLatin1String("\r\n"), QLatin1String(" / ")));
            startAgain();
        }
    }
    qInfo("%d kills: %d lost, %d corrupted, %d blocked", rounds, faults[QStringLiteral("lost")],
          faults[QStringLiteral("corrupted")], faults[QStringLiteral("blocked")]);
    for (const auto &[where, count] : landed)
        qInfo("  %5d landed %s", count, qPrintable(where));
    for (const QString &line : std::as_const(details))
        qInfo("  %s", qPrintable(line));
    SetGlobalHardware(nullptr);
    QVERIFY2(details.isEmpty(), qPrintable(details.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestKills)
#include "tst_kills.moc"
