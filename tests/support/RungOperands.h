#pragma once

#include <QStringList>

class TApp;

namespace K7Test {

// Every operand the rungs of the application's ladder POUs name, in order:
// contacts and coils, and the pins of boxes.
QStringList RungOperands(const TApp &app);

} // namespace K7Test
