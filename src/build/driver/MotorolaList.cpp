#include "build/driver/MotorolaList.h"

#include "build/driver/BinWriter.h"
#include "model/checksum/Crc32.h"
#include "model/controller/Controller.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReferences.h"

#include <vector>

namespace {

enum TMotorolaKind : uint16_t { mkArray = 1, mkString = 2, mkStructure = 3, mkByte = 4, mkStructureArray = 6 };

struct TEntry {
    uint16_t FirstRegister = 0;
    uint16_t LastRegister = 0;
    uint16_t FirstByte = 0;
    uint16_t LastByte = 0;
    uint16_t Kind = 0;
};

struct TStructureEntry {
    int Position = 0; // of the entry's element code in the file
    const TIECReference *Reference = nullptr;
    bool Described = false;
};

int Register(const TIECReference *v)
{
    return v->CalcModbusAddress();
}

int Address(const TIECReference *v)
{
    return int(v->IOAddress());
}

int Size(const TIECReference *v)
{
    return int(v->Size());
}

const TIECReference *FirstMember(const TIECReference *v)
{
    return v->Members().Count() ? v->GetMember(0) : nullptr;
}

const TIECReference *LastMember(const TIECReference *v)
{
    return v->Members().Count() ? v->GetMember(v->Members().Count() - 1) : nullptr;
}

// The entry of one variable; false for a kind the list does not take, an
// array without elements or a structure without members.
bool MakeEntry(const TIECReference *v, TEntry &e)
{
    if (!v->DataType())
        return false;
    const bool array = v->VarType() == ivtArray;
    if (array && !v->IsStructure()) {
        const TIECReference *first = FirstMember(v);
        const TIECReference *last = LastMember(v);
        if (!first)
            return false;
        e.Kind = mkArray;
        e.FirstRegister = uint16_t(Register(first) - 1);
        e.LastRegister = uint16_t(Register(last) - (v->DataType()->Size == 4 ? 0 : 1));
        e.FirstByte = uint16_t(Address(first));
        e.LastByte = uint16_t(Address(last) + Size(last) - 1);
        return true;
    }
    if (array) {
        const TIECReference *firstElement = FirstMember(v);
        const TIECReference *lastElement = LastMember(v);
        const TIECReference *f = firstElement ? FirstMember(firstElement) : nullptr;
        const TIECReference *l = lastElement ? LastMember(lastElement) : nullptr;
        if (!f || !l)
            return false;
        e.Kind = mkStructureArray;
        e.FirstRegister = uint16_t(Register(f) - 1);
        e.FirstByte = uint16_t(Address(f));
        e.LastRegister = uint16_t(Register(l) - 1 + (Size(l) == 4 ? 1 : 0));
        e.LastByte = uint16_t(Address(lastElement) + Size(lastElement) - 1);
        return true;
    }
    if (v->IsString()) {
        const int size = Size(v);
        e.Kind = mkString;
        e.FirstRegister = uint16_t(Register(v) - 1);
        e.LastRegister = uint16_t(e.FirstRegister + (size - 4) / 2 + (size - 4) % 2);
        e.FirstByte = uint16_t(Address(v) + 4);
        e.LastByte = uint16_t(Address(v) + size - 1);
        return true;
    }
    if (v->IsStructure()) {
        const TIECReference *f = FirstMember(v);
        const TIECReference *l = LastMember(v);
        if (!f)
            return false;
        e.Kind = mkStructure;
        int firstByte = Address(f);
        int lastByte = Address(l) + Size(l) - 1;
        int firstRegister = Register(f) - 1;
        int lastRegister = firstRegister + (lastByte - firstByte) / 2;
        if (Address(l) % 4 == 0 && Size(l) < 4) {
            lastRegister += 1;
            lastByte += 2;
        }
        if (Size(l) == 1)
            lastByte += 1;
        e.FirstRegister = uint16_t(firstRegister);
        e.LastRegister = uint16_t(lastRegister);
        e.FirstByte = uint16_t(firstByte);
        e.LastByte = uint16_t(lastByte);
        return true;
    }
    if (v->ElementaryDataType() == edtByte) {
        e.Kind = mkByte;
        e.FirstRegister = e.LastRegister = uint16_t(Register(v) - 1);
        e.FirstByte = e.LastByte = uint16_t(Address(v));
        return true;
    }
    return false;
}

class TMotorolaWriter {
public:
    void Add(const TIECReference *v)
    {
        TEntry e;
        if (!MakeEntry(v, e))
            return;
        ++FCount;
        for (uint16_t word : {e.FirstRegister, e.LastRegister, e.FirstByte, e.LastByte, e.Kind})
            FOut.W16(word);
        if (e.Kind == mkStructure || e.Kind == mkStructureArray) {
            FStructures.push_back({FOut.Size(), v, false});
            FOut.W16(0xFFFF);
        } else {
            FOut.W16(MotorolaEntryCode(v->DataType()));
        }
    }
    int Count() const { return FCount; }
    TBinWriter &Out() { return FOut; }

    void AppendStructureDescriptors()
    {
        for (TStructureEntry &entry : FStructures) {
            if (entry.Described)
                continue;
            const TIECReference *s =
                entry.Reference->VarType() == ivtArray ? FirstMember(entry.Reference) : entry.Reference;
            const int descriptor = FOut.Size();
            FOut.W16(uint32_t(Size(s)));
            FOut.W16(uint32_t(s->Members().Count()));
            for (int m = 0; m < s->Members().Count(); ++m) {
                FOut.W16(MotorolaMemberCode(s->GetMember(m)->DataType()));
                FOut.W16(uint32_t(Address(s->GetMember(m)) - Address(s)));
            }
            for (TStructureEntry &other : FStructures)
                if (!other.Described && other.Reference->DataType() == entry.Reference->DataType()) {
                    other.Described = true;
                    FOut.PutW16(other.Position, uint32_t(descriptor - 8));
                }
        }
    }

private:
    TBinWriter FOut;
    std::vector<TStructureEntry> FStructures;
    int FCount = 0;
};

} // namespace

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
    TMotorolaWriter writer;
    TBinWriter &out = writer.Out();
    out.W32(0);
    out.W16(0);
    out.W16(1);
    const TMemoryArea &user = controller->GlobalDB()->UserArea;
    for (int g = 0; g < user.Count(); ++g) {
        const TIECGlobalVariables *group = user.GetItem(g);
        if (!group->IsFree)
            continue;
        for (int i = 0; i < group->Count(); ++i) {
            const TIECReference *v = group->GetItem(i);
            if (!v->DataType())
                continue;
            if (v->IsMotorola())
                writer.Add(v);
            if (v->VarType() != ivtArray)
                continue;
            for (int k = 0; k < v->Members().Count(); ++k) {
                const TIECReference *element = v->GetMember(k);
                if (!element->IsStructure() && element->IsMotorola())
                    writer.Add(element);
                for (int m = 0; m < element->Members().Count(); ++m) {
                    const TIECReference *member = element->GetMember(m);
                    if (!member->IsStructure() && member->IsMotorola())
                        writer.Add(member);
                }
            }
        }
    }
    // The controller checks the head and the entries as they stand before
    // the structure entries are completed and the descriptors appended.
    out.PutW16(4, uint32_t(out.Size() - 6));
    out.PutW32(0, BufferCRC32(out.Data().constData() + 4, out.Size() - 4));
    if (writer.Count() == 0)
        return QByteArray();
    writer.AppendStructureDescriptors();
    return out.Data();
}
