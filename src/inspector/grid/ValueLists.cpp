/*
 * Produces the choices of general settings and reads a boolean choice back. Fixed settings return
 * literal lists, address ranges go through NumberTexts, and data types are gathered from the
 * shared type list. Entries passed through _ follow the current language, so a text kept from
 * before a switch may no longer equal the matching entry of a new list.
 */
#include "inspector/grid/ValueLists.h"

#include "model/iec/IECDataTypes.h"
#include "model/iec/Literals.h"
#include "model/services/EnumTexts.h"
#include "model/task/TaskType.h"
#include "platform/Translate.h"

QStringList FillBoolean()
{
    return {_("true"), _("false")};
}

QStringList FillTriggerTypes(int taskType)
{
    QStringList list;
    if (taskType != ttPreemptive && taskType != ttNonPreemptive)
        return list;
    list << TriggerTypeToText(TriggerTime) << TriggerTypeToText(TriggerEvent);
    if (taskType == ttNonPreemptive)
        list << TriggerTypeToText(TriggerCyclic);
    return list;
}

QStringList FillBaudRates()
{
    return {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
            QStringLiteral("19200"), QStringLiteral("28800"), QStringLiteral("38400"), QStringLiteral("57600")};
}

QStringList FillLnk05NetIds(bool withZero)
{
    // The flag moves the lower bound only: 32 entries with zero, 31 without.
    return NumberTexts(withZero ? 0 : 1, 31);
}

QStringList FillModbusNetIds(bool withZero)
{
    return NumberTexts(withZero ? 0 : 1, 247);
}

QStringList FillNodeIds()
{
    return NumberTexts(1, 127);
}

QStringList FillDeviceBaudRates(int buildConfiguration)
{
    // Starting from the common list, a rate added to FillBaudRates appears here as well. Removal
    // keeps the order, so 28800 is then followed by 57600.
    QStringList list = FillBaudRates();
    if (buildConfiguration == 1)
        list.removeAll(QStringLiteral("38400"));
    return list;
}

QStringList FillParities()
{
    return {_("None"), _("Even"), _("Odd")};
}

QStringList FillStopBits()
{
    return {QStringLiteral("1"), QStringLiteral("2")};
}

QStringList FillDataBits()
{
    return {QStringLiteral("7"), QStringLiteral("8")};
}

QStringList FillElementaryDataTypes()
{
    QStringList list;
    const TIECDataTypes &types = IECDataTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const TIECDataType *type = types.GetItem(i);
        // The kind is tested first, so that ElementaryDataType is asked of elementary types alone.
        if (type->Kind == dtkElementary && type->ElementaryDataType() != edtString)
            list << type->Name;
    }
    return list;
}

bool ItemTextIsTrue(const QString &text)
{
    // The translation is fetched on each call and so follows a language switch. A text matching
    // neither form counts as false, without an error.
    return IsTrueText(text) || text.compare(_("true"), Qt::CaseInsensitive) == 0;
}

QStringList NumberTexts(int from, int to)
{
    QStringList list;
    // Both ends are included, so 0 to 8 gives nine entries; a `from` above `to` gives an empty
    // list.
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}
