// The simulator's interpreter on the goal-scale controller (1,000 programs
// of 20 rungs, each a contact driving a coil): scans per second and code
// words per second, beside a plain C++ loop doing the same boolean work
// over the same bytes. Prints figures; asserts nothing about time.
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
#include <cstdio>
#include <vector>

namespace {

constexpr int kPous = 1000;
constexpr int kRungsPerPou = 20;
constexpr double kSeconds = 2.0;

// The interpreter: every program of the image once a scan.
double InterpretedScans(TCodeImage &code, std::vector<uint8_t> &data, uint64_t &words)
{
    TDataMemory memory(data.data(), uint32_t(data.size()));
    TInterpreter interpreter(code, memory);
    QElapsedTimer timer;
    timer.start();
    uint64_t scans = 0;
    while (timer.elapsed() < kSeconds * 1000) {
        for (int p = 0; p < int(code.Programs().size()); ++p)
            if (!interpreter.RunProgram(p, scans)) {
                std::fprintf(stderr, "fault: %s\n", interpreter.Fault().c_str());
                return 0;
            }
        ++scans;
        data[4096] ^= 1; // the first input toggles, so the coils change
    }
    // A rung is four code words: the contact and the coil with their addresses.
    words = scans * uint64_t(kPous) * kRungsPerPou * 4;
    return double(scans) / (double(timer.nsecsElapsed()) / 1e9);
}

// The same work by hand: each coil byte follows its contact byte.
double PlainScans(std::vector<uint8_t> &data, const std::vector<std::pair<uint16_t, uint16_t>> &rungs)
{
    QElapsedTimer timer;
    timer.start();
    uint64_t scans = 0;
    while (timer.elapsed() < kSeconds * 1000) {
        for (int p = 0; p < kPous; ++p)
            for (const auto &[contact, coil] : rungs)
                data[coil] = (data[contact] & 1) ? 0xFF : 0xFE;
        ++scans;
        data[4096] ^= 1;
    }
    return double(scans) / (double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
        uint64_t words = 0;
        const double interpreted = InterpretedScans(code, data, words);
        const double wordsPerSecond = interpreted * kPous * kRungsPerPou * 4;

        std::vector<std::pair<uint16_t, uint16_t>> rungs;
        TGlobalDataBlock *globals = controller->GlobalDB();
        for (int r = 0; r < kRungsPerPou; ++r)
            rungs.emplace_back(uint16_t(globals->FindVariable(QStringLiteral("%MX%1").arg(r + 1))->IOAddress()),
                               uint16_t(globals->FindVariable(QStringLiteral("%MX%1").arg(r + 100))->IOAddress()));
        const double plain = PlainScans(data, rungs);

        std::printf("decode of %llu code words (%d programs): %.1f ms\n", (unsigned long long)code.CodeWords(),
                    int(code.Programs().size()), decodeMs);
        std::printf("interpreter: %.1f scans/s of %d rungs, %.3g code words/s\n", interpreted, kPous * kRungsPerPou,
                    wordsPerSecond);
        std::printf("plain C++ loop, same boolean work: %.1f scans/s\n", plain);
        std::printf("interpreter / plain loop: %.3f (plain is %.1f x faster)\n", interpreted / plain,
                    plain / (interpreted > 0 ? interpreted : 1));
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
