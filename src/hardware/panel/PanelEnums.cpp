/*
 * Turns panel settings into the inspector's texts and back. The two functions of a setting share
 * one table of values and texts, so a new enumerator needs a row there; the third argument of each
 * lookup is the fallback for what the table does not list.
 */
#include "hardware/panel/PanelEnums.h"

#include "model/services/EnumTexts.h"

namespace {

// N_ only marks a text for translation, so the tables hold the source texts; the fallback texts
// below use _ and are translated at each call.
const TEnumText<TNavigationDirection> NavigationTexts[] = {{ndUpDown, N_("Up/Down")}, {ndDownUp, N_("Down/Up")}};
const TEnumText<THMILanguage> LanguageTexts[] = {
    {hmilPortuguese, N_("Portuguese")}, {hmilEnglish, N_("English")}, {hmilSpanish, N_("Spanish")}};
const TEnumText<TParamAnimationType> AnimationTypeTexts[] = {{patVariable, N_("Variable")},
                                                             {patConstant, N_("Constant")}};
const TEnumText<TAnimationDirectionValue> AnimationDirectionTexts[] = {{advLeftToRight, N_("Left To Right")},
                                                                       {advRightToLeft, N_("Right to Left")}};

} // namespace

QString NavigationDirectionToText(TNavigationDirection direction)
{
    return EnumToText(NavigationTexts, direction, _("Up/Down"));
}

TNavigationDirection TextToNavigationDirection(const QString &text)
{
    return TextToEnum(NavigationTexts, text, ndUpDown);
}

QString HMILanguageToText(int language)
{
    // Takes a plain int and falls back to an empty text, where the other settings fall back to one
    // of their own texts.
    return EnumToText(LanguageTexts, language, QString());
}

THMILanguage TextToHMILanguage(const QString &text)
{
    return TextToEnum(LanguageTexts, text, hmilPortuguese);
}

QString ParamAnimationTypeToText(TParamAnimationType type)
{
    return EnumToText(AnimationTypeTexts, type, _("Constant"));
}

TParamAnimationType TextToParamAnimationType(const QString &text)
{
    // The fallback is the second enumerator, not ordinal 0, and agrees with the fallback text of
    // ParamAnimationTypeToText.
    return TextToEnum(AnimationTypeTexts, text, patConstant);
}

QString AnimationDirectionToText(TAnimationDirectionValue direction)
{
    return EnumToText(AnimationDirectionTexts, direction, _("Right to Left"));
}

TAnimationDirectionValue TextToAnimationDirection(const QString &text)
{
    return TextToEnum(AnimationDirectionTexts, text, advRightToLeft);
}
