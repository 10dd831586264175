#include "hardware/accesspath/RealDtCommMode.h"

#include "platform/Translate.h"

QString RealDtCommModeToText(TRealDtCommMode mode)
{
    switch (mode) {
    case rdtModcom:
        return _("Motorola");
    case rdtSwappedModcom:
        return _("Swapped Motorola");
    default:
        return _("Intel");
    }
}

TRealDtCommMode TextToRealDtCommMode(const QString &text)
{
    if (text == _("Motorola"))
        return rdtModcom;
    if (text == _("Swapped Motorola"))
        return rdtSwappedModcom;
    return rdtIntel;
}
