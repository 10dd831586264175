#pragma once

#include "PouCode.h"

#include <cstdint>
#include <string>
#include <vector>

// The controller image read for execution: its programs grouped as their
// tasks run them and its function and function-block instances, each
// decoded once. A table that lies outside the image makes the whole image
// refused; a piece of code that does not decode keeps its fault and stops
// the program when it runs.
class TCodeImage {
public:
    // False with Error() set when the tables cannot be read.
    bool Load(const uint8_t *image, uint32_t length);

    const std::string &Error() const { return FError; }
    std::vector<TPouCode> &Programs() { return FPrograms; }
    std::vector<TPouCode> &Functions() { return FFunctions; }
    std::vector<TPouCode> &FunctionBlocks() { return FFunctionBlocks; }
    int NonPreemptive() const { return FNonPreemptive; }
    int TimePreemptive() const { return FTimePreemptive; }
    int EventPreemptive() const { return FEventPreemptive; }
    // Milliseconds a scan may take; 0 when the image sets none.
    uint32_t Watchdog() const { return FWatchdog; }
    // The program whose header lies at that address, or -1.
    int ProgramAt(uint32_t headerAddress) const;
    // How many instances the image counts in a system function-block
    // group (the main table's counters), or -1 when it does not say.
    int64_t InstanceCount(int maximumId) const;
    // Words decoded over all code.
    uint64_t CodeWords() const { return FCodeWords; }

private:
    bool ReadPrograms(uint32_t table);
    bool ReadInstances(uint32_t table, TPouCode::TKind kind, std::vector<TPouCode> &into);
    bool ReadProgramHeader(uint32_t address, TPouCode &pou);
    bool ReadInstanceHeader(uint32_t address, TPouCode &pou);
    bool ReadRecords(uint32_t &at, int count, uint16_t base, TPouCode &pou);
    bool Inside(uint64_t address, uint64_t size) const { return address + size <= FLength; }
    uint16_t W16(uint32_t at) const { return uint16_t(FImage[at] | FImage[at + 1] << 8); }
    uint32_t W32(uint32_t at) const { return uint32_t(W16(at)) | uint32_t(W16(at + 2)) << 16; }
    bool Fail(const std::string &error);

    const uint8_t *FImage = nullptr;
    uint32_t FLength = 0;
    std::string FError;
    std::vector<TPouCode> FPrograms, FFunctions, FFunctionBlocks;
    int FNonPreemptive = 0, FTimePreemptive = 0, FEventPreemptive = 0;
    uint32_t FWatchdog = 0;
    int64_t FGroups[4] = {-1, -1, -1, -1}; // groups 0, 1, 21, 22
    uint64_t FCodeWords = 0;
};
