#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The special functions of the CPU board that a build's code claims through
// its special-build blocks: counter inputs, pulse outputs and filtered
// analog inputs. The compiler records them while it compiles; a point
// claimed twice is its error, and the download reads what the counters
// need.
struct TSpecialClaims {
    static constexpr int CounterChannels = 8;

    std::array<bool, CounterChannels> HasCpuCounter{};
    std::array<bool, CounterChannels> HasAngleCounter{};
    std::array<bool, CounterChannels> HasHSCounter{};
    std::array<bool, CounterChannels> HasPto{};
    std::array<bool, CounterChannels> HasPwm{};
    std::array<QString, CounterChannels> CounterPrecisionRequired{};
    QStringList FirLowPass;
    bool HasCpuCounterZ = false;
    bool HasHiCounterPrecision = false;
};
