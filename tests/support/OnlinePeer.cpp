/*
 * Runs the controller simulator for online tests and opens a separate link into its memory, so
 * that a test can check or change values without going through the supervision. TSimulatorPeer
 * owns the process and that link; TOnlineFixture adds the supervision engine on top. Start goes
 * from the simulator to the engine, and Stop goes the other way. The destructors call Stop, so a
 * test that ends early still shuts things down.
 */
#include "support/OnlinePeer.h"

#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/Supervisory.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace K7Test {

TSimulatorPeer::TSimulatorPeer() = default;

TSimulatorPeer::~TSimulatorPeer()
{
    Stop();
}

bool TSimulatorPeer::Start()
{
    // The image must be on disk before the process starts, as its path is passed on the command
    // line. Both files lie in the temporary folder and go with it.
    const QString image = FDir.filePath(QStringLiteral("Plant.bin"));
    if (!WriteFile(image, TTestImage().Bytes()) || !FSimulator.Start({QStringLiteral("-f"), image, QStringLiteral("-c"),
                                                                      FDir.filePath(QStringLiteral("plant.sram"))}))
        return false;
    return Attach(FSimulator.Port());
}

bool TSimulatorPeer::Attach(int port)
{
    // The old link goes before the settings it was built from are replaced, the same order Stop
    // uses.
    FPeek.reset();
    FPeekSettings = std::make_unique<TCommTcp>();
    FPeekSettings->CommPort().HostIP = QStringLiteral("127.0.0.1");
    FPeekSettings->CommPort().SetHostPort(port);
    FPeekSettings->Protocol().IsSimulating = true;
    FPeek = std::make_unique<TCommLink>(*FPeekSettings);
    return FPeek->Protocol().Load();
}

void TSimulatorPeer::Connect(TController &controller) const
{
    controller.SetCommInterface(citTcp);
    // The cast relies on the line above having just selected the TCP interface.
    auto &port = static_cast<TCommTcp &>(*controller.CommInterface()).CommPort();
    port.HostIP = QStringLiteral("127.0.0.1");
    port.SetHostPort(FSimulator.Port());
}

QByteArray TSimulatorPeer::Read(TMemoryDevice device, quint32 address, int size)
{
    QByteArray bytes(size, 0);
    // An empty array means that there is no link or the read failed; otherwise the result has
    // exactly the requested size.
    return FPeek && FPeek->Protocol().ReadMem(device, reinterpret_cast<quint8 *>(bytes.data()), address, size)
               ? bytes
               : QByteArray();
}

bool TSimulatorPeer::Write(TMemoryDevice device, quint32 address, const QByteArray &bytes)
{
    // The protocol is given a non-const pointer, so it works on a copy and the caller's bytes stay
    // unchanged.
    QByteArray copy = bytes;
    return FPeek &&
           FPeek->Protocol().WriteMem(device, reinterpret_cast<quint8 *>(copy.data()), address, int(copy.size()));
}

QByteArray TSimulatorPeer::Peek(quint32 address, int size)
{
    return Read(mdRAM, address, size);
}

bool TSimulatorPeer::Poke(quint32 address, const QByteArray &bytes)
{
    return Write(mdRAM, address, bytes);
}

QByteArray TSimulatorPeer::PeekIO(quint32 address, int size)
{
    return Read(mdSimulationIO, address, size);
}

bool TSimulatorPeer::PokeIO(quint32 address, const QByteArray &bytes)
{
    return Write(mdSimulationIO, address, bytes);
}

void TSimulatorPeer::Stop()
{
    FPeek.reset();
    FPeekSettings.reset();
    FSimulator.Stop();
}

TOnlineFixture::TOnlineFixture() = default;

TOnlineFixture::~TOnlineFixture()
{
    Stop();
}

bool TOnlineFixture::Start(TController &controller)
{
    if (!Peer.Start())
        return false;
    // This setting is global, not the fixture's own. It is shortened before the engine exists, and
    // Stop puts it at 50 for the tests that follow.
    Settings().supervision.sleepDelay = 5;
    Peer.Connect(controller);
    Supervisory = std::make_unique<TSupervisory>(&Notifier, Peer.Folder());
    return true;
}

void TOnlineFixture::Stop()
{
    // The engine goes first, while the simulator it talks to is still running.
    Supervisory.reset();
    Peer.Stop();
    Settings().supervision.sleepDelay = 50;
}

} // namespace K7Test
