#pragma once

#include <QString>

// Appends the characters before the first digit to the prefix and reads the
// rest as a decimal number, -1 when it is not one; a text without a digit is
// appended whole and gives -1 (%MW12 gives %MW and 12).
void SplitPrefixNumber(const QString &text, QString &prefix, int &number);
