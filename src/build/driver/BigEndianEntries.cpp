/*
 * Picks the marked variables of a controller, works out the register and byte range of each and
 * writes them as fixed-size entries. A structure's last word cannot be known yet, so it goes out
 * as 0xFFFF and its position is remembered. TStructureTables::Append later writes the tables and
 * patches those words, so it must run after the entries, on the same output.
 */
#include "build/driver/BigEndianEntries.h"

#include "build/driver/BinWriter.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReferences.h"
#include "project/controller/Controller.h"

namespace {

// Callers take 1 off this value: a variable at 101 is entered as register 100.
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

// Null is let through, so that calls can be nested: an empty array gives null at every level.
const TIECReference *FirstMember(const TIECReference *v)
{
    return v && v->Members().Count() ? v->GetMember(0) : nullptr;
}

const TIECReference *LastMember(const TIECReference *v)
{
    return v && v->Members().Count() ? v->GetMember(v->Members().Count() - 1) : nullptr;
}

void SetRange(TBigEndianEntry &e, TBigEndianKind kind, int firstRegister, int lastRegister, int firstByte, int lastByte)
{
    e.Kind = kind;
    e.FirstRegister = uint16_t(firstRegister);
    e.LastRegister = uint16_t(lastRegister);
    e.FirstByte = uint16_t(firstByte);
    e.LastByte = uint16_t(lastByte);
}

bool ArrayEntry(const TIECReference *v, TBigEndianEntry &e)
{
    const TIECReference *first = FirstMember(v);
    const TIECReference *last = LastMember(v);
    if (!first)
        return false;
    // A 4-byte element covers two registers, so its last one is one further on. With the last
    // element at 105, the range ends at 105 for 4-byte elements and at 104 for smaller ones.
    SetRange(e, bekArray, Register(first) - 1, Register(last) - (v->DataType()->Size == 4 ? 0 : 1), Address(first),
             Address(last) + Size(last) - 1);
    return true;
}

bool StructureArrayEntry(const TIECReference *v, TBigEndianEntry &e)
{
    const TIECReference *lastElement = LastMember(v);
    const TIECReference *f = FirstMember(FirstMember(v));
    const TIECReference *l = LastMember(lastElement);
    if (!f || !l)
        return false;
    // The registers end with the last member, but the bytes end with the whole last element, whose
    // Size may reach past that member.
    SetRange(e, bekStructureArray, Register(f) - 1, Register(l) - 1 + (Size(l) == 4 ? 1 : 0), Address(f),
             Address(lastElement) + Size(lastElement) - 1);
    return true;
}

void StringEntry(const TIECReference *v, TStringRegisters strings, TBigEndianEntry &e)
{
    // The first 4 bytes of a string are not characters and stay out of both ranges. Size 15 at
    // register 101 gives 11 characters from register 100: AfterCharacters ends at 100 + 5 + 1 =
    // 106, LastCharacter at 100 + 6 - 1 = 105.
    const int characters = Size(v) - 4;
    const int first = Register(v) - 1;
    const int last = strings == TStringRegisters::AfterCharacters ? first + characters / 2 + characters % 2
                                                                  : first + (characters + 1) / 2 - 1;
    SetRange(e, bekString, first, last, Address(v) + 4, Address(v) + Size(v) - 1);
}

bool StructureEntry(const TIECReference *v, TBigEndianEntry &e)
{
    const TIECReference *f = FirstMember(v);
    const TIECReference *l = LastMember(v);
    if (!f)
        return false;
    const int firstByte = Address(f);
    int lastByte = Address(l) + Size(l) - 1;
    const int firstRegister = Register(f) - 1;
    int lastRegister = firstRegister + (lastByte - firstByte) / 2;
    // A short last member at the start of a 4-byte cell extends the range to the cell's end. From
    // byte 1000 and register 100, a 2-byte member at 1004 first gives byte 1005 and register 102,
    // then 1007 and 103.
    if (Address(l) % 4 == 0 && Size(l) < 4) {
        lastRegister += 1;
        lastByte += 2;
    }
    // A single byte is rounded up to its pair: at 1004 the step above gave 1006, and this makes it
    // 1007. The register already covers both.
    if (Size(l) == 1)
        lastByte += 1;
    SetRange(e, bekStructure, firstRegister, lastRegister, firstByte, lastByte);
    return true;
}

} // namespace

