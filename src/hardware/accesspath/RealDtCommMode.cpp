/*
 * Looks up byte orders and their texts in one table for both directions, falling back to Intel
 * when nothing matches.
 */
#include "hardware/accesspath/RealDtCommMode.h"

#include "model/services/EnumTexts.h"

namespace {

const TEnumText<TRealDtCommMode> ByteOrderTexts[] = {
    {rdtIntel, N_("Intel")}, {rdtModcom, N_("Motorola")}, {rdtSwappedModcom, N_("Swapped Motorola")}};

} // namespace

QString RealDtCommModeToText(TRealDtCommMode mode)
{
    return EnumToText(ByteOrderTexts, mode, _("Intel"));
}

TRealDtCommMode TextToRealDtCommMode(const QString &text)
{
    return TextToEnum(ByteOrderTexts, text, rdtIntel);
}
