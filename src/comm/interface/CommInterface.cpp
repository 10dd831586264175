#include "comm/interface/CommInterface.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/xml/XmlText.h"

using namespace CommXml;

TCommInterfaceType CommInterfaceTypeFromText(const QString &text)
{
    return text == QLatin1String("TCP/IP") ? citTcp : citSerial;
}

void TCommInterface::GetAsXmlStream(QDomElement &commInterface) const
{
    AddInt(commInterface, QStringLiteral("netId"), FProtocol.NetId);
    AddInt(commInterface, QStringLiteral("blockSize"), FProtocol.MaxBlockLength);
    AddInt(commInterface, QStringLiteral("type"), GetType() == citTcp ? 1 : 0);
    WritePort(commInterface);
}

void TCommInterface::SetFromXmlStream(const QDomElement &commInterface)
{
    ReadInt(commInterface, QStringLiteral("netId"), FProtocol.NetId);
    ReadInt(commInterface, QStringLiteral("blockSize"), FProtocol.MaxBlockLength);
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
    ReadInt(commInterface, QStringLiteral("type"), type);
    if (type == 1 && (!target || target->GetType() != citTcp))
        target = std::make_unique<TCommTcp>();
    else if (type == 0 && (!target || target->GetType() != citSerial))
        target = std::make_unique<TCommSerial>();
    if (target)
        target->SetFromXmlStream(commInterface);
}
