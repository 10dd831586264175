#pragma once

#include "comm/supervision/OnlineVariable.h"

// fosOn forces TRUE, fosOff forces FALSE, fosNone releases the variable.
enum TForceStatus { fosOn, fosOff, fosNone };

// A forced BOOL variable. Read and changed under its list's semaphore.
class TForcedTag : public TOnlineVariable {
public:
    TForceStatus Status = fosNone;
    bool Pendent = false; // the status still has to be written to the controller
};
