#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

struct TSpecialClaims;
class TBuildResult;
class TController;
class TDevice;
class TIECReference;

// What the compiled program claims of the CPU board's eight inputs and
// eight outputs: the counter, angle-counter and high-speed-counter
// instances on each input, the PTO and PWM instances on each output, and
// the counter precision each input's instances require.
struct TPointClaims {
    static constexpr int Points = 8;
    // Point n (1..8) is entry n - 1.
    static size_t Entry(int point) { return size_t(point - 1); }

    std::array<bool, Points> CpuCounter{};
    std::array<bool, Points> AngleCounter{};
    std::array<bool, Points> HSCounter{};
    std::array<bool, Points> Pto{};
    std::array<bool, Points> Pwm{};
    std::array<QString, Points> Precision{};

    // The claims the compilation collected in the application.
    static TPointClaims Of(const TSpecialClaims &claimed);
};

// The CPU I/O table: the mode of every special point of a CPU whose
// profile has `digital_schema` "1", and where the points' values lie;
// while it writes the modes it checks them against the program's claims
// and logs every mismatch.
class TCpuIOTable {
public:
    static constexpr int TableSize = 38;

    TCpuIOTable(TController &controller, TBuildResult &result, TPointClaims claims);
    // Puts the table among the result's outputs; its size, 0 when the CPU
    // has none.
    int Build();
    // The mode word of a point's mode text; for an input, its variable and
    // the name that messages give it.
    uint16_t GetCpuIOWordConfig(const QString &mode, const TIECReference *variable, const QString &name);

private:
    uint16_t InterruptWord(const TIECReference *variable, const QString &name);
    void CheckInput(int n, const QString &mode);
    void CheckPrecision(int n, const QString &mode, const QString &required);
    void CheckOutput(int n, const QString &mode);
    // Logs the message filled with the point's number, as the error of that
    // number.
    void Error(const QString &format, int number);
    void Log(const QString &text, int number);
    void Warning(const QString &message);

    TController &FController;
    TBuildResult &FResult;
    TPointClaims FClaims;
};
