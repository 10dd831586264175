#pragma once

#include <QString>

// The "Multiple Parameters" dialog's check of the desired number of
// repeated-parameter groups against the bounds it shows (their texts):
// text that is no integer counts as -1, and a count below zero is never
// accepted. True with `quantity` set when min <= quantity <= max; else
// false with the refusal "Valid values between <min> to <max>".
bool CheckDesiredQuantity(const QString &desired, const QString &minimum, const QString &maximum, int &quantity,
                          QString &refusal);

// Text that is an integer, else -1.
int QuantityValue(const QString &text);
