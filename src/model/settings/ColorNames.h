#pragma once

#include "model/settings/Color.h"

#include <QList>
#include <QString>

// Colours as windows show them to people. The settings and project files
// keep the stored names ("clSilver"); StringToColor reads both.

// The colour's name in words ("Silver", "Money green"), translated, else
// "#RRGGBB".
QString ColorDisplayName(TColor color);
// The named colours that are no system colour, in the order a colour
// chooser offers them (black .. medium gray).
QList<TColor> PlainColors();
