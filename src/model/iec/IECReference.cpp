/*
 * Works out the size, addresses, effective attribute and clipboard XML of a declared item and
 * keeps its tree of members in step with its data type. The setters for type, dimension, length
 * and first index only store their value; SetLastIndex or BuildMembers then creates the members
 * and lays them out from the item's address. A new address is passed down the tree. Each reference
 * owns its members through FMembers, while FParent is a plain pointer back.
 */
#include "model/iec/IECReference.h"

#include "model/iec/Align.h"
#include "model/iec/DataLayout.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReferences.h"
#include "model/xml/XmlWriter.h"

namespace {

// The five children of a member in the clipboard element.
void WriteMember(TXmlWriter &writer, const TIECReference &member)
{
    writer.Start(u"member");
    writer.Text(u"name", member.Name());
    writer.Text(u"description", member.Description);
    writer.Text(u"initial_value", member.InitialValue());
    writer.Boolean(u"motorola", member.IsMotorola());
    writer.Integer(u"address", member.IOAddress());
    // Only elements of an array of structures write a nested list; a structure inside a structure
    // is written without its members.
    if (member.Parent() && member.Parent()->VarType() == ivtArray && member.IsStructure()) {
        writer.Start(u"members");
        for (int i = 0; i < member.Members().Count(); ++i)
            WriteMember(writer, *member.GetMember(i));
        writer.End();
    }
    writer.End();
}

} // namespace

// The collection exists even for an item without members, so FMembers can be used without a null
// test.
TIECReference::TIECReference() : FMembers(std::make_unique<TIECReferences>())
{
}

// Defined here because the header only declares TIECReferences, and unique_ptr needs the complete
// type to delete it.
TIECReference::~TIECReference() = default;

// Array elements carry the array's name and must follow it; the members of a structure take their
// names from the type.
void TIECReference::SetName(const QString &name)
{
    FName = name;
    if (FVarType == ivtArray)
        RenameElements();
}

void TIECReference::RenameElements()
{
    // The index in the name is the declared one: for Tank with first index 1, the element at
    // position 0 is "Tank[1]".
    for (int i = 0; i < FMembers->Count(); ++i)
        FMembers->GetItem(i)->FName = FName + QLatin1Char('[') + QString::number(i + FFirstIndex) + QLatin1Char(']');
}

void TIECReference::SetIOAddress(uint32_t address)
{
    FIOAddress = address;
    LayoutMembers();
}

// Each member at the next address its kind may start at.
void TIECReference::LayoutMembers()
{
    // SetIOAddress lays out the member's own members in turn, so one call at the top places the
    // whole tree.
    WalkMembers(*this, FIOAddress, [](TIECReference &member, uint32_t at) { member.SetIOAddress(at); });
}

// Type, dimension, string length and first index must be set before this call, because their
// setters do not rebuild the members.
void TIECReference::SetLastIndex(int index)
{
    FLastIndex = index;
    BuildMembers();
}

TIECAttribute TIECReference::Attribute() const
{
    if (FAttribute != atbNone || !FDataType)
        return FAttribute;
    return FDataType->ElementaryDataType() == edtBool ? atbNonRetain : atbRetain;
}

void TIECReference::SetAttribute(TIECAttribute attribute)
{
    FAttribute = attribute;
    // Tests the attribute being set, not the effective one: an item that is RETAIN only by default
    // keeps its initial value.
    if (attribute == atbRetain)
        FInitialValue.clear();
    for (int i = 0; i < FMembers->Count(); ++i)
        FMembers->GetItem(i)->SetAttribute(attribute);
}

TElementaryDataType TIECReference::ElementaryDataType() const
{
    return FDataType ? FDataType->ElementaryDataType() : edtNone;
}

// Bytes the item takes in controller memory. A single STRING[20] takes 24, and an array of ten INT
// takes 2 * 10 + 4 = 24. A structure of 6 bytes counts as 8, so that the next element starts on a
// multiple of 4.
uint32_t TIECReference::Size() const
{
    if (!FDataType)
        return 0;
    // A negative size would turn into a huge number in the unsigned cast, hence the lower limit of
    // 0; the element count below is limited for the same reason when the last index lies under the
    // first.
    const uint32_t typeSize = uint32_t(std::max(FDataType->Size, 0));
    const uint32_t elementSize = IsStructure() ? AlignTo4(typeSize) : typeSize;
    if (FVarType == ivtSingle)
        return IsString() ? uint32_t(FVarLength + 4) : elementSize;
    const uint32_t count = uint32_t(std::max(ArrayQty(), 0));
    if (IsString()) {
        if (FMembers->Count() == 0)
            return 4;
        // The header, the elements with their alignment and one spare byte.
        const TIECReference *last = FMembers->GetItem(FMembers->Count() - 1);
        // Relies on the addresses of the last layout, so the members must be built. With length 10
        // and the last element 36 bytes after the start of the array, the size is 36 + 14 + 1 =
        // 51.
        return last->FIOAddress + uint32_t(FVarLength + 4) - FIOAddress + 1;
    }
    return elementSize * count + 4;
}

