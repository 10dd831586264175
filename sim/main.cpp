#include "SimClock.h"
#include "SimConnection.h"
#include "SimController.h"
#include "SimFamily.h"
#include "SimIdentity.h"
#include "SimListener.h"
#include "SimOutput.h"
#include "SimParentWatch.h"
#include "SimPeers.h"
#include "SimProcessGroup.h"
#include "SimScan.h"
#include "SimSerialLine.h"
#include "SimSession.h"
#include "SimWorkers.h"
#include "scripts/ScriptHost.h"
#include "scripts/SimAddresses.h"
#include "scripts/SimVariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>

// The controller simulator: holds a controller's memories, boots the image
// it is given, runs its programs and answers the controller protocol on the
// local machine, and runs the process scripts beside them.
//
//   -d <mode>     ignored (the workbench passes "M")
//   -p <port>     TCP port on 127.0.0.1 and ::1; 0 takes a free one
//   -f <image>    the built image (<controller>.bin)
//   -P <port>     ignored (web option)
//   -c <file>     memory file (.sram), read at start, written at shutdown
//   -s <folder>   process scripts: every *.py, in name order
//   -w <folder>   ignored (web option)
//   --serial <tty> also answer on a serial line (tests)
//   --serial-hangup <wait|end> when the serial line hangs up, it is closed
//                 (its lock file goes) and then looked for again until it
//                 is back (wait, the default: the TCP clients, such as the
//                 workbench, are served on) or the simulator ends (end)
//   --key <run|prog> the RUN/PROG key (run by default); in prog the image
//                 waits in PROG and a reset enters security mode
//   --rack <words> the slot words its racks report, hexadecimal, separated by
//                 commas, rack 1 slot 1 first (up to 32; FFFF an empty
//                 slot); without it the racks of the booted image
//   --file <path>@<address> a controller file put into user flash at that
//                 hexadecimal address, as a download leaves it (again for
//                 each file)
//   --modules <folder> each module writes the configuration it takes there
//                 as module<id>.bin
//   --absent <ids> the modules of these selection jumpers (decimal,
//                 separated by commas) are missing from the racks: they
//                 take no configuration (tests)
//   --source <path> the project's source: a controller file of the booted
//                 image when that image lists none, so that an upload from
//                 the simulation finds it whatever was downloaded before
//   --clock <real|manual> manual: the simulated time moves only when a line
//                 "step <ms>" arrives on standard input, one scan a step
//                 (tests)
//   --idle-limit <s> a TCP peer that sends nothing this long is closed
//                 (600 by default)
//   --parent <pid> the process that started the simulator (the workbench
//                 passes its own): when it ends, however it ends, the
//                 simulator writes its memory file and ends too

