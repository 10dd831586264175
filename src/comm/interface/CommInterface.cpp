/*
 * Saves and loads a controller's communication settings as one XML element. The base class handles
 * the protocol fields and leaves the port's fields to WritePort and ReadPort of the concrete kind.
 * ReadCommInterface settles the kind first, because the record's fields are then read by the
 * object that results.
 */
#include "comm/interface/CommInterface.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"

using namespace XmlValues;

TCommInterfaceType CommInterfaceTypeFromText(const QString &text)
{
    return text == QLatin1String("TCP/IP") ? citTcp : citSerial;
}

void TCommInterface::GetAsXmlStream(TXmlWriter &commInterface) const
{
    commInterface.Integer(u"netId", FProtocol.NetId);
    commInterface.Integer(u"blockSize", FProtocol.MaxBlockLength);
    // ReadCommInterface tests for these same two numbers, so both places must change together.
    commInterface.Integer(u"type", GetType() == citTcp ? 1 : 0);
    WritePort(commInterface);
}

void TCommInterface::SetFromXmlStream(const TXmlRecord &commInterface)
{
    ReadInteger(commInterface, QLatin1StringView("netId"), FProtocol.NetId, KeepValue);
    ReadInteger(commInterface, QLatin1StringView("blockSize"), FProtocol.MaxBlockLength, KeepValue);
    ReadPort(commInterface);
}

void TCommInterface::CopyProtocolTo(TCommInterface &clone) const
{
    // IsSimulating is not copied: a clone starts with false and has to be marked by whoever makes
    // it.
    clone.FProtocol.NetId = FProtocol.NetId;
    clone.FProtocol.MaxBlockLength = FProtocol.MaxBlockLength;
}

TXmlRecord::TNames CommInterfaceFields()
{
    static constexpr QLatin1StringView fields[] = {
        QLatin1StringView("netId"),    QLatin1StringView("blockSize"), QLatin1StringView("type"),
        QLatin1StringView("port"),     QLatin1StringView("baud"),      QLatin1StringView("parity"),
        QLatin1StringView("stopbits"), QLatin1StringView("databits"),  QLatin1StringView("timeout"),
        QLatin1StringView("ip"),
    };
    return fields;
}

void ReadCommInterface(const TXmlRecord &commInterface, std::unique_ptr<TCommInterface> &target)
{
    // -1 matches neither kind, so a record without a type leaves the target as it is, even when it
    // is null.
    int type = -1;
    ReadInteger(commInterface, QLatin1StringView("type"), type, KeepValue);
    // A replacement starts from defaults, so a net id absent from the record becomes 1, not the
    // old interface's value.
    if (type == 1 && (!target || target->GetType() != citTcp))
        target = std::make_unique<TCommTcp>();
    else if (type == 0 && (!target || target->GetType() != citSerial))
        target = std::make_unique<TCommSerial>();
    if (target)
        target->SetFromXmlStream(commInterface);
}
