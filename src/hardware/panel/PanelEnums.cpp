#include "hardware/panel/PanelEnums.h"

#include "platform/Translate.h"

QString NavigationDirectionToText(TNavigationDirection direction)
{
    return direction == ndDownUp ? _("Down/Up") : _("Up/Down");
}

TNavigationDirection TextToNavigationDirection(const QString &text)
{
    return text == _("Down/Up") ? ndDownUp : ndUpDown;
}

QString HMILanguageToText(int language)
{
    switch (language) {
    case hmilPortuguese:
        return _("Portuguese");
    case hmilEnglish:
        return _("English");
    case hmilSpanish:
        return _("Spanish");
    default:
        return QString();
    }
}

THMILanguage TextToHMILanguage(const QString &text)
{
    if (text == _("English"))
        return hmilEnglish;
    if (text == _("Spanish"))
        return hmilSpanish;
    return hmilPortuguese;
}

QString ParamAnimationTypeToText(TParamAnimationType type)
{
    return type == patVariable ? _("Variable") : _("Constant");
}

TParamAnimationType TextToParamAnimationType(const QString &text)
{
    return text == _("Variable") ? patVariable : patConstant;
}

QString AnimationDirectionToText(TAnimationDirectionValue direction)
{
    return direction == advLeftToRight ? _("Left To Right") : _("Right to Left");
}

TAnimationDirectionValue TextToAnimationDirection(const QString &text)
{
    return text == _("Left To Right") ? advLeftToRight : advRightToLeft;
}
