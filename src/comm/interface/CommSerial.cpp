#include "comm/interface/CommSerial.h"

#include "model/xml/XmlValues.h"

using namespace XmlValues;

std::unique_ptr<TCommInterface> TCommSerial::Clone() const
{
    auto clone = std::make_unique<TCommSerial>();
    clone->FCommPort = FCommPort;
    CopyProtocolTo(*clone);
    return clone;
}

QString TCommSerial::ToString() const
{
    return QStringLiteral("Serial");
}

void TCommSerial::WritePort(QDomElement &commInterface) const
{
    AppendIntegerElement(commInterface, QStringLiteral("port"), FCommPort.Port);
    AppendIntegerElement(commInterface, QStringLiteral("baud"), FCommPort.BaudRate);
    AppendIntegerElement(commInterface, QStringLiteral("parity"), FCommPort.Parity);
    AppendIntegerElement(commInterface, QStringLiteral("stopbits"), FCommPort.StopBits);
    AppendIntegerElement(commInterface, QStringLiteral("databits"), FCommPort.DataBits);
    AppendIntegerElement(commInterface, QStringLiteral("timeout"), FCommPort.Timeout);
}

void TCommSerial::ReadPort(const QDomElement &commInterface)
{
    ReadInteger(commInterface, QStringLiteral("port"), FCommPort.Port, KeepValue);
    ReadOrdinal(commInterface, QStringLiteral("baud"), FCommPort.BaudRate, br57600, KeepValue);
    ReadOrdinal(commInterface, QStringLiteral("parity"), FCommPort.Parity, paOdd, KeepValue);
    ReadOrdinal(commInterface, QStringLiteral("stopbits"), FCommPort.StopBits, sbTwo, KeepValue);
    ReadOrdinal(commInterface, QStringLiteral("databits"), FCommPort.DataBits, dbEight, KeepValue);
    ReadInteger(commInterface, QStringLiteral("timeout"), FCommPort.Timeout, KeepValue);
}
