/*
 * Reads a count and its bounds from their texts and refuses a count outside them, ignoring blanks
 * around a number.
 */
#include "ladder/dialogs/QuantityCheck.h"

#include "platform/Translate.h"

int QuantityValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

bool CheckDesiredQuantity(const QString &desired, const QString &minimum, const QString &maximum, int &quantity,
                          QString &refusal)
{
    quantity = QuantityValue(desired);
    // An unreadable minimum, being -1, excludes nothing more; an unreadable maximum refuses every
    // count.
    if (quantity >= 0 && quantity >= QuantityValue(minimum) && quantity <= QuantityValue(maximum)) {
        refusal.clear();
        return true;
    }
    refusal = _("Valid values between %1 to %2").arg(minimum, maximum);
    return false;
}
