#include "comm/interface/CommInterface.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "model/xml/XmlValues.h"

using namespace XmlValues;

TCommInterfaceType CommInterfaceTypeFromText(const QString &text)
{
    return text == QLatin1String("TCP/IP") ? citTcp : citSerial;
}

void TCommInterface::GetAsXmlStream(QDomElement &commInterface) const
{
    AppendIntegerElement(commInterface, QStringLiteral("netId"), FProtocol.NetId);
    AppendIntegerElement(commInterface, QStringLiteral("blockSize"), FProtocol.MaxBlockLength);
    AppendIntegerElement(commInterface, QStringLiteral("type"), GetType() == citTcp ? 1 : 0);
    WritePort(commInterface);
}

void TCommInterface::SetFromXmlStream(const QDomElement &commInterface)
{
    ReadInteger(commInterface, QStringLiteral("netId"), FProtocol.NetId, KeepValue);
    ReadInteger(commInterface, QStringLiteral("blockSize"), FProtocol.MaxBlockLength, KeepValue);
    ReadPort(commInterface);
}

void TCommInterface::CopyProtocolTo(TCommInterface &clone) const
{
    clone.FProtocol.NetId = FProtocol.NetId;
    clone.FProtocol.MaxBlockLength = FProtocol.MaxBlockLength;
}

void ReadCommInterface(const QDomElement &commInterface, std::unique_ptr<TCommInterface> &target)
{
    int type = -1;
    ReadInteger(commInterface, QStringLiteral("type"), type, KeepValue);
    if (type == 1 && (!target || target->GetType() != citTcp))
        target = std::make_unique<TCommTcp>();
    else if (type == 0 && (!target || target->GetType() != citSerial))
        target = std::make_unique<TCommSerial>();
    if (target)
        target->SetFromXmlStream(commInterface);
}
