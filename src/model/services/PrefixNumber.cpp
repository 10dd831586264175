#include "model/services/PrefixNumber.h"

void SplitPrefixNumber(const QString &text, QString &prefix, int &number)
{
    int digit = 0;
    while (digit < text.size() && !(text.at(digit) >= QLatin1Char('0') && text.at(digit) <= QLatin1Char('9')))
        ++digit;
    prefix += text.left(digit);
    number = -1;
    if (digit == text.size())
        return;
    bool ok = false;
    const int value = text.mid(digit).toInt(&ok, 10);
    number = ok ? value : -1;
}
