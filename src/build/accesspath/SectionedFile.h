#pragma once

#include "build/driver/BigEndianEntries.h"
#include "build/driver/BinWriter.h"

#include <QByteArray>
#include <cstdint>

class TController;
class TIECDataType;
class TIECReference;

// The code a communication module gives an elementary type (BYTE 0, BOOL
// 1, INT 2 ... DATE_AND_TIME 13); `withoutKind` for a type that has none.
uint16_t SlaveDataTypeCode(const TIECDataType *type, uint16_t withoutKind);

// The file of a module configured in sections: a header of section
// offsets, the port records, the memory and I/O maps of the controller,
// the ports' records, and the map of the variables exchanged big-endian
// with their structure member tables. Bytes that no section writes are
// 0xFF. Assembled in memory; `Finish` gives the bytes to write.
class TSectionedFile {
public:
    enum THeaderField : int {
        LengthField = 0,
        ChecksumField = 4,
        Port1RecordField = 8,
        Port2RecordField = 12,
        MemoryMapField = 16,
        IOMapField = 20,
        Port1RecordsField = 24,
        Port2RecordsField = 28,
        VariableMapField = 32,
    };
    static constexpr int HeaderArea = 256;
    static constexpr int PortRecordArea = 32;
    static constexpr int MemoryMapAt = 320;
    static constexpr int IOMapAt = 384;
    static constexpr int RecordsAt = 512;
    static constexpr uint32_t None = 0xFFFFFFFF;

    explicit TSectionedFile(const TController &controller);

    // The header with the constant offsets (port 2's record: `twoPorts`),
    // filled up to the first port record.
    void WriteHeader(bool twoPorts);
    void FillTo(int offset);
    int Size() const { return FOut.Size(); }
    const QByteArray &Bytes() const { return FOut.Data(); }
    void W16(uint32_t value) { FOut.W16(value); }
    void SetField(THeaderField field, uint32_t value) { FOut.PutW32(field, value); }

    // The user area's address and the number of variables of its %MX, %MD,
    // %MW, %MT, %MR and %MA groups.
    void WriteMemoryMap();
    // Per I/O variable group of the controller's devices: the type code
    // of its first variable and the addresses of its first and last ones;
    // ended by 0xFFFF.
    void WriteIOMap();
    // A 32-byte record of sixteen words; words not given are 0xFFFF. With
    // `structure`, word 10 (the extent) is the offset of that structure's
    // member table, filled in by the variable map (it stays 0xFFFF when the
    // map describes no variable of its type).
    void WriteRecord(std::initializer_list<uint16_t> words, const TIECReference *structure = nullptr);
    // The variable map at the end, with its member tables; its offset goes
    // into the header when it describes a variable.
    void WriteVariableMap();
    // The length and the checksum; the file's bytes.
    QByteArray Finish();

private:
    const TController &FController;
    TBinWriter FOut;
    TStructureTables FStructures;
};
