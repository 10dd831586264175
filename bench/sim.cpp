// The simulator's interpreter on the goal-scale controller (1,000 programs
// of 20 rungs, each a contact driving a coil): scans per second and code
// words per second, beside a plain C++ loop doing the same boolean work
// over the same bytes, in paired runs (min / median / max). Prints
// figures; asserts nothing about time.
#include "bench/support/BenchRun.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "interp/CodeImage.h"
#include "interp/DataMemory.h"
#include "interp/Interpreter.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPous = 1000;
constexpr int kRungsPerPou = 20;
constexpr int kDefaultRuns = 5;
// A run takes turns: the interpreter, then the loop, each for a slice,
// so that both meet the same load.
constexpr int kSlices = 10;
constexpr int kSliceMs = 100;

// Scans done and the time they took.
struct TTally {
    uint64_t Scans = 0;
    int64_t Ns = 0;
    double PerSecond() const { return Ns > 0 ? double(Scans) / (double(Ns) / 1e9) : 0; }
};

// The interpreter for a slice: every program of the image once a scan;
// false on a fault.
bool Interpret(TInterpreter &interpreter, int programs, std::vector<uint8_t> &data, TTally &tally)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kSliceMs) {
        for (int p = 0; p < programs; ++p)
            if (!interpreter.RunProgram(p, tally.Scans)) {
                std::fprintf(stderr, "fault: %s\n", interpreter.Fault().c_str());
                return false;
            }
        ++tally.Scans;
        data[4096] ^= 1; // the first input toggles, so the coils change
    }
    tally.Ns += timer.nsecsElapsed();
    return true;
}

// The same work by hand for a slice: each coil byte follows its contact
// byte.
void RunPlain(std::vector<uint8_t> &data, const std::vector<std::pair<uint16_t, uint16_t>> &rungs, TTally &tally)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kSliceMs) {
        for (int p = 0; p < kPous; ++p)
            for (const auto &[contact, coil] : rungs)
                data[coil] = (data[contact] & 1) ? 0xFF : 0xFE;
        ++tally.Scans;
        data[4096] ^= 1;
    }
    tally.Ns += timer.nsecsElapsed();
}

// Each program's rungs: the contact's and the coil's addresses.
std::vector<std::pair<uint16_t, uint16_t>> RungAddresses(TController *controller)
{
    std::vector<std::pair<uint16_t, uint16_t>> rungs;
    TGlobalDataBlock *globals = controller->GlobalDB();
    for (int r = 0; r < kRungsPerPou; ++r)
        rungs.emplace_back(uint16_t(globals->FindVariable(QStringLiteral("%MX%1").arg(r + 1))->IOAddress()),
                           uint16_t(globals->FindVariable(QStringLiteral("%MX%1").arg(r + 100))->IOAddress()));
    return rungs;
}

void PrintSpread(const char *what, const std::vector<double> &samples, const char *unit)
{
    const TSpread spread = SpreadOf(samples);
    std::printf("%-36s %10.2f %10.2f %10.2f %s\n", what, spread.Min, spread.Median, spread.Max, unit);
}

} // namespace

// Usage: bench_sim [runs]. Each run pairs the interpreter and the plain
// loop in turns, so a ratio compares two rates taken under the same load;
// the spread of the ratios is the figure to read.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : kDefaultRuns);
    try {
        TGoalProject goal(kPous, kRungsPerPou);
        TController *controller = goal.Controller();
        TBuilder builder;
        if (!builder.Build(controller)) {
            std::fprintf(stderr, "the build failed\n");
            return 1;
        }
        const QByteArray image = TImageAssembler(builder).AssembleImage();

        QElapsedTimer timer;
        timer.start();
        TCodeImage code;
        if (!code.Load(reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(image.size()))) {
            std::fprintf(stderr, "the image does not decode: %s\n", code.Error().c_str());
            return 1;
        }
        const double decodeMs = double(timer.nsecsElapsed()) / 1e6;
        std::vector<uint8_t> data(0x10000, 0xFF);
        TDataMemory memory(data.data(), uint32_t(data.size()));
        TInterpreter interpreter(code, memory);
        const std::vector<std::pair<uint16_t, uint16_t>> rungs = RungAddresses(controller);
        std::vector<double> interpreted, plain, ratios, interpretedNs, plainNs;
        constexpr double rungsPerScan = double(kPous) * kRungsPerPou;
        for (int run = 0; run < runs; ++run) {
            TTally byInterpreter, byHand;
            for (int slice = 0; slice < kSlices; ++slice) {
                if (!Interpret(interpreter, int(code.Programs().size()), data, byInterpreter))
                    return 1;
                RunPlain(data, rungs, byHand);
            }
            interpreted.push_back(byInterpreter.PerSecond());
            plain.push_back(byHand.PerSecond());
            ratios.push_back(plain.back() / interpreted.back());
            interpretedNs.push_back(1e9 / interpreted.back() / rungsPerScan);
            plainNs.push_back(1e9 / plain.back() / rungsPerScan);
        }

        std::printf("decode of %llu code words (%d programs of %d rungs): %.1f ms; %d paired runs\n",
                    (unsigned long long)code.CodeWords(), int(code.Programs().size()), kRungsPerPou, decodeMs, runs);
        std::printf("%-36s %10s %10s %10s\n", "", "min", "median", "max");
        PrintSpread("interpreter", interpreted, "scans/s");
        PrintSpread("plain C++ loop, same boolean work", plain, "scans/s");
        PrintSpread("interpreter, a rung", interpretedNs, "ns");
        PrintSpread("plain C++ loop, a rung", plainNs, "ns");
        // A rung is four code words: the contact and the coil with their
        // addresses.
        std::vector<double> words;
        for (const double rate : interpreted)
            words.push_back(rate * rungsPerScan * 4 / 1e6);
        PrintSpread("interpreter, code words", words, "M/s");
        PrintSpread("interpreter / plain loop (time)", ratios, "x");
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
