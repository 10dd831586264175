/*
 * Supplies the choices for operator-panel settings and reads key numbers and navigation targets
 * back from texts. The enumerated lists pass their values through the converters of the model
 * types, so wording comes from there and order from here. FillScreenTargets alone depends on a
 * panel and its profile. NavigationTargetText is for showing and IsNavigationTarget for
 * recognising; comparing with the shown text would fail after a change of language.
 */
#include "inspector/grid/PanelValueLists.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/PanelEnums.h"
#include "model/services/EnumTexts.h"
#include "model/services/StoredTexts.h"
#include "platform/Translate.h"

QString NavigationTargetText()
{
    return _("Navigation");
}

bool IsNavigationTarget(const QString &text)
{
    return NormalizeParityText(text) == QLatin1String("Navigation");
}

int PanelKeyNumber(const QString &key, int prefix)
{
    bool ok = false;
    // With prefix 4, "keyF12" leaves "12" and gives 12. A key no longer than its prefix leaves an
    // empty text, which fails to convert and ends in the fallback 1.
    const int n = key.mid(prefix).toInt(&ok);
    return ok ? n : 1;
}

QStringList FillScreenTargets(const THMI &panel, const TDeviceProfile *profile)
{
    // The empty entry is added whatever the panel holds, so the list is never empty and no screen
    // stands at position 0.
    QStringList list{QString()};
    // The profile is optional, so the null test has to come before the property is read.
    if (profile &&
        profile->GetProperty(QStringLiteral("f_navigation"), QStringLiteral("false")) == QLatin1String("true"))
        list << NavigationTargetText();
    const THMIScreens &screens = panel.HMIScreens();
    // Skipped screens and the optional navigation entry shift the positions, so a list position
    // must not be taken for a screen index.
    for (int i = 0; i < screens.Count(); ++i)
        if (!screens.GetItem(i)->Name().isEmpty())
            list << screens.GetItem(i)->Name();
    return list;
}

QStringList FillSecurityLevels()
{
    QStringList list;
    for (int level = 0; level <= 8; ++level)
        list << SecurityLevelToText(level);
    return list;
}

QStringList FillNavigationStyles()
{
    QStringList list;
    for (TNavigationStyle style : {nsIntermediate, nsInit, nsEnd, nsInitEnd})
        list << THMIScreen::NavigationToString(style);
    return list;
}

QStringList FillNavigationDirections()
{
    return {NavigationDirectionToText(ndUpDown), NavigationDirectionToText(ndDownUp)};
}

QStringList FillHMILanguages()
{
    return {HMILanguageToText(hmilPortuguese), HMILanguageToText(hmilEnglish), HMILanguageToText(hmilSpanish)};
}

QStringList FillBargraphStyles()
{
    QStringList list;
    for (TBargraphStyle style :
         {barsContinuousLeftRight, barsContinuousRightLeft, barsDiferentialLeftRight, barsDiferentialRightLeft})
        list << THMIWidgetBargraph::StyleToString(style);
    return list;
}

QStringList FillStringsStyles()
{
    return {THMIWidgetStrings::StyleToString(strsNormal), THMIWidgetStrings::StyleToString(strsBlink)};
}

QStringList FillParamAnimationTypes()
{
    return {ParamAnimationTypeToText(patVariable), ParamAnimationTypeToText(patConstant)};
}

QStringList FillAnimationDirections()
{
    return {AnimationDirectionToText(advLeftToRight), AnimationDirectionToText(advRightToLeft)};
}
