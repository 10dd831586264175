#pragma once

#include <QString>

// Settings of the operator panel and its fields; documents store ordinals.
enum TNavigationDirection { ndUpDown, ndDownUp };
enum THMILanguage { hmilPortuguese, hmilEnglish, hmilSpanish };
enum TParamAnimationType { patVariable, patConstant };
enum TAnimationDirectionValue { advLeftToRight, advRightToLeft };

// The inspector's texts of these settings (translated) and back; a text
// that is not recognised reads as Up/Down, Portuguese, Constant and Right to
// Left.
QString NavigationDirectionToText(TNavigationDirection direction);
TNavigationDirection TextToNavigationDirection(const QString &text);

QString HMILanguageToText(int language);
THMILanguage TextToHMILanguage(const QString &text);

QString ParamAnimationTypeToText(TParamAnimationType type);
TParamAnimationType TextToParamAnimationType(const QString &text);

QString AnimationDirectionToText(TAnimationDirectionValue direction);
TAnimationDirectionValue TextToAnimationDirection(const QString &text);
