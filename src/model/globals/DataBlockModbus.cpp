/*
 * Walks a group's variables in order with a running register counter: each placing function writes
 * positions into the parts of its variable and returns the first register left for the next one.
 * Elementary values advance the counter by their size, two bytes to a register. Structure members
 * are placed by the byte distance between I/O addresses, so those addresses must be settled before
 * RefreshModbusAddress runs, and a later change of them calls for another run.
 */
#include "model/globals/DataBlockModbus.h"

#include "model/globals/IECGlobalVariables.h"

namespace {

// Registers x bytes fill: half rounded toward zero, plus the odd byte.
int Half(int x)
{
    return x / 2;
}

int Odd(int x)
{
    return x % 2;
}

// Rounds a byte count up to whole registers: 4 bytes give 2, 5 bytes give 2 + 1 = 3.
int Up(int x)
{
    return Half(x) + Odd(x);
}

int TypeSize(const TIECReference &reference)
{
    return reference.DataType() ? reference.DataType()->Size : 0;
}

// The registers one element of an elementary array takes.
int ElementStep(const TIECReference &element)
{
    switch (element.ElementaryDataType()) {
    case edtBool:
        return 1;
    case edtString:
        return Up(int(element.Size()) - 4);
    // At addresses 100 and 101 the steps are 0 and 1, so both elements get the same register and
    // the counter moves on after the second.
    case edtByte:
        // Two bytes share a register: the element at the odd address closes it.
        return Odd(int(element.IOAddress()));
    default:
        return Up(TypeSize(element));
    }
}

// True for a member that starts on a four-byte boundary but does not fill the four bytes. Both
// structure placements then add one register, so that what follows starts after the whole
// four-byte unit.
bool ShortLastMember(const TIECReference &member)
{
    return member.IOAddress() % 4 == 0 && member.Size() < 4;
}

int PlaceElementaryArray(TIECReference &variable, int p)
{
    for (int i = 0; i < variable.Members().Count(); ++i) {
        TIECReference &element = *variable.GetMember(i);
        element.SetModbusAddress(p);
        p += ElementStep(element);
    }
    // Three byte elements from address 100 leave the counter on the register holding the third,
    // because an even address steps by 0. This extra step keeps the next variable out of that
    // half-filled register.
    if (Odd(int(variable.Size())) && Odd(TypeSize(variable)))
        ++p;
    return p;
}

int PlaceStructure(TIECReference &variable, int p)
{
    const int base = p;
    const int start = int(variable.IOAddress());
    for (int i = 0; i < variable.Members().Count(); ++i) {
        TIECReference &member = *variable.GetMember(i);
        const int offset = int(member.IOAddress()) - start;
        // Counts from the structure's start, not from the previous member, so alignment gaps are
        // kept. With base 100, a four-byte member at offset 4 gets register 102, and the end
        // becomes 100 + Half(9) = 104.
        member.SetModbusAddress(base + Half(offset));
        p = base + Half(offset + int(member.Size()) + 1);
    }
    const int count = variable.Members().Count();
    // At most one padding register is added, the odd size being tested first. A last two-byte
    // member at offset and address 8 ends at base + 5 and is padded to base + 6.
    if (Odd(int(variable.Size())) && Odd(TypeSize(variable)))
        ++p;
    else if (count > 0 && ShortLastMember(*variable.GetMember(count - 1)))
        ++p;
    return p;
}

int PlaceStructureArray(TIECReference &variable, int p)
{
    if (variable.Members().Count() == 0)
        return p;
    // Distances for all elements are measured from the start of element 0, so gaps between
    // elements count as well as gaps between members.
    const int first = int(variable.GetMember(0)->IOAddress());
    int d = p;
    const TIECReference *last = nullptr;
    for (int e = 0; e < variable.Members().Count(); ++e) {
        TIECReference &element = *variable.GetMember(e);
        for (int m = 0; m < element.Members().Count(); ++m) {
            TIECReference &member = *element.GetMember(m);
            d = p + Half(int(member.IOAddress()) - first);
            member.SetModbusAddress(d);
            last = &member;
        }
    }
    // Here d is the last member's first register, not the end. A four-byte member at distance 8
    // has d = p + 4 and also fills p + 5, so the result must be p + 6.
    if (last && (ShortLastMember(*last) || last->Size() == 4))
        ++d;
    return d + 1;
}

} // namespace

void RefreshModbusAddress(TIECGlobalVariables &group)
{
    int p = group.ModbusAddress;
    for (int i = 0; i < group.Count(); ++i) {
        TIECReference &variable = *group.GetItem(i);
        const TIECDataType *type = variable.DataType();
        // A variable without a type takes no register, and the next one gets the position it would
        // have had.
        if (!type)
            continue;
        const bool array = variable.VarType() == ivtArray;
        if (type->Kind == dtkElementary && !array) {
            variable.SetModbusAddress(p);
            // For a string, 4 bytes of its size are left out of the count: size 24 takes 10
            // registers.
            p += variable.IsString() ? Up(int(variable.Size()) - 4) : Up(type->Size);
        } else if (type->Kind == dtkElementary)
            p = PlaceElementaryArray(variable, p);
        else if (type->Kind == dtkUserDefined && !array)
            p = PlaceStructure(variable, p);
        else if (type->Kind == dtkUserDefined)
            p = PlaceStructureArray(variable, p);
    }
}
