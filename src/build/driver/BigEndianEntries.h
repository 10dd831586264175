#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TBinWriter;
class TController;
class TIECDataType;
class TIECReference;

// The user-area variables marked to be exchanged big-endian, described by
// their Modbus register range and their byte range in data memory. The
// controller's big-endian list and the variable map of the communication
// modules describe them alike; they only count a STRING's last register
// differently, since different readers consume them.

enum TBigEndianKind : uint16_t { bekArray = 1, bekString = 2, bekStructure = 3, bekByte = 4, bekStructureArray = 6 };

// Where a STRING's registers end: the list counts the characters' registers
// from the first one on (first + n div 2 + n mod 2); a module's map names
// the last register holding characters (first + (n + 1) div 2 - 1).
enum class TStringRegisters { AfterCharacters, LastCharacter };

struct TBigEndianEntry {
    uint16_t FirstRegister = 0;
    uint16_t LastRegister = 0;
    uint16_t FirstByte = 0;
    uint16_t LastByte = 0;
    uint16_t Kind = 0;

    bool IsStructure() const { return Kind == bekStructure || Kind == bekStructureArray; }
};

// The entry of one variable; false for a kind that gets none (a single
// value other than STRING and BYTE), an array without elements or a
// structure without members.
bool MakeBigEndianEntry(const TIECReference *variable, TStringRegisters strings, TBigEndianEntry &entry);

// Every candidate of the user area's free groups in order: a marked
// variable, then, for an array, each marked element that is not a
// structure and each marked member of an element that is not a structure.
void ForEachBigEndianCandidate(const TController &controller, const std::function<void(const TIECReference *)> &visit);

class TStructureTables;

// Writes the 12-byte entry of every candidate that gets one: its five range
// and kind words, then `format` of the variable, or a placeholder that
// `structures` remembers for a structure. Returns the number of entries.
int WriteBigEndianEntries(TBinWriter &out, const TController &controller, TStringRegisters strings,
                          TStructureTables &structures, const std::function<uint16_t(const TIECReference *)> &format);

// One member table per structure type: the placeholders of the words that
// must hold a structure's table offset, remembered with their variable,
// and the tables appended at the end of the output.
class TStructureTables {
public:
    // `makesTable`: the placeholder's type gets a table of its own when
    // none was written; otherwise it is only filled when one is.
    void Remember(int position, const TIECReference *variable, bool makesTable = true);
    // Appends the table of every remembered structure type not yet
    // described: u16 size, u16 member count, then per member its code and
    // its offset in the structure. Every placeholder of that type receives
    // the table's position minus `base`.
    void Append(TBinWriter &out, int base, const std::function<uint16_t(const TIECDataType *)> &memberCode);

private:
    struct TPlaceholder {
        int Position = 0;
        const TIECReference *Variable = nullptr;
        bool MakesTable = true;
        bool Filled = false;
    };
    std::vector<TPlaceholder> FPlaceholders;
};