namespace {

TSimOutput Lines;

void Output(const QString &line)
{
    Lines.Line(line);
}

struct TOptions {
    int Port = 9002;
    QString Image, Sram, Scripts, Serial, Modules, Source;
    std::optional<std::array<quint16, 32>> Racks;
    QList<std::pair<QString, quint32>> Files;
    QSet<quint8> AbsentModules;
    TSimSerialLine::THangUp SerialHangUp = TSimSerialLine::huWait;
    bool ManualClock = false;
    bool KeyInProg = false;
    int IdleLimit = TSimPeers::DefaultIdleLimit;
    qint64 Parent = 0; // 0: none watched
    QString Error;
};

// Up to 32 hexadecimal slot words; the slots not named are empty.
bool ParseRacks(const QString &text, std::optional<std::array<quint16, 32>> &racks)
{
    const QStringList words = text.split(QLatin1Char(','));
    if (words.size() > 32)
        return false;
    std::array<quint16, 32> slotWords;
    slotWords.fill(0xFFFF);
    for (int i = 0; i < words.size(); ++i) {
        bool ok = false;
        const uint word = words[i].trimmed().toUInt(&ok, 16);
        if (!ok || word > 0xFFFF)
            return false;
        slotWords[size_t(i)] = quint16(word);
    }
    racks = slotWords;
    return true;
}

// A path, "@" and a hexadecimal user-flash address.
bool ParseFile(const QString &text, QList<std::pair<QString, quint32>> &files)
{
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    bool ok = false;
    const quint32 address = at > 0 ? text.mid(at + 1).toUInt(&ok, 16) : 0;
    if (ok)
        files.append({text.left(at), address});
    return ok;
}

// Decimal selection jumpers separated by commas.
bool ParseModuleIds(const QString &text, QSet<quint8> &ids)
{
    for (const QString &word : text.split(QLatin1Char(','))) {
        bool ok = false;
        const uint id = word.trimmed().toUInt(&ok);
        if (!ok || id > 0xFF)
            return false;
        ids.insert(quint8(id));
    }
    return true;
}

TOptions ParseOptions(const QStringList &arguments)
{
    TOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        const bool known = QStringList{"-d",        "-p",       "-f",
                                       "-P",        "-c",       "-s",
                                       "-w",        "--serial", "--serial-hangup",
                                       "--clock",   "--key",    "--rack",
                                       "--modules", "--file",   "--idle-limit",
                                       "--source",  "--absent", "--parent"}
                               .contains(option);
        if (!known || i + 1 >= arguments.size()) {
            options.Error = QStringLiteral("Unknown option or missing value: %1").arg(option);
            return options;
        }
        const QString value = arguments[++i];
        bool ok = true;
        if (option == QLatin1String("-p"))
            options.Port = value.toInt(&ok);
        else if (option == QLatin1String("-f"))
            options.Image = value;
        else if (option == QLatin1String("-c"))
            options.Sram = value;
        else if (option == QLatin1String("-s"))
            options.Scripts = value;
        else if (option == QLatin1String("--serial"))
            options.Serial = value;
        else if (option == QLatin1String("--modules"))
            options.Modules = value;
        else if (option == QLatin1String("--source"))
            options.Source = value;
        else if (option == QLatin1String("--absent"))
            ok = ParseModuleIds(value, options.AbsentModules);
        else if (option == QLatin1String("--file"))
            ok = ParseFile(value, options.Files);
        else if (option == QLatin1String("--rack"))
            ok = ParseRacks(value, options.Racks);
        else if (option == QLatin1String("--serial-hangup")) {
            options.SerialHangUp = value == QLatin1String("end") ? TSimSerialLine::huEnd : TSimSerialLine::huWait;
            ok = value == QLatin1String("end") || value == QLatin1String("wait");
        } else if (option == QLatin1String("--key")) {
            options.KeyInProg = value == QLatin1String("prog");
            ok = options.KeyInProg || value == QLatin1String("run");
        } else if (option == QLatin1String("--idle-limit")) {
            options.IdleLimit = value.toInt(&ok);
            ok = ok && options.IdleLimit > 0;
        } else if (option == QLatin1String("--parent")) {
            options.Parent = value.toLongLong(&ok);
            ok = ok && options.Parent > 0;
        } else if (option == QLatin1String("--clock")) {
            options.ManualClock = value == QLatin1String("manual");
            ok = options.ManualClock || value == QLatin1String("real");
        }
        if (!ok || options.Port < 0 || options.Port > 65535) {
            options.Error = QStringLiteral("Invalid value: %1 %2").arg(option, value);
            return options;
        }
    }
    return options;
}

