#include "comm/interface/CommTcp.h"

#include "comm/xml/XmlText.h"

using namespace CommXml;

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

void TCommTcp::WritePort(QDomElement &commInterface) const
{
    AddText(commInterface, QStringLiteral("ip"), FCommPort.HostIP);
    AddInt(commInterface, QStringLiteral("port"), FCommPort.HostPort());
    AddInt(commInterface, QStringLiteral("timeout"), FCommPort.Timeout);
}

void TCommTcp::ReadPort(const QDomElement &commInterface)
{
    ChildText(commInterface, QStringLiteral("ip"), FCommPort.HostIP);
    int port = 0;
    if (ReadInt(commInterface, QStringLiteral("port"), port))
        FCommPort.SetHostPort(port);
    ReadInt(commInterface, QStringLiteral("timeout"), FCommPort.Timeout);
}
