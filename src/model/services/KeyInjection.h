#pragma once

#include <Qt>

class QObject;

// Presses and releases a key with the modifiers held, as if typed: posts
// the key events to the receiver, or to the object that has the focus. The
// extended flag of the original keyboard injection has no meaning here.
void SimulateKeyPress(int key, Qt::KeyboardModifiers shift, bool extended = false, QObject *receiver = nullptr);
