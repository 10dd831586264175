#include "SimClock.h"
#include "SimController.h"
#include "SimIdentity.h"
#include "SimScan.h"
#include "SimSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

// The controller simulator: holds a controller's memories, boots the image
// it is given, runs its programs and answers the controller protocol on the
// local machine.
//
//   -d <mode>     ignored (the workbench passes "M")
//   -p <port>     TCP port on 127.0.0.1 and ::1; 0 takes a free one
//   -f <image>    the built image (<controller>.bin)
//   -P <port>     ignored (web option)
//   -c <file>     memory file (.sram), read at start, written at shutdown
//   -s <folder>   simulator scripts: listed, not run
//   -w <folder>   ignored (web option)
//   --serial <tty> also answer on a serial line (tests)
//   --clock <real|manual> manual: the simulated time moves only when a line
//                 "step <ms>" arrives on standard input, one scan a step
//                 (tests)

namespace {

void Output(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

struct TOptions {
    int Port = 9002;
    QString Image, Sram, Scripts, Serial;
    bool ManualClock = false;
    QString Error;
};

TOptions ParseOptions(const QStringList &arguments)
{
    TOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        const bool known =
            QStringList{"-d", "-p", "-f", "-P", "-c", "-s", "-w", "--serial", "--clock"}.contains(option);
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
        else if (option == QLatin1String("--clock")) {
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
    TSimController controller(IdentityOfFolder(QCoreApplication::applicationDirPath()), options.Sram, Output);
    controller.StartMemory();
    if (options.Image.isEmpty())
        Output(QStringLiteral("No image given"));
    else
        controller.LoadImageFile(options.Image);
    controller.Boot();
    TSimScan scan(controller, Output);
    TSimSystemVariables system;
    system.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/../../lib/system/families/") +
                QFileInfo(QCoreApplication::applicationDirPath()).fileName());
    scan.SetSystemVariables(system);
    TSimClock clock(scan, options.ManualClock, Output);
    if (!options.Scripts.isEmpty())
        for (const QString &script : QDir(options.Scripts).entryList({QStringLiteral("*.py")}, QDir::Files, QDir::Name))
            Output(QStringLiteral("Script %1 (not run)").arg(script));

    auto shutDown = [&controller]() {
        controller.SaveSram();
        Output(QStringLiteral("Shut down"));
        QCoreApplication::exit(0);
    };
    auto attach = [&](QIODevice *device) {
        auto *session = new TSimSession(device, controller, device);
        QObject::connect(session, &TSimSession::ShutDown, &app, shutDown, Qt::QueuedConnection);
    };

    QTcpServer server4, server6;
    if (!server4.listen(QHostAddress::LocalHost, quint16(options.Port))) {
        Output(QStringLiteral("Cannot listen on port %1: %2").arg(options.Port).arg(server4.errorString()));
        return 1;
    }
    server6.listen(QHostAddress::LocalHostIPv6, server4.serverPort());
    for (QTcpServer *server : {&server4, &server6})
        QObject::connect(server, &QTcpServer::newConnection, server, [server, &attach]() {
            while (QTcpSocket *client = server->nextPendingConnection()) {
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                Output(QStringLiteral("Client connected"));
                attach(client);
            }
        });
    Output(QStringLiteral("Listening on port %1").arg(server4.serverPort()));

    QSerialPort serial;
    if (!options.Serial.isEmpty()) {
        serial.setPortName(options.Serial);
        if (!serial.open(QIODevice::ReadWrite)) {
            Output(QStringLiteral("Cannot open serial line %1").arg(options.Serial));
            return 1;
        }
        attach(&serial);
        Output(QStringLiteral("Serial line %1").arg(options.Serial));
    }

    if (::pipe(SignalPipe) == 0) {
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGINT, OnSignal);
        auto *notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, shutDown);
    }
    return app.exec();
}
