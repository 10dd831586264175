/*
 * Describes a communication port of a device by its class number and reads its metadata.
 */
#include "hardware/catalog/Comm.h"

#include "hardware/catalog/Metadata.h"
#include "platform/Translate.h"

QString TComm::GetProperty(const QString &key, const QString &defaultValue) const
{
    return MetadataValue(Metadata, key, defaultValue);
}

QString TComm::Description() const
{
    // Classes 1 and 5 share a text, as do 2 and 6, so the text does not lead back to one class.
    switch (CommClass) {
    case 1:
    case 5:
        return QStringLiteral("RS232");
    case 2:
    case 6:
        return QStringLiteral("RS485");
    case 3:
        return QStringLiteral("Ethernet-TCP/IP");
    case 4:
        return QStringLiteral("RS232/RS485");
    case 7:
        return QStringLiteral("CAN");
    case 8:
        return QStringLiteral("Profibus DP");
    default:
        return _("Unknown");
    }
}
