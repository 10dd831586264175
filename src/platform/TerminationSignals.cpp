/*
 * The signal handler only writes a byte to a non-blocking socket pair; a QSocketNotifier on the
 * other end then runs the stored callback from the event loop. The application object must exist
 * before the first non-empty handler is set, as it becomes the notifier's parent.
 */
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int GSignalPipe[2] = {-1, -1};

std::function<void()> &Handler()
{
    static std::function<void()> handler;
    return handler;
}

extern "C" void WriteSignal(int signal)
{
    const char byte = char(signal);
    // Nothing more is safe in a signal handler; a full pipe already carries a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(GSignalPipe[1], &byte, 1);
}

void ReadSignals()
{
    char bytes[16];
    // Draining first folds signals that arrived together into one callback; the non-blocking read
    // fails once the socket is empty, which ends the loop.
    while (::read(GSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (Handler())
        Handler()();
}

} // namespace

void OnTerminationSignals(std::function<void()> handler)
{
    Handler() = std::move(handler);
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    if (Handler()) {
        // The pair and its notifier are made once, and later handlers reuse them.
        if (GSignalPipe[0] < 0) {
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, GSignalPipe) != 0)
                return;
            for (const int end : GSignalPipe)
                ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
            auto *notifier = new QSocketNotifier(GSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { ReadSignals(); });
        }
        action.sa_handler = WriteSignal;
        action.sa_flags = SA_RESTART;
    }
    for (const int signal : std::array{SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
