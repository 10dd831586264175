#pragma once

#include <QString>

// A direct I/O address typed into an operand (%I0.2, %QX1.3) gains chassis
// number 1 (%I1.0.2, %QX1.1.3) when the controller's build configuration
// has more than one chassis level; any other text comes back unchanged.
QString CorrectParam(const QString &text, int buildConfiguration);
