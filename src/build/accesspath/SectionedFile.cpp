/*
 * Assembles a module file in memory, section by section, for the builders of the single modules.
 * The caller sets the order: header first, then the maps and records with FillTo between them, the
 * variable map after the last record, and Finish at the end. Offsets known only later start as
 * None or 0xFFFF and are patched in place.
 */
#include "build/accesspath/SectionedFile.h"

#include "build/accesspath/FrameChecks.h"
#include "build/driver/MotorolaList.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/checksum/Crc32.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"

namespace {

constexpr uint16_t EndOfMap = 0xFFFF;
constexpr int RecordWords = 16;
// The tenth word, at byte 18 of a record.
constexpr int ExtentWord = 9; // counted from 0

// The format word of a variable-map entry that is no structure.
uint16_t FormatWord(const TIECReference *v)
{
    return v->IsString() ? uint16_t(StringCharacters(v)) : MotorolaEntryCode(v->DataType());
}

} // namespace

uint16_t SlaveDataTypeCode(const TIECDataType *type, uint16_t withoutKind)
{
    if (!type || type->ElementaryDataType() == edtNone)
        return withoutKind;
    // The member codes of the big-endian list's descriptors are this table.
    return MotorolaMemberCode(type);
}

TSectionedFile::TSectionedFile(const TController &controller) : FController(controller)
{
}

void TSectionedFile::WriteHeader(bool twoPorts)
{
    FOut.W32(0);
    FOut.W32(0);
    FOut.W32(HeaderArea);
    FOut.W32(twoPorts ? uint32_t(HeaderArea + PortRecordArea) : None);
    FOut.W32(MemoryMapAt);
    FOut.W32(IOMapAt);
    // The offsets of both ports' records and of the variable map are not known yet; a field nobody
    // sets later stays None, meaning the section is absent.
    for (int i = 0; i < 3; ++i)
        FOut.W32(None);
    FillTo(HeaderArea);
}

void TSectionedFile::FillTo(int offset)
{
    // Only pads forward. When the file is already past `offset` nothing is written or cut, and the
    // next section starts at the current end.
    while (FOut.Size() < offset)
        FOut.W8(0xFF);
}

void TSectionedFile::WriteMemoryMap()
{
    const TMemoryArea &user = FController.GlobalDB()->UserArea;
    FOut.W16(uint32_t(user.Address));
    for (const char *prefix : {"%MX", "%MD", "%MW", "%MT", "%MR", "%MA"}) {
        const TIECGlobalVariables *group = user.FindGlobalVariables(QLatin1String(prefix));
        // The number of variables is length by variable length, so 400 and 4 give 100. A missing
        // group or a zero variable length gives 0, which avoids the division and keeps the six
        // words in their places.
        FOut.W16(group && group->VarLength > 0 ? uint32_t(group->Length / group->VarLength) : 0);
    }
}

void TSectionedFile::WriteIOMap()
{
    const TDevices &devices = *FController.Devices();
    const TMemoryArea &io = FController.GlobalDB()->IOArea;
    for (int d = 0; d < devices.Count(); ++d) {
        const TDevice *device = devices.GetItem(d);
        if (!device->Profile)
            continue;
        for (const IIOVariableSet *set : device->Variables) {
            const TIECGlobalVariables *group = set ? io.FindGlobalVariables(set->Id()) : nullptr;
            if (!group || group->Count() == 0 || !group->GetItem(0)->DataType())
                continue;
            // A first variable whose type has no code is entered as 2, the code INT has too. A
            // group of one variable gets the same address twice.
            FOut.W16(SlaveDataTypeCode(group->GetItem(0)->DataType(), 2));
            FOut.W16(group->GetItem(0)->IOAddress());
            FOut.W16(group->GetItem(group->Count() - 1)->IOAddress());
        }
    }
    FOut.W16(EndOfMap);
}

void TSectionedFile::WriteRecord(std::initializer_list<uint16_t> words, const TIECReference *structure)
{
    const int start = FOut.Size();
    for (uint16_t word : words)
        FOut.W16(word);
    // Pads to 32 bytes but does not cut, so a caller must pass at most sixteen words.
    while (FOut.Size() < start + 2 * RecordWords)
        FOut.W16(0xFFFF);
    // Keeps the position of the extent word, since the structure's member table is written only
    // with the variable map.
    if (structure)
        FStructures.Remember(start + 2 * ExtentWord, structure, false);
}

void TSectionedFile::WriteVariableMap()
{
    const int start = FOut.Size();
    FOut.W16(0);
    const int count =
        WriteBigEndianEntries(FOut, FController, TStringRegisters::LastCharacter, FStructures, FormatWord);
    // The map's first word is its length in bytes, 12 per entry: 5 entries give 60. An empty map
    // is just this word with 0, and its header field stays None.
    FOut.PutW16(start, uint32_t(12 * count));
    if (count == 0)
        return;
    FStructures.Append(FOut, start, [](const TIECDataType *type) { return SlaveDataTypeCode(type, 255); });
    SetField(VariableMapField, uint32_t(start));
}

QByteArray TSectionedFile::Finish()
{
    // Length and checksum both start at byte 8, behind their own fields, so neither changes the
    // other. Bytes or fields written after this would not be covered.
    FOut.PutW32(LengthField, uint32_t(FOut.Size() - 8));
    FOut.PutW32(ChecksumField, BufferCRC32(FOut.Data().constData() + 8, FOut.Size() - 8));
    return FOut.Data();
}
