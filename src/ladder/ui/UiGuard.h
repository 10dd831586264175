#pragma once

#include "platform/CrashHandler.h"

#include <exception>

// Runs a slot, event or timer handler of the ladder windows so that no
// exception crosses the event loop: it goes to the crash handler, which
// shows a K7Exception's message.
template <class Handler> void GuardUi(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        HandleUncaughtException(std::current_exception());
    }
}
