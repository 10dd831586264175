#pragma once

#include <QString>

// Texts of enumerations as the property inspector and the grids show them
// (translated), and back. A text that is not recognised reads as the
// documented fallback of each pair. The texts of an enumeration of a part
// lie beside that enumeration.

QChar SlotLetter(int n); // 0 gives 'A'

QString BoolToText(bool value);
bool TextToBool(const QString &text);

QString TriggerTypeToText(int triggerType);

QString SecurityLevelToText(int level);
int TextToSecurityLevel(const QString &text);
