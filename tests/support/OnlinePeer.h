#pragma once

#include "comm/online/SupervisionNotifier.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>

class TCommLink;
class TCommTcp;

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
    std::atomic<int> ForceChanges{0};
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
    // The controller talks to the simulator over TCP at 127.0.0.1: it is
    // supervised without the identity check and left running offline.
    void Connect(TController &controller) const;
    QByteArray Peek(quint32 address, int size);
    bool Poke(quint32 address, const QByteArray &bytes);
    // Ends the link and the simulator.
    void Stop();

    QString Folder() const { return FDir.path(); }
    QByteArray Output() const { return FSimulator.Output(); }

private:
    QTemporaryDir FDir;
    TSimulatorProcess FSimulator;
    std::unique_ptr<TCommTcp> FPeekSettings;
    std::unique_ptr<TCommLink> FPeek;
};

} // namespace K7Test
