#include "comm/interface/CommSerial.h"

#include "comm/xml/XmlText.h"

using namespace CommXml;

namespace {

// Reads an enumeration stored as its ordinal; values outside it are ignored.
template <typename TEnum> void ReadOrdinal(const QDomElement &parent, const QString &name, TEnum &value, int last)
{
    int ordinal = -1;
    if (ReadInt(parent, name, ordinal) && ordinal >= 0 && ordinal <= last)
        value = TEnum(ordinal);
}

} // namespace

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
    AddInt(commInterface, QStringLiteral("port"), FCommPort.Port);
    AddInt(commInterface, QStringLiteral("baud"), FCommPort.BaudRate);
    AddInt(commInterface, QStringLiteral("parity"), FCommPort.Parity);
    AddInt(commInterface, QStringLiteral("stopbits"), FCommPort.StopBits);
    AddInt(commInterface, QStringLiteral("databits"), FCommPort.DataBits);
    AddInt(commInterface, QStringLiteral("timeout"), FCommPort.Timeout);
}

void TCommSerial::ReadPort(const QDomElement &commInterface)
{
    ReadInt(commInterface, QStringLiteral("port"), FCommPort.Port);
    ReadOrdinal(commInterface, QStringLiteral("baud"), FCommPort.BaudRate, br57600);
    ReadOrdinal(commInterface, QStringLiteral("parity"), FCommPort.Parity, paOdd);
    ReadOrdinal(commInterface, QStringLiteral("stopbits"), FCommPort.StopBits, sbTwo);
    ReadOrdinal(commInterface, QStringLiteral("databits"), FCommPort.DataBits, dbEight);
    ReadInt(commInterface, QStringLiteral("timeout"), FCommPort.Timeout);
}
