/*
 * Reads the tables of a controller image into TPouCode entries and has their code decoded. Load
 * takes the main table's values, then follows its three table addresses to the headers, where each
 * entry gets its code range, data block, start records and parameters. Decoding comes last,
 * because TCodeDecoder asks back through ProgramAt and InstanceCount. W16 and W32 do not check
 * their address, so a reader must pass Inside for a range before it reads there. A failed check
 * sets FError through Fail and ends the load.
 */
#include "CodeImage.h"

#include "CodeDecoder.h"
#include "build/image/ImageLayout.h"

#include <cstdio>

using namespace ImageLayout;

namespace {

// The list of header addresses begins this many bytes into an instances table.
constexpr uint32_t InstanceTableHead = 12;
// The fixed part of an instance header, up to and including the record count at 44; the records
// follow it.
constexpr uint32_t InstanceFixedHead = 46;
// The data block and its size are found from here, at 36 + 2 = 38 and 36 + 4 = 40.
constexpr uint32_t ProgramHeaderGuidEnd = 36;

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

} // namespace

std::string TPouCode::Name() const
{
    // Indexed by Kind, so the texts must stay in the order of the enumeration's values.
    static const char *const kinds[] = {"program", "function instance", "function block instance"};
    return std::string(kinds[Kind]) + " " + std::to_string(Index);
}

bool TCodeImage::Fail(const std::string &error)
{
    FError = error;
    return false;
}

// The image is not copied: FImage points at the caller's bytes. Lists and counters are reset
// first, so an object can load again, and after a failure the lists may be partly filled.
bool TCodeImage::Load(const uint8_t *image, uint32_t length)
{
    FImage = image;
    FLength = length;
    FPrograms.clear();
    FNonPreemptive = FTimePreemptive = FEventPreemptive = 0;
    FFunctions.clear();
    FFunctionBlocks.clear();
    FError.clear();
    FCodeWords = 0;
    if (!Inside(0, MainTableSize))
        return Fail("the image is shorter than its main table");
    FWatchdog = W32(WatchdogTime) == AbsentAddress ? 0 : W32(WatchdogTime);
    const uint32_t groups[4] = {FBCounterGroup0, FBCounterGroup1, FBCounterGroup21, FBCounterGroup22};
    // An absent counter becomes -1 to keep it apart from a real count of 0, which would leave no
    // instance index valid.
    for (int g = 0; g < 4; ++g)
        FGroups[g] = W32(groups[g]) == AbsentAddress ? -1 : int64_t(W32(groups[g]));
    if (!ReadPrograms(W32(ProgramsTableAddress)) ||
        !ReadInstances(W32(FunctionsTableAddress), TPouCode::pkFunction, FFunctions) ||
        !ReadInstances(W32(FunctionBlocksTableAddress), TPouCode::pkFunctionBlock, FFunctionBlocks))
        return false;
    // Needs every program header in place: a call in the first program may lead to the last, and
    // it is found by header address. One decoder serves all code, as Decode sets its cursor and
    // slots anew. A decoding fault stays with its code and does not fail the load.
    TCodeDecoder decoder(image, length, *this);
    for (std::vector<TPouCode> *list : {&FPrograms, &FFunctions, &FFunctionBlocks})
        for (TPouCode &pou : *list)
            FCodeWords += decoder.Decode(pou);
    return true;
}

int64_t TCodeImage::InstanceCount(int maximumId) const
{
    // Maps the group number to its place in FGroups. Other groups give the same -1 as a counter
    // the image leaves out.
    switch (maximumId) {
    case 0:
        return FGroups[0];
    case 1:
        return FGroups[1];
    case 21:
        return FGroups[2];
    case 22:
        return FGroups[3];
    default:
        return -1;
    }
}

int TCodeImage::ProgramAt(uint32_t headerAddress) const
{
    // The result is the position in FPrograms, which is also the program's Index.
    for (size_t i = 0; i < FPrograms.size(); ++i)
        if (FPrograms[i].HeaderAddress == headerAddress)
            return int(i);
    return -1;
}

bool TCodeImage::ReadPrograms(uint32_t table)
{
    if (table == AbsentAddress)
        return true; // nothing to run
    if (!Inside(table, ProgramsTableHeadSize))
        return Fail("the programs table lies outside the image");
    FNonPreemptive = W16(table + 8);
    FTimePreemptive = W16(table + 10);
    FEventPreemptive = W16(table + 12);
    // One address list serves all three kinds: counts of 2, 1 and 1 mean four addresses, 16 bytes
    // after the head.
    const int count = FNonPreemptive + FTimePreemptive + FEventPreemptive;
    if (!Inside(table + ProgramsTableHeadSize, uint64_t(count) * 4))
        return Fail("the programs table runs past the image");
    FPrograms.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        TPouCode &pou = FPrograms[size_t(i)];
        // Kind and Index are set before the header is read, because its error messages use Name().
        pou.Kind = TPouCode::pkProgram;
        pou.Index = i;
        if (!ReadProgramHeader(W32(table + ProgramsTableHeadSize + 4 * uint32_t(i)), pou))
            return false;
    }
    return true;
}