// SIGTERM and SIGINT reach the event loop through a pipe, so that the memory
// file is written by the main thread.
int SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const TOptions options = ParseOptions(app.arguments());
    if (!options.Error.isEmpty()) {
        Output(options.Error);
        return 2;
    }
    const TSimFamily family = TSimFamily::OfFolder(QCoreApplication::applicationDirPath());
    // The family decides the system variables, the inputs and the
    // identity: without one the simulator would run a controller of none.
    if (family.Name().isEmpty()) {
        Output(QStringLiteral("k7sim serves one controller family and knows it from its folder: run it as "
                              "simulator/<family>/simulator in the program folder"));
        return 2;
    }
    Output(QStringLiteral("Simulating a controller of the family %1").arg(family.Name()));
    TSimController controller(IdentityOfFamily(family), options.Sram, Output);
    controller.Memory().Inputs().SetRange(family.InputsAddress(), family.OutputsAddress());
    const TSimAddresses addresses(family);
    controller.SetDataLayout([&controller, &addresses]() {
        // Without the image's user-area information, what follows the I/O
        // simulation area is taken as typed.
        TDataLayout layout;
        layout.TypedFrom = qint64(controller.Memory().SimIO().size());
        addresses.UserArea(controller.Memory(), layout.TypedFrom, layout.Booleans);
        return layout;
    });
    controller.SetKeyInProg(options.KeyInProg);
    if (options.Racks)
        controller.SetPluggedRacks(*options.Racks);
    controller.SetModulesFolder(options.Modules);
    controller.SetAbsentModules(options.AbsentModules);
    controller.StartMemory();
    if (options.Image.isEmpty())
        Output(QStringLiteral("No image given"));
    else
        controller.LoadImageFile(options.Image);
    for (const auto &[path, address] : options.Files)
        controller.LoadUserFlashFile(path, address);
    if (!options.Source.isEmpty())
        controller.LoadProjectSource(options.Source);
    controller.Boot();
    TSimScan scan(controller);
    TSimSystemVariables system;
    system.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/../../lib/system/families/") +
                QFileInfo(QCoreApplication::applicationDirPath()).fileName());
    scan.SetSystemVariables(system);
    TSimClock clock(scan, controller.Lock(), options.ManualClock, Output);
    TSimVariables variables(controller.Memory(), family);
    TScriptHost scripts(variables, Output);
    // The scripts run after each scan of the programs, on the scan's time.
    if (!options.Scripts.isEmpty())
        SimProcessGroup::Lead();
    const bool scripted = !options.Scripts.isEmpty() && scripts.Load(options.Scripts) > 0;
    if (scripted)
        scan.SetHook(&scripts);
    // With scripts the process ends without waiting for Python: a script
    // given up on may never return, and a thread a script started that
    // never ends would hold Python's finalization. What the scripts
    // started ends with it. (The memory file is written already.)
    auto end = [scripted](int code) {
        if (scripted) {
            SimProcessGroup::EndOthers();
            Lines.Flush(true);
            std::fflush(nullptr);
            std::_Exit(code);
        }
        return code;
    };

    // The shutdown command saved the memory before it answered; a signal
    // saves it on the way out.
    auto shutDown = []() {
        Output(QStringLiteral("Shut down"));
        QCoreApplication::exit(0);
    };
    TSimListener listener(Output);
    // Declared before the peers: their connections let go of its threads
    // before it ends them.
    TSimWorkers workers;
    TSimPeers peers(options.IdleLimit, Output);
    QObject::connect(&listener, &TSimListener::Exhausted, &peers, [&peers] { peers.MakeRoom(); });
    // Out of threads, a new peer waits for one: an idle peer makes room,
    // looked for again while peers wait. Said once.
    QTimer threadsWanted;
    threadsWanted.setInterval(250);
    bool threadsTold = false;
    QObject::connect(&threadsWanted, &QTimer::timeout, &peers, [&] {
        if (workers.Waiting() == 0)
            threadsWanted.stop();
        else
            peers.MakeRoom(TSimPeers::sThreads);
    });
    QTimer linesFlush;
    linesFlush.start(TSimOutput::QuietTime / 2);
    QObject::connect(&linesFlush, &QTimer::timeout, &app, [] { Lines.Flush(); });
    QObject::connect(&listener, &TSimListener::Accepted, &app, [&](qintptr descriptor) {
        auto *session = new TSimConnection(int(descriptor), controller, workers, peers.EndNotice(), &app);
        peers.Add(session);
        QObject::connect(session, &TSimConnection::Closed, session, &QObject::deleteLater);
        // Accepting resumes once the session is gone, not from within its
        // destructor: taking descriptors back and re-arming the listener
        // there left the destruction working on a freed session.
        QObject::connect(session, &QObject::destroyed, &listener, &TSimListener::Resume, Qt::QueuedConnection);
        Lines.Repeatable(QStringLiteral("Client connected"));
        QObject::connect(session, &TSimConnection::ShutDown, &app, shutDown, Qt::QueuedConnection);
        QObject::connect(session, &TSimConnection::Stalled, session, [session] {
            Output(
                QStringLiteral("Client closed: its replies went unread for %1 s").arg(TSimSession::StallLimit / 1000));
            session->deleteLater();
        });
        if (session->Start())
            return;
        if (!threadsTold)
            Output(QStringLiteral("Out of threads (%1): new connections wait until one closes").arg(workers.Limit()));
        threadsTold = true;
        peers.MakeRoom(TSimPeers::sThreads);
        threadsWanted.start();
    });
    if (!listener.Listen(quint16(options.Port))) {
        Output(listener.Error());
        return end(1);
    }
    Output(QStringLiteral("Listening on port %1").arg(listener.Port()));

    TSimSerialLine serial(options.Serial, options.SerialHangUp, controller, Output);
    QObject::connect(&serial, &TSimSerialLine::ShutDown, &app, shutDown, Qt::QueuedConnection);
    if (!options.Serial.isEmpty()) {
        if (!serial.Open()) {
            Output(QStringLiteral("Cannot open serial line %1: %2").arg(options.Serial, serial.OpenError()));
            return end(1);
        }
        Output(QStringLiteral("Serial line %1").arg(options.Serial));
    }

    auto saveAndShutDown = [&controller, shutDown]() {
        {
            const std::lock_guard lock(controller.Lock());
            controller.SaveSram();
        }
        shutDown();
    };
    if (::pipe(SignalPipe) == 0) {
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        auto *notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, saveAndShutDown);
    }
    TSimParentWatch parent;
    QObject::connect(&parent, &TSimParentWatch::Gone, &app, [saveAndShutDown] {
        Output(QStringLiteral("The program that started the simulator has ended"));
        saveAndShutDown();
    });
    if (options.Parent > 0) {
        // The output goes to the parent: once it is gone, a line said (a
        // client's connection closing with it, say) would end the simulator
        // by SIGPIPE before it wrote its memory and ended what the scripts
        // started.
        std::signal(SIGPIPE, SIG_IGN);
        parent.Watch(pid_t(options.Parent));
    }
    const int code = app.exec();
    Lines.Flush(true);
    return end(code);
}
