/*
 * Builds the list as an 8-byte head, the entries, then the structure descriptors, and supplies the
 * type codes for both. Entries are written first and gather the structures they need; the head is
 * then patched, and the descriptors go last.
 */
#include "build/driver/MotorolaList.h"

#include "build/driver/BigEndianEntries.h"
#include "build/driver/BinWriter.h"
#include "model/checksum/Crc32.h"
#include "model/iec/IECReference.h"

// A null type gives 0, as a string does. A type that is not elementary gives its size, cut to 16
// bits.
uint16_t MotorolaEntryCode(const TIECDataType *type)
{
    switch (type ? type->ElementaryDataType() : edtNone) {
    case edtString:
        return 0;
    case edtBool:
        return 1;
    case edtInt:
    case edtUint:
    case edtWord:
        return 2;
    case edtReal:
        return 3;
    case edtDInt:
    case edtUDInt:
    case edtDWord:
    case edtTime:
    case edtTimeOfDay:
    case edtDate:
    case edtDateAndTime:
        return 4;
    case edtByte:
        return 5;
    case edtNone:
        break;
    }
    return type ? uint16_t(type->Size) : 0;
}

// Unlike the entry codes, these keep INT, UINT and WORD apart; 255 marks a member that is not
// elementary or has no type.
uint16_t MotorolaMemberCode(const TIECDataType *type)
{
    switch (type ? type->ElementaryDataType() : edtNone) {
    case edtNone:
        return 255;
    case edtBool:
        return 1;
    case edtInt:
        return 2;
    case edtUint:
        return 3;
    case edtWord:
        return 4;
    case edtDInt:
        return 5;
    case edtUDInt:
        return 6;
    case edtDWord:
        return 7;
    case edtReal:
        return 8;
    case edtString:
        return 9;
    case edtTime:
        return 10;
    case edtTimeOfDay:
        return 11;
    case edtDate:
        return 12;
    case edtDateAndTime:
        return 13;
    case edtByte:
        break;
    }
    return 0;
}

QByteArray BuildMotorolaList(TController *controller)
{
    TBinWriter out;
    TStructureTables structures;
    out.W32(0);
    out.W16(0);
    out.W16(1);
    const int count = WriteBigEndianEntries(out, *controller, TStringRegisters::AfterCharacters, structures,
                                            [](const TIECReference *v) { return MotorolaEntryCode(v->DataType()); });
    // The controller checks the head and the entries as they stand before
    // the structure entries are completed and the descriptors appended.
    out.PutW16(4, uint32_t(out.Size() - 6));
    // The checksum starts at offset 4, so the length must be patched in before it: with 20 bytes
    // in all, the length is 14 and 16 bytes are summed.
    out.PutW32(0, BufferCRC32(out.Data().constData() + 4, out.Size() - 4));
    if (count == 0)
        return QByteArray();
    // Descriptor offsets count from the end of the head.
    structures.Append(out, 8, MotorolaMemberCode);
    return out.Data();
}
