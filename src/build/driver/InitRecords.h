#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBinWriter;
class TController;
class TDataBlockLayout;
class TIECReference;
class TIECReferences;

// The variables that get an initial-value record, in the order the records
// are written. The header's record count is the size of the same list.
enum class TRecordScope {
    Local, // POU headers: BOOL locals that are not RETAIN get one
    Global // global initial values: a global BOOL only with a value
};
std::vector<TIECReference *> SelectInitRecords(const TIECReferences &variables, TRecordScope scope,
                                               bool skipStrings = false);

// Writes one record: u16 address (the variable's minus `base`), u16 byte
// count, the bytes, and a pad byte after an odd count (0xFE for a BYTE in
// a header, else 0xFF). Logs the record when the controller's
// initialization log is open. Raises K7Exception when the address does not
// fit 16 bits.
void WriteInitRecord(TBinWriter &out, TController *controller, TIECReference *variable, uint32_t base,
                     TRecordScope scope);
// The same for a variable of a data block: its address is the one the
// block gives it, less the block's start.
void WriteInitRecord(TBinWriter &out, TController *controller, TIECReference *variable, const TDataBlockLayout &block,
                     TRecordScope scope);

class TIECParameters;

// The records of a function's or function block's output parameters. The
// controller keeps outputs RETAIN and without initial values; the records
// come from copies of the parameters that say so, so that the build never
// changes the user's declarations.
class TOutputRecords {
public:
    // The copies lie where the block puts the parameters.
    TOutputRecords(const TIECParameters &parameters, const TDataBlockLayout &block);
    ~TOutputRecords();
    TOutputRecords(const TOutputRecords &) = delete;
    TOutputRecords &operator=(const TOutputRecords &) = delete;

    const std::vector<TIECReference *> &Records() const { return FRecords; }

private:
    std::vector<std::unique_ptr<TIECReference>> FCopies;
    std::vector<TIECReference *> FRecords;
};