bool TCodeImage::ReadInstances(uint32_t table, TPouCode::TKind kind, std::vector<TPouCode> &into)
{
    if (table == AbsentAddress)
        return true;
    if (!Inside(table, InstanceTableHead))
        return Fail("an instances table lies outside the image");
    // Instances have a single count, unlike the three of the programs table; otherwise the table
    // is read the same way.
    const int count = W16(table + 8);
    if (!Inside(table + InstanceTableHead, uint64_t(count) * 4))
        return Fail("an instances table runs past the image");
    into.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        TPouCode &pou = into[size_t(i)];
        pou.Kind = kind;
        pou.Index = i;
        if (!ReadInstanceHeader(W32(table + InstanceTableHead + 4 * uint32_t(i)), pou))
            return false;
    }
    return true;
}

// Copies records of address, size and bytes, and moves the cursor past the last one so that the
// caller can go on reading there. On failure the cursor stays at the record that did not fit.
bool TCodeImage::ReadRecords(uint32_t &at, int count, uint16_t base, TPouCode &pou)
{
    for (int i = 0; i < count; ++i) {
        if (!Inside(at, 4))
            return false;
        // The image holds addresses relative to the data block; the copy holds absolute ones.
        // Address 0x10 with base 0x200 is stored as 0x210, low byte first.
        const uint32_t address = uint32_t(W16(at)) + base;
        const uint16_t size = W16(at + 2);
        if (!Inside(at + 4, size))
            return false;
        pou.Records.push_back(uint8_t(address & 0xFF));
        pou.Records.push_back(uint8_t(address >> 8));
        pou.Records.push_back(uint8_t(size & 0xFF));
        pou.Records.push_back(uint8_t(size >> 8));
        pou.Records.insert(pou.Records.end(), FImage + at + 4, FImage + at + 4 + size);
        // Records are padded to an even length in the image but not in the copy: 5 bytes of data
        // advance the cursor by 10.
        at += 4 + size + size % 2;
    }
    pou.RecordCount = count;
    return true;
}

bool TCodeImage::ReadProgramHeader(uint32_t address, TPouCode &pou)
{
    if (!Inside(address, ProgramHeaderFixedSize))
        return Fail("the header of " + pou.Name() + " lies outside the image (" + Hex(address) + ")");
    // The stored header size leaves out the word before it: 58 means 60 bytes. The total at the
    // start covers header and code, so a total of 100 leaves 40 bytes of code.
    const uint32_t headerSize = uint32_t(W16(address + 2)) + 2;
    const uint32_t total = W16(address);
    // A total below the header size must be refused here, or the subtraction for CodeSize would
    // wrap to a huge value.
    if (headerSize < ProgramHeaderFixedSize || total < headerSize || !Inside(address, total))
        return Fail("the header of " + pou.Name() + " has sizes outside the image (" + Hex(address) + ")");
    pou.HeaderAddress = address;
    pou.CodeAddress = address + headerSize;
    pou.CodeSize = total - headerSize;
    pou.DataBlock = W16(address + ProgramHeaderGuidEnd + 2);
    pou.DataSize = W16(address + ProgramHeaderGuidEnd + 4);
    pou.TriggerType = W16(address + 42);
    pou.TriggerValue = W16(address + 44);
    pou.TimeOffset = W16(address + 46);
    uint32_t at = address + ProgramHeaderFixedSize;
    // ReadRecords checks against the image alone; the second test keeps the records from running
    // on into the code.
    if (!ReadRecords(at, W16(address + 48), pou.DataBlock, pou) || at > address + headerSize)
        return Fail("the records of " + pou.Name() + " run past its header");
    return true;
}

bool TCodeImage::ReadInstanceHeader(uint32_t address, TPouCode &pou)
{
    if (!Inside(address, InstanceFixedHead))
        return Fail("the header of " + pou.Name() + " lies outside the image (" + Hex(address) + ")");
    // Both sizes leave out the first six bytes of the header: stored values of 50 and 90 give a
    // header of 56 and a total of 96, so 40 bytes of code.
    const uint32_t headerSize = uint32_t(W16(address + 6)) + 6;
    const uint32_t total = uint32_t(W16(address + 4)) + 6;
    if (headerSize < InstanceFixedHead || total < headerSize || !Inside(address, total))
        return Fail("the header of " + pou.Name() + " has sizes outside the image (" + Hex(address) + ")");
    pou.HeaderAddress = address;
    pou.CodeAddress = address + headerSize;
    pou.CodeSize = total - headerSize;
    pou.DataBlock = W16(address + 40);
    pou.DataSize = W16(address + 42);
    uint32_t at = address + InstanceFixedHead;
    const uint32_t end = address + headerSize;
    // Takes up to count pairs, skips those whose first word is 0xFFFF, and stops quietly at the
    // header's end: a count of 3 with 8 bytes left reads two.
    auto pairs = [&](int count, std::vector<std::pair<uint16_t, uint16_t>> &into) {
        for (int i = 0; i < count && at + 4 <= end; ++i, at += 4)
            if (W16(at) != 0xFFFF)
                into.emplace_back(W16(at), W16(at + 2));
    };
    // Room for one more word is required, since the input count follows the records.
    if (!ReadRecords(at, W16(address + 44), pou.DataBlock, pou) || at + 2 > end)
        return Fail("the records of " + pou.Name() + " run past its header");
    const int inputs = W16(at);
    at += 2;
    pairs(inputs, pou.Inputs);
    // A function has one output pair with no count before it; a function block gives a count
    // first, and without room for that count it has no outputs.
    if (pou.Kind == TPouCode::pkFunction) {
        pairs(1, pou.Outputs);
    } else if (at + 2 <= end) {
        const int outputs = W16(at);
        at += 2;
        pairs(outputs, pou.Outputs);
    }
    return true;
}
