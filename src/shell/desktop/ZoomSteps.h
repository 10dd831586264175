#pragma once

#include <QString>
#include <QStringList>

// The ladder zoom levels of the zoom chooser, 25 % to 200 %.
const QStringList &ZoomLevels();
// The level of a percentage; the 70 % level for any other value.
int ZoomIndexOf(int percent);
// The percentage of a level's text ("70%" gives 70); 70 for a value below 25.
int ZoomOfText(const QString &text);
// Zoom in and out one level, staying at the ends.
int ZoomInIndex(int index);
int ZoomOutIndex(int index);
