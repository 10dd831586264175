/*
 * Turns stored communication settings into a live port with a protocol bound to it. TCommLink
 * copies the settings when it is made and closes the port when destroyed; TCommJob adds exclusive
 * use of the interface, taking it before the link is made and giving it back after the link is
 * gone.
 */
#include "comm/link/CommLink.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/ports/Serial.h"
#include "comm/ports/TcpMaster.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace {

// A time-out of 0 ms or less, which a project or config.ini may hold,
// would end every exchange before its answer could come: the port keeps
// its own.
void TakeTimeout(TCommPort &port, int stored)
{
    if (stored > 0)
        port.SetTimeout(stored);
}

std::unique_ptr<TCommPort> MakePort(const TCommInterface &settings)
{
    if (settings.GetType() == citTcp) {
        const TTcpSettings &tcp = static_cast<const TCommTcp &>(settings).CommPort();
        auto port = std::make_unique<TTcpMaster>();
        port->HostIP = tcp.HostIP;
        port->SetHostPort(tcp.HostPort());
        port->ConnectionTimeout = tcp.ConnectionTimeout;
        TakeTimeout(*port, tcp.Timeout);
        return port;
    }
    const TSerialSettings &line = static_cast<const TCommSerial &>(settings).CommPort();
    auto port = std::make_unique<TSerial>();
    port->Port = line.Port;
    port->BaudRate = line.BaudRate;
    port->Parity = line.Parity;
    port->StopBits = line.StopBits;
    port->DataBits = line.DataBits;
    TakeTimeout(*port, line.Timeout);
    return port;
}

} // namespace

// Values out of range are replaced, not moved to the nearest limit: 8 stays 8, but 4 and 500 both
// give 192.
int LinkBlockLength(int stored) { return stored >= 8 && stored <= 192 ? stored : 192; }

// FPort is declared before FProtocol, so the port is destroyed after the protocol that was given
// its raw pointer.
TCommLink::TCommLink(const TCommInterface &settings) : FPort(MakePort(settings))
{
    FProtocol.SetCommPort(FPort.get());
    FProtocol.NetId = settings.Protocol().NetId;
    FProtocol.MaxBlockLength = LinkBlockLength(settings.Protocol().MaxBlockLength);
    FProtocol.IsSimulating = settings.Protocol().IsSimulating;
}

TCommLink::~TCommLink() { FPort->Close(); }

TCommJob::TCommJob(const TCommInterface &settings) : FSettings(settings)
{
    // Throwing from the constructor means the destructor does not run, so the flag held by the
    // running job is not released.
    if (!FSettings.TryAcquire())
        throw K7Exception(_("Connection to controller is not available"));
    FLink = std::make_unique<TCommLink>(settings);
}

TCommJob::~TCommJob()
{
    // The link goes first, closing its port, so the next job cannot acquire the interface while
    // this port is still open.
    FLink.reset();
    FSettings.Release();
}
