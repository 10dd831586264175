/*
 * Takes IEC addresses apart at their dots and derives the name that follows one. Both jobs split a
 * leading part at its first digit and read numbers through NumberOr, where -1 marks text that is
 * no number. Names of I/O variables can instead be answered by an installed lookup.
 */
#include "model/services/IecAddress.h"

#include <QStringList>

namespace {

TNextInGroupLookup &NextInGroup()
{
    static TNextInGroupLookup lookup;
    return lookup;
}

int NumberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

int FirstDigit(const QString &text)
{
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i).isDigit() && text.at(i).unicode() < 0x80)
            return i;
    return -1;
}

// "%IW1" gives the prefix "%IW" and the text of the number "1".
void SplitLead(const QString &lead, QString &prefix, QString &number)
{
    const int digit = FirstDigit(lead);
    prefix = digit < 0 ? lead : lead.left(digit);
    number = digit < 0 ? QString() : lead.mid(digit);
}

int SlotFromOne(int n)
{
    // Zero and the -1 of an unreadable part pass through unchanged.
    return n > 0 ? n - 1 : n;
}

} // namespace

TIECAddressParts ParseIECAddress(const QString &address, bool slotFromZero)
{
    TIECAddressParts parts;
    const QStringList pieces = address.split(QLatin1Char('.'));
    const int dots = int(pieces.size()) - 1;
    if (dots < 1)
        return parts;
    QString first;
    SplitLead(pieces.at(0), parts.Prefix, first);
    // A fourth dot or more belongs to the index, which then reads as -1.
    const QString index = pieces.mid(qMin(dots, 3)).join(QLatin1Char('.'));
    // "%IW1.3.5" has two dots: the index is 5, the rack 1 and the slot 3 - 1 = 2. A fifth piece
    // would make the index text "3.5" or the like, which is no number.
    parts.Index = NumberOr(index, -1);
    if (dots == 1) {
        parts.Slot = NumberOr(first, -1) - (slotFromZero ? 0 : 1);
        return parts;
    }
    parts.Rack = NumberOr(first, -1);
    parts.Slot = SlotFromOne(NumberOr(pieces.at(1), -1));
    if (dots >= 3)
        parts.Third = NumberOr(pieces.at(2), -1);
    return parts;
}

QString NextIECName(const QString &iecName, const TIECGlobalVariable *variable)
{
    if (iecName.size() <= 2 || iecName.at(0) != QLatin1Char('%'))
        return QString();
    const QChar area = iecName.at(1);
    if (area == QLatin1Char('I') || area == QLatin1Char('Q')) {
        // A given variable settles the answer: without a lookup the result is empty, not a name
        // counted up from the text.
        if (variable)
            return NextInGroup() ? NextInGroup()(variable) : QString();
        const int dot = iecName.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return QString();
        // Only one dot can succeed: after "%IW1." the rest "3.5" is no number, so the result is
        // empty.
        const int n = NumberOr(iecName.mid(dot + 1), -1);
        return n > 0 ? iecName.left(dot + 1) + QString::number(qint64(n) + 1) : QString();
    }
    QString prefix, number;
    SplitLead(iecName, prefix, number);
    const int n = NumberOr(number, -1);
    // Adding in 64 bits keeps 2147483647 from overflowing.
    return n > 0 ? prefix + QString::number(qint64(n) + 1) : QString();
}

void SetNextInGroupLookup(TNextInGroupLookup lookup)
{
    NextInGroup() = std::move(lookup);
}