// For an array this is the distance from one element to the next, padding included, which can
// exceed the size of an element. With a single element there is no distance to measure, and its
// size is used.
uint32_t TIECReference::ElementLength() const
{
    if (!FDataType)
        return 0;
    if (FVarType == ivtArray) {
        if (FMembers->Count() >= 2)
            return FMembers->GetItem(1)->FIOAddress - FMembers->GetItem(0)->FIOAddress;
        return FMembers->Count() == 1 ? FMembers->GetItem(0)->Size() : 0;
    }
    return Size();
}

QString TIECReference::GetDefaultInitValue() const
{
    switch (ElementaryDataType()) {
    case edtBool:
        return QStringLiteral("FALSE");
    case edtInt:
    case edtUint:
    case edtDInt:
    case edtUDInt:
    case edtWord:
    case edtDWord:
    case edtReal:
    case edtTime:
    case edtTimeOfDay:
    case edtByte:
        return QStringLiteral("0");
    case edtDate:
        return QStringLiteral("0001/01/01");
    case edtDateAndTime:
        return QStringLiteral("0001/01/01 00:00:00");
    default:
        return QString();
    }
}

// Searches the whole tree: an array counts as initialized as soon as one element, or a member of
// one, has a value.
bool TIECReference::IsInitialized() const
{
    if (!FInitialValue.isEmpty())
        return true;
    for (int i = 0; i < FMembers->Count(); ++i)
        if (FMembers->GetItem(i)->IsInitialized())
            return true;
    return false;
}

QString TIECReference::GetFullName() const
{
    QString name = FName;
    for (const TIECReference *parent = FParent; parent; parent = parent->FParent)
        name = parent->FName + QLatin1Char('.') + name;
    return name;
}

TIECReference *TIECReference::GetFirstParent()
{
    TIECReference *reference = this;
    while (reference->FParent)
        reference = reference->FParent;
    return reference;
}

bool TIECReference::IsPartOf(const TIECReference *variable) const
{
    for (const TIECReference *reference = this; reference; reference = reference->FParent)
        if (reference == variable)
            return true;
    return false;
}

// Gives for example "ARRAY [1..3] OF STRING[20]", or an empty text without a type.
QString TIECReference::GetDefinitionString() const
{
    if (!FDataType)
        return QString();
    QString text;
    if (FVarType == ivtArray)
        text = QStringLiteral("ARRAY [%1..%2] OF ").arg(FFirstIndex).arg(FLastIndex);
    return text + TIECDataTypes::GetDefinitionString(FDataType, FVarLength);
}

TIECReference *TIECReference::FindMember(const QString &name) const
{
    const int index = IndexOfMember(name);
    return index < 0 ? nullptr : FMembers->GetItem(index);
}

TIECReference *TIECReference::GetMember(int index) const
{
    return FMembers->GetItem(index);
}

void TIECReference::ClearMembers()
{
    while (FMembers->Count() > 0)
        FMembers->RemoveLast();
}

void TIECReference::DeleteMember(int index)
{
    FMembers->FItems.erase(FMembers->FItems.begin() + index);
}

// Reuses the member references already there, by position: they get new names and types but keep
// their descriptions. RefreshMembers matches by name instead. The array test comes first, so an
// array of structures gets one member per element and the elements hold the structure members.
void TIECReference::BuildMembers()
{
    int count = 0;
    if (FDataType && FVarType == ivtArray)
        count = ArrayQty();
    else if (IsStructure())
        count = FDataType->MemberCount();
    // Also the way out for a single elementary item, which has no members.
    if (count <= 0) {
        ClearMembers();
        return;
    }
    while (FMembers->Count() > count)
        FMembers->RemoveLast();
    while (FMembers->Count() < count)
        FMembers->AddMember();
    if (FVarType == ivtArray)
        BuildElements(count);
    else
        BuildStructureMembers(count);
    // One rule places the members, here and whenever the address changes.
    LayoutMembers();
}

