#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QSocketNotifier;

// The simulator's listening sockets: one port on both loopback addresses,
// 127.0.0.1 and ::1. Connections are accepted until the process runs out
// of descriptors; then accepting pauses, is tried again now and then, and
// resumes at once when Resume is called (a connection closed). The pause
// is told once, through the output. A few descriptors are held back while
// accepting and given up when it pauses, so that the process always has
// some for itself (its memory file at shutdown, the sanitizers' checks).
class TSimListener : public QObject {
    Q_OBJECT

public:
    using TOutput = std::function<void(const QString &)>;

    explicit TSimListener(TOutput output, QObject *parent = nullptr);
    ~TSimListener() override;

    // Listens on both addresses at `port`; 0 takes one port free on both.
    // False with Error() naming the address that failed.
    bool Listen(quint16 port);
    quint16 Port() const { return FPort; }
    const QString &Error() const { return FError; }
    // A descriptor may have come free: accept again if paused.
    void Resume();

Q_SIGNALS:
    // A connection was accepted: the descriptor is the receiver's to keep.
    void Accepted(qintptr descriptor);
    // Accepting is paused for want of descriptors (told at the pause and
    // at each retry that finds none): a receiver may close a connection.
    void Exhausted();

private:
    struct TSocket {
        int Descriptor = -1;
        QSocketNotifier *Notifier = nullptr;
    };

    // 0, or the errno of the step that failed (FError says which).
    int ListenOnce(quint16 port);
    int Open(TSocket &socket, bool ipv6, quint16 port);
    void Close();
    void AcceptFrom(TSocket &socket);
    void Pause();
    // Takes the descriptors held back; false when one is still missing.
    bool TakeReserve();
    void GiveUpReserve();
    // Whether a descriptor is left besides the reserve.
    static bool Spare();

    TOutput FOutput;
    TSocket FSockets[2]; // 127.0.0.1, ::1
    int FReserve[2] = {-1, -1};
    quint16 FPort = 0;
    QString FError;
    QTimer FRetry;
    bool FPaused = false;
    bool FPauseTold = false;
};
