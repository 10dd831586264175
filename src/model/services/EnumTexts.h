#pragma once

#include "hardware/accesspath/RealDtCommMode.h"
#include "hardware/panel/PanelEnums.h"
#include "model/pou/PouLanguage.h"
#include "model/task/TaskType.h"

#include <QString>

// Texts of enumerations as the property inspector and the grids show them
// (translated), and back. A text that is not recognised reads as the
// documented fallback of each pair.

QChar SlotLetter(int n); // 0 gives 'A'

QString BoolToText(bool value);
bool TextToBool(const QString &text);

QString TriggerTypeToText(int triggerType);

QString TaskTypeToText(TTaskType type);
TTaskType TextToTaskType(const QString &text);

QString PouLanguageToText(TPOULanguage language);

QString RealDtCommModeToText(TRealDtCommMode mode);
TRealDtCommMode TextToRealDtCommMode(const QString &text);

QString NavigationDirectionToText(TNavigationDirection direction);
TNavigationDirection TextToNavigationDirection(const QString &text);

QString HMILanguageToText(int language);
THMILanguage TextToHMILanguage(const QString &text);

QString SecurityLevelToText(int level);
int TextToSecurityLevel(const QString &text);

QString ParamAnimationTypeToText(TParamAnimationType type);
TParamAnimationType TextToParamAnimationType(const QString &text);

QString AnimationDirectionToText(TAnimationDirectionValue direction);
TAnimationDirectionValue TextToAnimationDirection(const QString &text);

// Codes of the elementary types of CANopen device descriptions: BOOL 1 ...
// BYTE 14 (TOD, not TIME_OF_DAY); edtNone for any other name.
constexpr int edtNone = 0;
int NameToElementaryType(const QString &name);
QString ElementaryTypeToName(int code);