void TIECReference::BuildElements(int count)
{
    // The effective attribute is stored in the elements: those of an INT array without an
    // attribute get RETAIN, and SetAttribute then clears their initial values.
    const TIECAttribute attribute = Attribute();
    for (int i = 0; i < count; ++i) {
        TIECReference *element = FMembers->GetItem(i);
        element->FParent = this;
        element->FDataType = FDataType;
        element->FVarLength = FVarLength;
        element->FVarType = ivtSingle;
        element->FName = FName + QLatin1Char('[') + QString::number(i + FFirstIndex) + QLatin1Char(']');
        // Has to come before SetAttribute, so that the attribute also reaches the members of a
        // structure element. The element is ivtSingle by now, which keeps it from building
        // elements of its own.
        element->BuildMembers();
        element->SetAttribute(attribute);
    }
}

// Members of nested structures are built one level deep only.
void TIECReference::BuildStructureMembers(int count)
{
    for (int i = 0; i < count; ++i) {
        const TIECDataTypeMember *typeMember = FDataType->Member(i);
        TIECReference *member = FMembers->GetItem(i);
        member->FParent = this;
        // May be null if the type name was not resolved; the member then has size 0.
        member->FDataType = typeMember->DataType;
        member->FVarLength = typeMember->VarLength;
        member->FVarType = ivtSingle;
        member->FName = typeMember->Name;
    }
}

int TIECReference::IndexOfMember(const QString &name) const
{
    for (int i = 0; i < FMembers->Count(); ++i)
        if (FMembers->GetItem(i)->FName == name)
            return i;
    return -1;
}

// Members whose name the type no longer has go first; then every type
// member is found or created and put at its position in the type, so the
// members are in the order the type lays them out in.
void TIECReference::RefreshMembers()
{
    if (!IsStructure())
        return;
    // Called only when a member is removed or added; a new order, type or length alone does not
    // mark the owner.
    auto changed = [this] {
        if (FOwner)
            FOwner->SetModified();
    };
    // Runs backwards because each deletion shifts the members behind it.
    for (int i = FMembers->Count() - 1; i >= 0; --i)
        if (!FDataType->FindMember(FMembers->GetItem(i)->FName)) {
            DeleteMember(i);
            changed();
        }
    for (int i = 0; i < FDataType->MemberCount(); ++i) {
        const TIECDataTypeMember *typeMember = FDataType->Member(i);
        int index = IndexOfMember(typeMember->Name);
        if (index < 0) {
            TIECReference *member = FMembers->AddMember();
            member->FName = typeMember->Name;
            member->FParent = this;
            index = FMembers->Count() - 1;
            changed();
        }
        TIECReference *member = FMembers->GetItem(index);
        member->FDataType = typeMember->DataType;
        member->FVarLength = typeMember->VarLength;
        // The positions before i are already settled. With type members A, B, C and present
        // members A, C, the new B is appended at position 2 and moved to 1, which pushes C to 2.
        FMembers->Move(index, i);
    }
}

int TIECReference::CalcModbusAddress() const
{
    // Zero means that no address was assigned; the owner then works one out, and without an owner
    // the result stays 0.
    if (FModbusAddress != 0)
        return FModbusAddress;
    return FOwner ? FOwner->ModbusAddressOf(*this) : 0;
}

void TIECReference::GetAsXmlStream(TXmlWriter &writer) const
{
    writer.Start(u"reference");
    WriteClipboardFields(writer);
    writer.End();
}

void TIECReference::WriteClipboardFields(TXmlWriter &writer) const
{
    writer.Text(u"name", FName);
    writer.Text(u"description", Description);
    writer.Text(u"data_type", FDataType ? FDataType->Name : QString());
    writer.Integer(u"var_type", int(FVarType));
    writer.Integer(u"length", FVarLength);
    writer.Integer(u"first_index", FFirstIndex);
    writer.Integer(u"last_index", FLastIndex);
    writer.Text(u"initial_value", FInitialValue);
    // Writes the effective attribute, not the stored one: without a stored attribute an INT gives
    // 1 and a BOOL gives 3.
    writer.Integer(u"attrib", int(Attribute()));
    writer.Boolean(u"motorola", FIsMotorola);
    writer.Start(u"members");
    for (int i = 0; i < FMembers->Count(); ++i)
        WriteMember(writer, *FMembers->GetItem(i));
    writer.End();
}

QString TIECReference::MessagePrefix() const
{
    return GetFullName() + QLatin1Char(':');
}
