/*
 * Two independent character checks: the first rejects listed characters but accepts an empty name,
 * the second also rejects empty and dot names.
 */
#include "model/services/NameChecks.h"

bool HasInvalidNameChars(const QString &name)
{
    static const QString invalid = QStringLiteral(" !^()+{}[]|\\/?\";:><,'");
    for (QChar c : name)
        if (invalid.contains(c))
            return true;
    return false;
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString separators = QStringLiteral("/\\:*?");
    // Codes below 0x20 are the control characters, tab and line feed among them.
    for (QChar c : name)
        if (c.unicode() < 0x20 || separators.contains(c))
            return false;
    return true;
}
