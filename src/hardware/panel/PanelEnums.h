#pragma once

// Settings of the operator panel and its fields; documents store ordinals.
enum TNavigationDirection { ndUpDown, ndDownUp };
enum THMILanguage { hmilPortuguese, hmilEnglish, hmilSpanish };
enum TParamAnimationType { patVariable, patConstant };
enum TAnimationDirectionValue { advLeftToRight, advRightToLeft };
