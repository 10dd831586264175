#pragma once

#include <QtGlobal>
#include <functional>

// Milliseconds of a monotonic clock, for the editor's short time guards (a
// click or key that opened an editor must not also close it). Tests install
// a clock of their own; an empty function restores the system's.
qint64 LadderTicks();
void SetLadderClock(std::function<qint64()> clock);
