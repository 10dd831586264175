#include "comm/interface/CommTcp.h"

#include "model/xml/XmlValues.h"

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

void TCommTcp::WritePort(QDomElement &commInterface) const
{
    AppendShortTextElement(commInterface, QStringLiteral("ip"), FCommPort.HostIP);
    AppendIntegerElement(commInterface, QStringLiteral("port"), FCommPort.HostPort());
    AppendIntegerElement(commInterface, QStringLiteral("timeout"), FCommPort.Timeout);
}

void TCommTcp::ReadPort(const QDomElement &commInterface)
{
    ChildText(commInterface, QStringLiteral("ip"), FCommPort.HostIP);
    int port = 0;
    if (ReadInteger(commInterface, QStringLiteral("port"), port, KeepValue))
        FCommPort.SetHostPort(port);
    ReadInteger(commInterface, QStringLiteral("timeout"), FCommPort.Timeout, KeepValue);
}
