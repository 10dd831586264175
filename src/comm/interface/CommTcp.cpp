/*
 * Copies a TCP interface and moves its address, port and time-out to and from the XML record, as
 * the port-specific half of the XML methods in TCommInterface.
 */
#include "comm/interface/CommTcp.h"

#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"

using namespace XmlValues;

std::unique_ptr<TCommInterface> TCommTcp::Clone() const
{
    auto clone = std::make_unique<TCommTcp>();
    clone->FCommPort.HostIP = FCommPort.HostIP;
    clone->FCommPort.SetHostPort(FCommPort.HostPort());
    CopyProtocolTo(*clone);
    return clone;
}

QString TCommTcp::ToString() const
{
    return QStringLiteral("TCP/IP");
}

void TCommTcp::WritePort(TXmlWriter &commInterface) const
{
    commInterface.ShortText(u"ip", FCommPort.HostIP);
    commInterface.Integer(u"port", FCommPort.HostPort());
    commInterface.Integer(u"timeout", FCommPort.Timeout);
}

void TCommTcp::ReadPort(const TXmlRecord &commInterface)
{
    ChildText(commInterface, QLatin1StringView("ip"), FCommPort.HostIP);
    // The number goes through a local because SetHostPort checks the range: a stored 70000 is
    // ignored and the current port stays.
    int port = 0;
    if (ReadInteger(commInterface, QLatin1StringView("port"), port, KeepValue))
        FCommPort.SetHostPort(port);
    ReadInteger(commInterface, QLatin1StringView("timeout"), FCommPort.Timeout, KeepValue);
}
