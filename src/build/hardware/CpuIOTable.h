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

// The CPU I/O table: the mode of every special point of a CPU whose
// profile has `digital_schema` "1", and where the points' values lie;
// while it writes the modes it checks them against the program's claims
// and logs every mismatch.
class TCpuIOTable {
public:
    static constexpr int TableSize = 38;

    // The points' claims are those the compilation recorded in the result.
    TCpuIOTable(TController &controller, TBuildResult &result);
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
    const TSpecialClaims &FClaims;
};
