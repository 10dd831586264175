#pragma once

#include <QString>
#include <QStringList>

// The values of a placed device's settings as stored in its metadata and
// as the device pages show them.

// The shown text of a stored value for an item of that tag: hot-swap
// values and channel modes convert, every other tag shows the value.
QString MetadataValueToText(const QString &tag, const QString &value);
// The stored value of a shown text: booleans, hot-swap values and channel
// modes convert, every other tag stores the text.
QString MetadataTextToValue(const QString &tag, const QString &text);
// A comma-separated list in its parts; a text without a comma gives none.
QStringList SplitSuffixes(const QString &text);

// The modes input n (from 1) of a digital board offers, "Normal" first.
QStringList InputChannelTexts(int input, bool counter, bool interruption);
// The modes output n (from 1) offers, "Normal" first.
QStringList OutputChannelTexts(int output, bool counter);

// Inputs 1 to 3 and 4 to 6 each form one counter (A, B, Z): setting input
// n (1 .. 6) to `value` brings the other two inputs of its counter in line,
// in the metadata. The edited input itself is left to the caller.
void CoupleCounterInputs(QStringList &metadata, int input, const QString &value);
