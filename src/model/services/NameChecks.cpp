#include "model/services/NameChecks.h"

bool HasInvalidNameChars(const QString &name)
{
    static const QString invalid = QStringLiteral(" !^()+{}[]|\\/?\";:><,'");
    for (QChar c : name)
        if (invalid.contains(c))
            return true;
    return false;
}
