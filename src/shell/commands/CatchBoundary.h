#pragma once

#include "platform/CrashHandler.h"

#include <exception>
#include <utility>

// Runs an action, slot or timer handler so that nothing crosses the event
// loop: a K7Exception shows its message, anything else goes to the crash
// report. True when the handler ended normally.
template <class Handler> bool Guarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        HandleUncaughtException(std::current_exception());
        return false;
    }
}
