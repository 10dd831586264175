// Reading one group's element of a memory-area document and of a family's
// default variable descriptions.
#include "model/globals/GlobalTypeLookup.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/Translate.h"

namespace {

// The child's text when it is there and not empty.
template <typename TNode> bool ChildText(const TNode &node, const char *name, QString &text)
{
    return XmlValues::ChildText(node, QLatin1String(name), text);
}

// The field is written only when ReadInteger succeeds, so whatever the caller put there beforehand
// serves as the default for a missing or unreadable child.
template <typename TNode, typename T> void ReadNumber(const TNode &node, const char *name, T &field)
{
    qint64 value = 0;
    if (XmlValues::ReadInteger(node, QLatin1String(name), value, XmlValues::KeepValue))
        field = T(value);
}

// byDefault is a copy that doubles as the buffer: it comes back unchanged when the child gives no
// number.
template <typename TNode> int NumberOr(const TNode &node, const char *name, int byDefault)
{
    ReadNumber(node, name, byDefault);
    return byDefault;
}

// A missing or empty child leaves the field alone. Any other text sets it, and only "true", in any
// case and with blanks around it, gives true; "1" gives false.
template <typename TNode> void ReadBool(const TNode &node, const char *name, bool &field)
{
    QString text;
    if (ChildText(node, name, text))
        field = text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A number outside atbNone to atbNonRetain becomes atbNone, so the cast cannot produce an
// attribute the enum lacks.
template <typename TNode> TIECAttribute AttributeOf(const TNode &node)
{
    const int value = NumberOr(node, "attrib", int(atbNone));
    return value >= atbNone && value <= atbNonRetain ? TIECAttribute(value) : atbNone;
}

// The largest element count and STRING length the controller stores (both
// are 16-bit counts).
constexpr int MaxCount = 65535;

bool ValidDeclaration(const TGlobalVariableProperties &p)
{
    if (p.Length < 0 || p.Length > MaxCount)
        return false;
    // Bounds matter for arrays only. 1 to 65535 differ by 65534 and pass as 65535 elements; 0 to
    // 65535 differ by 65535 and are refused as 65536 elements. The subtraction is done in 64 bits
    // because bounds at opposite ends of the int range would overflow it.
    return p.VarType != ivtArray || (p.LastIndex >= p.FirstIndex && qint64(p.LastIndex) - p.FirstIndex < MaxCount);
}

// The member values a document keeps: the rest is rebuilt from the type.
void ReadMember(const TXmlRecord &node, TIECReference &member)
{
    QString text;
    if (ChildText(node, "description", text))
        member.Description = text;
    if (ChildText(node, "initial_value", text))
        member.SetInitialValue(text);
    // The present value goes in as the default, so a document without this child hands the setter
    // what the member already had.
    bool motorola = member.IsMotorola();
    ReadBool(node, "motorola", motorola);
    member.SetIsMotorola(motorola);
    int modbus = member.ModbusAddress();
    ReadNumber(node, "mod_add", modbus);
    member.SetModbusAddress(modbus);
}

// Records and members are paired by position, not by name. Surplus records are ignored, and
// members without a record keep what they have. In an array of structures the owner's members are
// the elements, so their own members are read one level further down; the inner call passes false
// and ends the descent there.
void ReadMembers(const std::vector<TMemberRecord> &members, TIECReference &owner, bool arrayOfStructures)
{
    for (size_t i = 0; i < members.size() && int(i) < owner.Members().Count(); ++i) {
        TIECReference &member = *owner.GetMember(int(i));
        ReadMember(members[i].Fields, member);
        if (arrayOfStructures)
            ReadMembers(members[i].Members, member, false);
    }
}

} // namespace

// The group's own fields come before its variables because ReadVariable consults Prefix and
// IsFree. Variables are added to those already held; nothing is emptied here.
void TIECGlobalVariables::SetFromXmlStream(const TGroupRecord &group, bool loadDataTypes)
{
    const TXmlRecord &node = group.Fields;
    ReadNumber(node, "id", Id);
    qint64 address = InitialAddress;
    ReadNumber(node, "address", address);
    InitialAddress = uint32_t(address);
    ReadNumber(node, "length", Length);
    ReadNumber(node, "default_length", DefaultLength);
    ReadNumber(node, "retentive_length", RetentiveLength);
    ReadNumber(node, "retentive_default_length", RetentiveDefaultLength);
    ReadNumber(node, "var_length", VarLength);
    ReadBool(node, "is_free", IsFree);
    ChildText(node, "prefix", Prefix);
    ReadNumber(node, "slot", Slot);
    // Unlike the fields above, these two do not keep their old value when absent. The defaults 1
    // and 0 are the ones TMemoryArea uses when it looks a group up for a document.
    Rack = NumberOr(node, "rack", 1);
    NodeId = NumberOr(node, "nodeId", 0);
    if (loadDataTypes)
        for (const QString &typeName : group.DataTypes) {
            TIECDataType *type = FindApplicationDataType(typeName);
            // Unknown type names are passed over without a message, and a type the group already
            // supports is not added twice.
            if (type && !SupportsDataType(type))
                AddDataType(type);
        }
    TOffsets offsets = FirstAtOffsets();
    for (const TVariableRecord &variable : group.Variables)
        ReadVariable(variable, offsets);
    // Addresses are laid out once all variables are in. The flag is cleared last, so that loading
    // does not leave the group marked as changed.
    SetVariablesAddresses(InitialAddress);
    ClearModified();
}

// A record without a data_type child is dropped silently; an unknown type or an invalid
// declaration is dropped with a message. A data_type that is present but empty is accepted: the
// variable is added without a type, and CheckGlobalVars reports it at build time.
void TIECGlobalVariables::ReadVariable(const TVariableRecord &record, TOffsets &offsets)
{
    const TXmlRecord &item = record.Fields;
    TGlobalVariableProperties p;
    ChildText(item, "name", p.Name);
    ChildText(item, "desc", p.Description);
    if (Prefix == QLatin1String("%I") || Prefix == QLatin1String("%Q"))
        p.Description = _(p.Description);
    p.Attribute = AttributeOf(item);
    ChildText(item, "initial_value", p.InitialValue);
    qint64 address = 0;
    ReadNumber(item, "address", address);
    p.Address = uint32_t(address);
    const int modbus = NumberOr(item, "mod_add", 0);
    p.Offset = NumberOr(item, "offset", 0);
    // In a free group with a prefix the name follows from the offset and the stored iec_name is
    // not read: prefix "%MW" and offset 12 give "%MW12".
    if (IsFree && !Prefix.isEmpty())
        p.IECName = Prefix + QString::number(p.Offset);
    else
        ChildText(item, "iec_name", p.IECName);
    // Only the stored number 1 makes an array; a missing or different number means a single
    // variable.
    p.VarType = NumberOr(item, "var_type", 0) == 1 ? ivtArray : ivtSingle;
    p.Length = NumberOr(item, "length", 0);
    p.FirstIndex = NumberOr(item, "first_index", 0);
    p.LastIndex = NumberOr(item, "last_index", 0);
    bool motorola = false;
    ReadBool(item, "motorola", motorola);
    const QLatin1StringView typeField("data_type");
    if (!item.Has(typeField))
        return;
    const QString typeName = item.Text(typeField).toString();
    if (!typeName.isEmpty()) {
        p.DataType = FindApplicationDataType(typeName);
        if (!p.DataType) {
            ShowMessageLine(Format(_("Global variable %s has an unknown data type %s"), {p.IECName, typeName}));
            return;
        }
    }
    if (!ValidDeclaration(p)) {
        ShowMessageLine(Format(_("Global variable %s has an invalid declaration and was not read."), {p.IECName}));
        return;
    }
    TIECGlobalVariable *variable = Add(p, offsets);
    variable->SetIsMotorola(motorola);
    variable->SetModbusAddress(modbus);
    // Asked of the variable just built, not of the record. WriteVariable makes the same test, and
    // the two must agree for nested members to be read back.
    const bool arrayOfStructures = variable->VarType() == ivtArray && variable->IsStructure();
    ReadMembers(record.Members, *variable, arrayOfStructures);
}

// Only the variables are taken from the record; the group's own fields stay as they are.
void TIECGlobalVariables::LoadDescriptions(const TGroupRecord &group)
{
    TOffsets offsets = FirstAtOffsets();
    for (const TVariableRecord &variable : group.Variables)
        ReadDescription(variable.Fields, offsets);
    SetVariablesAddresses(InitialAddress);
}

void TIECGlobalVariables::ReadDescription(const TXmlRecord &item, TOffsets &offsets)
{
    TGlobalVariableProperties p;
    ChildText(item, "name", p.Name);
    if (ChildText(item, "desc", p.Description))
        p.Description = _(p.Description);
    p.Attribute = AttributeOf(item);
    ChildText(item, "initial_value", p.InitialValue);
    p.Offset = NumberOr(item, "offset", 0);
    p.Length = NumberOr(item, "length", 0);
    ChildText(item, "iec_name", p.IECName);
    // Provisional: LoadDescriptions sets the addresses again once the whole group has been read.
    p.Address = InitialAddress;
    const QLatin1StringView typeField("data_type");
    if (!item.Has(typeField))
        return;
    const QString typeName = item.Text(typeField).toString();
    if (!typeName.isEmpty()) {
        p.DataType = FindApplicationDataType(typeName);
        if (!p.DataType) {
            // Joined from untranslated pieces, as the family documents are ours.
            ShowMessageLine(QStringLiteral("Global variable ") + p.IECName +
                            QStringLiteral(" has an unknown data type ") + typeName);
            return;
        }
    }
    // An invalid declaration is left out without a message here, unlike in ReadVariable.
    if (ValidDeclaration(p))
        Add(p, offsets);
}
