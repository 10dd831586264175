#pragma once

#include "comm/supervision/OnlineVariable.h"

#include <array>

// A value typed in the set-value dialog, waiting to be written once.
class TVariableToWrite : public TOnlineVariable {
public:
    static constexpr int BufferCapacity = 256;

    std::array<quint8, BufferCapacity> Buffer{}; // the encoded value
    int BufferSize = 0;                          // bytes to write from Buffer
};
