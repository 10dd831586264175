#pragma once

#include <QString>
#include <QStringList>

class THMI;
class TDeviceProfile;

// The value lists of the operator-panel pages, in the order shown;
// translated entries in the current language.

// The translated "Navigation", the target that hands a key to the panel's
// own navigation.
QString NavigationTargetText();
// Whether a stored target or screen name reads "Navigation" in one of the
// forms projects store it in ("Navigation", "Navegação"); never compared
// with the current translation, which changes with the language.
bool IsNavigationTarget(const QString &text);

// The number after the first `prefix` characters of an item key
// ("keyF12", "password3"); 1 when there is none.
int PanelKeyNumber(const QString &key, int prefix);

// An empty entry, "Navigation" when a panel profile is given and its
// "f_navigation" is "true", then the names of the panel's screens in
// screen order (screens without a name left out).
QStringList FillScreenTargets(const THMI &panel, const TDeviceProfile *profile = nullptr);
// "Free Access", "1 - Major Security", "2" .. "7", "8 - Minor Security".
QStringList FillSecurityLevels();
QStringList FillNavigationStyles();
QStringList FillNavigationDirections();
QStringList FillHMILanguages();
// The four bar-graph style pictures; U+0081 stands for a filled cell.
QStringList FillBargraphStyles();
QStringList FillStringsStyles();
QStringList FillParamAnimationTypes();
QStringList FillAnimationDirections();
