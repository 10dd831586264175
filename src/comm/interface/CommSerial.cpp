/*
 * Copies a serial interface and moves its line settings to and from the XML record. TCommInterface
 * calls WritePort and ReadPort after handling the protocol fields, so both must use the same field
 * names.
 */
#include "comm/interface/CommSerial.h"

#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"

using namespace XmlValues;

std::unique_ptr<TCommInterface> TCommSerial::Clone() const
{
    auto clone = std::make_unique<TCommSerial>();
    // Copies the whole port, time-out included, whereas a TCP clone takes only host and port.
    clone->FCommPort = FCommPort;
    CopyProtocolTo(*clone);
    return clone;
}

QString TCommSerial::ToString() const
{
    return QStringLiteral("Serial");
}

void TCommSerial::WritePort(TXmlWriter &commInterface) const
{
    commInterface.Integer(u"port", FCommPort.Port);
    // The enums are stored as their ordinals, br57600 as 7, so reordering the enumerators would
    // change the meaning of saved projects.
    commInterface.Integer(u"baud", FCommPort.BaudRate);
    commInterface.Integer(u"parity", FCommPort.Parity);
    commInterface.Integer(u"stopbits", FCommPort.StopBits);
    commInterface.Integer(u"databits", FCommPort.DataBits);
    commInterface.Integer(u"timeout", FCommPort.Timeout);
}

void TCommSerial::ReadPort(const TXmlRecord &commInterface)
{
    ReadInteger(commInterface, QLatin1StringView("port"), FCommPort.Port, KeepValue);
    // Each of these calls names the last enumerator of its type; one appended there must be named
    // here instead.
    ReadOrdinal(commInterface, QLatin1StringView("baud"), FCommPort.BaudRate, br57600, KeepValue);
    ReadOrdinal(commInterface, QLatin1StringView("parity"), FCommPort.Parity, paOdd, KeepValue);
    ReadOrdinal(commInterface, QLatin1StringView("stopbits"), FCommPort.StopBits, sbTwo, KeepValue);
    ReadOrdinal(commInterface, QLatin1StringView("databits"), FCommPort.DataBits, dbEight, KeepValue);
    ReadInteger(commInterface, QLatin1StringView("timeout"), FCommPort.Timeout, KeepValue);
}
