/*
 * Holds the limits of the PDO parameters and applies them in two ways: the Correct functions bring
 * a text into range, while Check leaves the texts alone and returns a message for the first one
 * out of range. Enabling depends on the order of the TransmissionTypes list.
 */
#include "inspector/canopen/PdoConfigRules.h"

#include "platform/Translate.h"

#include <algorithm>

namespace PdoConfigRules {

namespace {

constexpr int MaxTime = 65535;
constexpr int MinSyncs = 1;
constexpr int MaxSyncs = 240;

bool Within(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

QString Clamped(const QString &text, int low, int high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Reading 64 bits lets 99999999999 clamp to the upper limit instead of failing as an int. Text
    // that is no number becomes the lower limit.
    return QString::number(ok ? std::clamp<qint64>(value, low, high) : low);
}

} // namespace

QStringList TransmissionTypes()
{
    // Enabling tests positions in this list, so reordering or inserting entries means changing it
    // too.
    return {_("Acyclic synchronous (Type 0)"),
            _("Cyclic synchronous (Type 1-240)"),
            _("Synchronous RTR only (Type 252)"),
            _("Asynchronous RTR only (Type 253)"),
            _("Asynchronous manufacturer specific (Type 254)"),
            _("Asynchronous device profile specific (Type 255)")};
}

TEnabling Enabling(int position, int direction)
{
    TEnabling enabling;
    const bool transmit = direction == 1;
    enabling.NumberOfSyncs = position == 1;
    // Position 4 is Type 254 and position 5 is Type 255; for a receive PDO both times stay
    // disabled.
    enabling.EventTime = position == 4 && transmit;
    enabling.InhibitTime = position == 5 && transmit;
    return enabling;
}

QString CorrectSyncs(const QString &text)
{
    return Clamped(text, MinSyncs, MaxSyncs);
}

QString CorrectTime(const QString &text)
{
    return Clamped(text, 0, MaxTime);
}

QString Check(const QString &inhibitTime, const QString &numberOfSyncs, const QString &eventTime)
{
    // Enabling plays no part here, so a disabled field must hold a valid number too.
    if (!Within(inhibitTime, 0, MaxTime))
        return QStringLiteral("Inhibit Time : valid values between 0 and 65535");
    if (!Within(numberOfSyncs, MinSyncs, MaxSyncs))
        return QStringLiteral("Number of Syncs : valid values between 1 and 240");
    if (!Within(eventTime, 0, MaxTime))
        return QStringLiteral("Event Time : valid values between 0 and 65535");
    return QString();
}

} // namespace PdoConfigRules
