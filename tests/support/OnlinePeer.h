#pragma once

#include "comm/online/SupervisionNotifier.h"
#include "comm/protocol/MemoryDevice.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>

class TCommLink;
class TCommTcp;
class TSupervisory;

// What the online windows' tests need around the supervision: k7sim as the
// controller, a second link into its memory, and bounded waits.
namespace K7Test {

// A notifier that answers Yes and counts the forces written.
class TQuietNotifier : public ISupervisionNotifier {
public:
    void LogLine(TController *, const QString &) override {}
    void StopSupervision(TController *) override {}
    void ForcesChanged(TController *) override { ++ForceChanges; }
    void DataDelivered(TController *) override {}
    bool ContinueWithDifferentProject(TController *) override { return true; }
    TPOU *ShownPou() override { return Shown; }
    std::atomic<int> ForceChanges{0};
    // The POU the test's "main window" shows.
    TPOU *Shown = nullptr;
};

// k7sim booted from a small image, on a loopback port it chose, with a
// link of the test's own that reads and writes its data memory.
class TSimulatorPeer {
public:
    TSimulatorPeer();
    ~TSimulatorPeer();
    TSimulatorPeer(const TSimulatorPeer &) = delete;
    TSimulatorPeer &operator=(const TSimulatorPeer &) = delete;

    // Starts the simulator and connects the peek link; false on failure.
    bool Start();
    // Connects the peek link to a simulator that listens on the port
    // (started by someone else); false on failure.
    bool Attach(int port);
    // The controller talks to the simulator over TCP at 127.0.0.1: it is
    // supervised without the identity check and left running offline.
    void Connect(TController &controller) const;
    QByteArray Peek(quint32 address, int size);
    bool Poke(quint32 address, const QByteArray &bytes);
    // The same in the simulator's I/O simulation area.
    QByteArray PeekIO(quint32 address, int size);
    bool PokeIO(quint32 address, const QByteArray &bytes);
    // Ends the link and the simulator.
    void Stop();

    QString Folder() const { return FDir.path(); }
    QByteArray Output() const { return FSimulator.Output(); }

private:
    QByteArray Read(TMemoryDevice device, quint32 address, int size);
    bool Write(TMemoryDevice device, quint32 address, const QByteArray &bytes);

    QTemporaryDir FDir;
    TSimulatorProcess FSimulator;
    std::unique_ptr<TCommTcp> FPeekSettings;
    std::unique_ptr<TCommLink> FPeek;
};

// The set-up the online windows' tests share: k7sim with its peek link, a
// quiet notifier and the supervision engine, with short polling pauses.
class TOnlineFixture {
public:
    TOnlineFixture();
    ~TOnlineFixture();
    TOnlineFixture(const TOnlineFixture &) = delete;
    TOnlineFixture &operator=(const TOnlineFixture &) = delete;

    // Starts the simulator, points the controller at it and creates the
    // engine (the controller is not online yet); false when k7sim did not
    // start (its output says why).
    bool Start(TController &controller);
    // The engine first, then the simulator.
    void Stop();

    TSimulatorPeer Peer;
    TQuietNotifier Notifier;
    std::unique_ptr<TSupervisory> Supervisory;
};

} // namespace K7Test
