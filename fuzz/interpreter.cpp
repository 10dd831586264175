// The simulator's interpreter: an input whose first byte is even is the
// code of one program, wrapped into an image of one cyclic program; an odd
// first byte makes the rest a whole image. The image is decoded and each
// of its first 16 programs runs three scans over a data memory. Bad code
// must end in a fault, never in a crash or a hang.
#include "interp/Interpreter.h"

#include "build/image/ImageLayout.h"
#include "interp/CodeImage.h"
#include "interp/DataMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t TableAddress = 128;
constexpr uint32_t HeaderAddress = 160;
constexpr size_t MaxCode = 0x8000;

void Put16(std::vector<uint8_t> &image, uint32_t at, uint32_t value)
{
    image[at] = uint8_t(value);
    image[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t> &image, uint32_t at, uint32_t value)
{
    Put16(image, at, value & 0xFFFF);
    Put16(image, at + 2, value >> 16);
}

// An image whose only program is the code given, ended by the end word.
std::vector<uint8_t> WrapCode(const uint8_t *code, size_t size)
{
    using namespace ImageLayout;
    size = std::min(size, MaxCode) & ~size_t(1);
    const uint32_t headerSize = ProgramHeaderFixedSize;
    std::vector<uint8_t> image(HeaderAddress + headerSize + size + 2, FillByte);
    Put32(image, ProgramsTableAddress, TableAddress);
    for (uint32_t field : {FunctionsTableAddress, FunctionBlocksTableAddress, WatchdogTime})
        Put32(image, field, AbsentAddress);
    Put16(image, TableAddress, 1);
    Put16(image, TableAddress + 2, ProgramsTableHeadSize + 4);
    Put32(image, TableAddress + 4, 0);
    Put16(image, TableAddress + 8, 1);
    Put16(image, TableAddress + 10, 0);
    Put16(image, TableAddress + 12, 0);
    Put32(image, TableAddress + ProgramsTableHeadSize, HeaderAddress);
    Put16(image, HeaderAddress, uint32_t(headerSize + size + 2));
    Put16(image, HeaderAddress + 2, headerSize - 2);
    Put16(image, HeaderAddress + 38, 0x8000); // data block
    Put16(image, HeaderAddress + 40, 64);
    Put16(image, HeaderAddress + 42, 0); // cyclic
    Put16(image, HeaderAddress + 48, 0); // no records
    std::memcpy(image.data() + HeaderAddress + headerSize, code, size);
    Put16(image, HeaderAddress + headerSize + uint32_t(size), EndOfCode);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> image =
        data[0] % 2 ? std::vector<uint8_t>(data + 1, data + size) : WrapCode(data + 1, size - 1);
    TCodeImage code;
    if (!code.Load(image.data(), uint32_t(image.size())))
        return 0;
    // One data memory for every input, filled afresh: a new 64 KB block
    // each input costs the sanitizers' allocator more than the run.
    static std::vector<uint8_t> bytes(0x10000);
    std::fill(bytes.begin(), bytes.end(), 0xFF);
    TDataMemory memory(bytes.data(), uint32_t(bytes.size()));
    TInterpreter interpreter(code, memory);
    // A loop ends as a watchdog fault. The budget is far above what the
    // seeds run and keeps an input of looping programs below 100,000
    // instructions: a loop of block calls costs about a microsecond an
    // instruction under the sanitizers.
    interpreter.SetBudget(2000);
    for (uint64_t now : {0, 50, 100})
        for (int i = 0; i < int(code.Programs().size()) && i < 16; ++i)
            interpreter.RunProgram(i, now);
    return 0;
}
