/*
 * Builds the direct address of a CANopen node variable from its numbers and cuts the prefix back
 * off such an address.
 */
#include "hardware/canopen/RemoteIECName.h"

#include "platform/Format.h"

QString RemoteIECName(const QString &prefix, int chassis, int slotNumber, int nodeNumber, int variableNumber)
{
    return prefix + Format(QStringLiteral("%d.%d.%d.%d"), {chassis, slotNumber, nodeNumber, variableNumber});
}

QString RemoteIECPrefix(const QString &iecName)
{
    const QString upper = iecName.toUpper();
    qsizetype length = upper.startsWith(QLatin1Char('%')) ? 1 : 0;
    // The percent sign is optional: "iw2.1" gives "IW".
    while (length < upper.size() && upper[length] >= QLatin1Char('A') && upper[length] <= QLatin1Char('Z'))
        ++length;
    return upper.left(length);
}
