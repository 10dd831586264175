/*
 * Splits a text at its first ASCII digit.
 */
#include "model/services/PrefixNumber.h"

#include "model/services/TextHelpers.h"

void SplitPrefixNumber(const QString &text, QString &prefix, int &number)
{
    int digit = 0;
    while (digit < text.size() && !IsDigitChar(text.at(digit)))
        ++digit;
    // Appending keeps what the caller already had in the prefix, so a fresh result needs an empty
    // one.
    prefix += text.left(digit);
    number = -1;
    if (digit == text.size())
        return;
    bool ok = false;
    const int value = text.mid(digit).toInt(&ok, 10);
    number = ok ? value : -1;
}
