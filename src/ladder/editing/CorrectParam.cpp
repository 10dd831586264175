#include "ladder/editing/CorrectParam.h"

QString CorrectParam(const QString &text, int buildConfiguration)
{
    if (text.size() <= 3 || buildConfiguration <= 1 || text.count(QLatin1Char('.')) != 1)
        return text;
    const QString head = text.left(2).toUpper();
    if (head != QLatin1String("%I") && head != QLatin1String("%Q"))
        return text;
    // After the area letter, or after a one-letter size prefix (%IX).
    const int at = text.at(2).isDigit() ? 2 : 3;
    return text.left(at) + QStringLiteral("1.") + text.mid(at);
}