bool MakeBigEndianEntry(const TIECReference *v, TStringRegisters strings, TBigEndianEntry &e)
{
    if (!v->DataType())
        return false;
    // Arrays are told apart first, so that none reaches the single-value cases below, whatever its
    // elements are.
    if (v->VarType() == ivtArray)
        return v->IsStructure() ? StructureArrayEntry(v, e) : ArrayEntry(v, e);
    if (v->IsString()) {
        StringEntry(v, strings, e);
        return true;
    }
    if (v->IsStructure())
        return StructureEntry(v, e);
    if (v->ElementaryDataType() == edtByte) {
        SetRange(e, bekByte, Register(v) - 1, Register(v) - 1, Address(v), Address(v));
        return true;
    }
    return false;
}

void ForEachBigEndianCandidate(const TController &controller, const std::function<void(const TIECReference *)> &visit)
{
    const TMemoryArea &user = controller.GlobalDB()->UserArea;
    for (int g = 0; g < user.Count(); ++g) {
        const TIECGlobalVariables *group = user.GetItem(g);
        if (!group->IsFree)
            continue;
        for (int i = 0; i < group->Count(); ++i) {
            const TIECReference *v = group->GetItem(i);
            if (!v->DataType())
                continue;
            // No `else` follows: a marked array is visited itself and its marked elements are
            // visited as well, so one array can give several entries.
            if (v->IsMotorola())
                visit(v);
            if (v->VarType() != ivtArray)
                continue;
            for (int k = 0; k < v->Members().Count(); ++k) {
                const TIECReference *element = v->GetMember(k);
                if (!element->IsStructure() && element->IsMotorola())
                    visit(element);
                // Runs for a structure element too, although the element itself was passed over
                // just above.
                for (int m = 0; m < element->Members().Count(); ++m) {
                    const TIECReference *member = element->GetMember(m);
                    if (!member->IsStructure() && member->IsMotorola())
                        visit(member);
                }
            }
        }
    }
}

int WriteBigEndianEntries(TBinWriter &out, const TController &controller, TStringRegisters strings,
                          TStructureTables &structures, const std::function<uint16_t(const TIECReference *)> &format)
{
    int count = 0;
    ForEachBigEndianCandidate(controller, [&](const TIECReference *v) {
        TBigEndianEntry e;
        if (!MakeBigEndianEntry(v, strings, e))
            return;
        ++count;
        for (uint16_t word : {e.FirstRegister, e.LastRegister, e.FirstByte, e.LastByte, e.Kind})
            out.W16(word);
        // Must come before the word is written: Size() is then the position of the placeholder, 10
        // bytes into the entry.
        if (e.IsStructure())
            structures.Remember(out.Size(), v);
        out.W16(e.IsStructure() ? 0xFFFF : format(v));
    });
    return count;
}

void TStructureTables::Remember(int position, const TIECReference *variable, bool makesTable)
{
    FPlaceholders.push_back({position, variable, makesTable, false});
}

void TStructureTables::Append(TBinWriter &out, int base,
                              const std::function<uint16_t(const TIECDataType *)> &memberCode)
{
    for (const TPlaceholder &placeholder : FPlaceholders) {
        if (placeholder.Filled || !placeholder.MakesTable)
            continue;
        // One element describes the whole array, as its elements share a type. An array without
        // elements makes no table, and its word stays as it is unless another variable of the same
        // type makes one.
        const TIECReference *s =
            placeholder.Variable->VarType() == ivtArray ? FirstMember(placeholder.Variable) : placeholder.Variable;
        if (!s)
            continue;
        const int table = out.Size();
        out.W16(uint32_t(Size(s)));
        out.W16(uint32_t(s->Members().Count()));
        for (int m = 0; m < s->Members().Count(); ++m) {
            out.W16(memberCode(s->GetMember(m)->DataType()));
            out.W16(uint32_t(Address(s->GetMember(m)) - Address(s)));
        }
        const TIECDataType *type = placeholder.Variable->DataType();
        // Types are compared by pointer. This also marks the placeholder that made the table and
        // fills those remembered with `makesTable` false, so later turns skip them. A table at 200
        // with base 40 is entered as 160.
        for (TPlaceholder &other : FPlaceholders)
            if (!other.Filled && other.Variable->DataType() == type) {
                other.Filled = true;
                out.PutW16(other.Position, uint32_t(table - base));
            }
    }
}
