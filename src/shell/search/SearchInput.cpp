/*
 * Checks what the search and replace dialogs were given before anything runs. Each check answers
 * with a translated refusal, or with an empty string to go ahead, so callers test the text and not
 * a flag. Address texts pass through one range-checked reader, and only the Modbus search changes
 * the text to look for.
 */
#include "shell/search/SearchInput.h"

#include "model/globals/GlobalDataBlock.h"
#include "platform/Translate.h"

namespace {

// The text as a number of that base from 0 to the maximum, or -1.
int ReadAddress(const QString &text, int base, int maximum)
{
    bool ok = false;
    // Text that is not wholly a number gives -1, like one out of range: "12x" fails in base 10,
    // while "FFFF" in base 16 gives 65535.
    const qlonglong value = text.trimmed().toLongLong(&ok, base);
    return ok && value >= 0 && value <= maximum ? int(value) : -1;
}

} // namespace

QString CheckSearchInput(const TSearchInput &input, const TGlobalDataBlock *globals, QString &searchText)
{
    searchText = input.Text;
    switch (input.WhatToFind) {
    case wafVariable:
    case wafBlock:
    case wafBlockInstance:
        return input.Text.isEmpty() ? _("Type text to find") : QString();
    case wafAddress:
        return ReadAddress(input.Text, 16, 0xFFFF) < 0 ? _("Allowed addresses between 0 and FFFF") : QString();
    case wafModbus: {
        if (input.AllControllers)
            return _("Specify a controller for the search.");
        const int modbus = ReadAddress(input.Text, 10, 65535);
        if (modbus < 0)
            return _("Allowed addresses between 0 and 65535");
        // Without a data block the address counts as not found, so no search runs on the raw
        // Modbus number.
        const int physical = globals ? globals->ModbusToPhisicalAdd(modbus) : -1;
        if (physical < 0)
            return _("Modbus Address not found in global variables");
        searchText = QString::number(physical);
        return QString();
    }
    case wafOutput:
    case wafJump:
    case wafCall:
        break;
    }
    return QString();
}

QString CheckReplaceInput(const QString &actual, const QString &target)
{
    if (actual.isEmpty())
        return _("Inform an actual variable value");
    if (target.isEmpty())
        return _("Inform a new variable value");
    return QString();
}

QString CheckContactStyleInput(const QString &variable)
{
    return variable.isEmpty() ? _("Inform the name or IEC address of the variable") : QString();
}
