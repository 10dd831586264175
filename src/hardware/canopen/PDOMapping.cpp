/*
 * Derives the address prefix of a mapping from its bit length, and its allowed PDO directions from
 * its access type.
 */
#include "hardware/canopen/PDOMapping.h"

#include <QStringList>

QString TPDOMapping::GetPrefix(const QString &initialPrefix) const
{
    switch (BitLength) {
    case 8:
        return initialPrefix + QLatin1Char('B');
    case 16:
        return initialPrefix + QLatin1Char('W');
    case 32:
        return initialPrefix + QLatin1Char('D');
    // Other lengths, such as 1 or 64 bits, leave the prefix without a size letter.
    default:
        return initialPrefix;
    }
}

bool TPDOMapping::IsTPDOMapping() const
{
    static const QStringList readable = {QStringLiteral("ro"), QStringLiteral("rw"), QStringLiteral("rwr")};
    return readable.contains(AccessType.toLower());
}

bool TPDOMapping::IsRPDOMapping() const
{
    static const QStringList writable = {QStringLiteral("wo"), QStringLiteral("rw"), QStringLiteral("rww")};
    return writable.contains(AccessType.toLower());
}
