// The memory-area document of the project archive.
#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/globals/MemoryArea.h"
#include "model/globals/MemoryAreaGroups.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// ReadVariable takes an empty data_type as a variable without a type, not as an unknown one.
QString TypeName(const TIECReference &reference)
{
    return reference.DataType() ? reference.DataType()->Name : QString();
}

// Nested is true for the elements of an array of structures, whose own members are written inside
// them; the inner call passes false, so the depth matches what ReadMembers descends to. Name,
// address and data_type are written too, but ReadMember does not read them back.
void WriteMember(TXmlWriter &writer, const TIECReference &member, bool nested)
{
    writer.Start(u"member");
    writer.Text(u"name", member.Name());
    writer.Text(u"description", member.Description);
    writer.Text(u"initial_value", member.InitialValue());
    writer.Boolean(u"motorola", member.IsMotorola());
    writer.Integer(u"mod_add", member.ModbusAddress());
    writer.Integer(u"address", member.IOAddress());
    writer.Text(u"data_type", TypeName(member));
    if (nested) {
        writer.Start(u"members");
        for (int i = 0; i < member.Members().Count(); ++i)
            WriteMember(writer, *member.GetMember(i), false);
        writer.End();
    }
    writer.End();
}

void WriteVariable(TXmlWriter &writer, const TIECGlobalVariable &variable, bool isFree)
{
    writer.Start(u"var");
    writer.Text(u"name", variable.Name());
    writer.Text(u"desc", variable.Description);
    writer.Text(u"data_type", TypeName(variable));
    writer.Integer(u"var_type", int(variable.VarType()));
    writer.Integer(u"length", variable.VarLength());
    writer.Integer(u"first_index", variable.FirstIndex());
    writer.Integer(u"last_index", variable.LastIndex());
    writer.Integer(u"attrib", int(variable.Attribute()));
    writer.Text(u"initial_value", variable.InitialValue());
    writer.Integer(u"offset", variable.Offset);
    writer.Integer(u"address", variable.IOAddress());
    // Variables of a fixed group have no Modbus address in the document; WriteGroup writes the
    // group's own instead.
    if (isFree)
        writer.Integer(u"mod_add", variable.ModbusAddress());
    writer.Text(u"iec_name", variable.IECName);
    writer.Boolean(u"motorola", variable.IsMotorola());
    writer.Start(u"members");
    const bool nested = variable.VarType() == ivtArray && variable.IsStructure();
    for (int i = 0; i < variable.Members().Count(); ++i)
        WriteMember(writer, *variable.GetMember(i), nested);
    writer.End();
    writer.End();
}

// The group is not const because writing it clears its modified flag. This happens whenever text
// is made, whether or not it goes to an archive.
void WriteGroup(TXmlWriter &writer, TIECGlobalVariables &group)
{
    writer.Start(u"global_variables");
    writer.Integer(u"id", group.Id);
    writer.Integer(u"default_length", group.DefaultLength);
    writer.Integer(u"length", group.Length);
    writer.Integer(u"retentive_default_length", group.RetentiveDefaultLength);
    writer.Integer(u"retentive_length", group.RetentiveLength);
    writer.Integer(u"address", group.InitialAddress);
    writer.Integer(u"var_length", group.VarLength);
    writer.Boolean(u"is_free", group.IsFree);
    writer.Text(u"prefix", group.Prefix);
    writer.Integer(u"slot", group.Slot);
    writer.Integer(u"rack", group.Rack);
    writer.Integer(u"nodeId", group.NodeId);
    // Read back by TMemoryArea::SetFromXmlDocument and not by the group's own SetFromXmlStream.
    writer.Integer(u"modbusAddress", group.ModbusAddress);
    writer.Start(u"data_types");
    for (const TIECDataType *type : group.DataTypes)
        writer.Text(u"data_type", type ? type->Name : QString());
    writer.End();
    writer.Start(u"variables");
    for (int i = 0; i < group.Count(); ++i)
        WriteVariable(writer, *group.GetItem(i), group.IsFree);
    writer.End();
    writer.End();
    group.ClearModified();
}

// The child's integer when it is there and reads as one.
bool ChildNumber(const TXmlRecord &node, const char *name, int &value)
{
    // Blanks around the number are accepted, but "12a" or a missing child returns false and leaves
    // value untouched. Callers rely on this by setting their default first.
    bool ok = false;
    const int number = node.Text(QLatin1StringView(name)).trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

// The area's document: without `ids` the whole area, its address and
// lengths included; with them those groups alone, for another area to take
// over at its own address.
QByteArray AreaText(const TMemoryArea &area, const std::vector<int> *ids)
{
    TXmlWriter writer(false);
    writer.Start(u"area");
    // When these three are absent, SetFromXmlDocument leaves the reading area's own values in
    // place.
    if (!ids) {
        writer.Integer(u"address", area.Address);
        writer.Integer(u"min_length", area.MinLength);
        writer.Integer(u"max_length", area.MaxLength);
    }
    writer.Integer(u"group", int(area.GlobalMemGroup));
    writer.Start(u"global_variables_list");
    // Groups come out in the area's order, not in that of the ids, and an id no group has is
    // ignored.
    for (int i = 0; i < area.Count(); ++i)
        if (!ids || std::find(ids->begin(), ids->end(), area.GetItem(i)->Id) != ids->end())
            WriteGroup(writer, *area.GetItem(i));
    // The area and list elements have no End of their own here; they are still open when Finish is
    // called.
    return writer.Finish();
}

} // namespace

QByteArray TMemoryArea::GetAsXmlText()
{
    return AreaText(*this, nullptr);
}

QByteArray MemoryAreaGroupsText(const TMemoryArea &area, const std::vector<int> &ids)
{
    return AreaText(area, &ids);
}

void TMemoryArea::GetAsXmlStream(const QString & /*folder*/, const QString &entryName, TArchive &archive,
                                 const QString & /*prefix*/)
{
    // If SaveXml throws, the area's own flag stays set. The groups' flags were already cleared
    // while the text was made.
    archive.SaveXml(GetAsXmlText(), entryName);
    FModified = false;
}

void TMemoryArea::SetFromXmlStream(const QString &entryName, bool mandatory, bool discoverAddresses, bool loadDataTypes,
                                   TArchive &archive, const QString &prefix)
{
    // An optional entry that is absent leaves the area exactly as it was.
    if (!mandatory && !archive.FileExists(entryName))
        return;
    SetFromXmlDocument(archive.LoadXml(entryName), discoverAddresses, loadDataTypes, prefix);
}

// Remote I/O groups are matched by id whatever discoverAddresses says. Other groups are matched by
// prefix, slot, node id and rack, and only during discovery; otherwise each element gets a new
// group. Null means the element lacks a required field and is skipped.
TIECGlobalVariables *TMemoryArea::GroupForDocument(const TXmlRecord &node, bool discoverAddresses)
{
    if (GlobalMemGroup == mgRemoteIO) {
        int id = 0;
        if (!ChildNumber(node, "id", id))
            return nullptr;
        if (TIECGlobalVariables *group = FindGlobalVariables(id))
            return group;
        // The values are placeholders: the caller runs SetFromXmlStream on the group next, which
        // also replaces the generated id with the document's.
        return AddVariables(0, 0, 0, -1, QString(), false, 0);
    }
    const QString prefix = node.Text(QLatin1StringView("prefix")).toString();
    int slot = 0;
    if (prefix.isEmpty() || !ChildNumber(node, "slot", slot))
        return nullptr;
    int rack = 1;
    int nodeId = 0;
    ChildNumber(node, "rack", rack);
    ChildNumber(node, "nodeId", nodeId);
    if (discoverAddresses)
        if (TIECGlobalVariables *group = FindGlobalVariables(prefix, slot, nodeId, rack))
            return group;
    // Prefix and slot stay blank and -1 until SetFromXmlStream fills them from the same element.
    return AddVariables(0, 0, rack, -1, QString(), false, 0);
}

// Groups already held are not removed, so those from the document are merged with them or
// appended. The prefix argument serves only to name the area in the message about damaged data,
// and is not a group's prefix.
void TMemoryArea::SetFromXmlDocument(const QByteArray &document, bool discoverAddresses, bool loadDataTypes,
                                     const QString &prefix)
{
    const TMemoryAreaRecords area = TakeMemoryAreaRecords(document);
    if (!area.Read) {
        ReportDamagedEntry(Format(_("%s.%s data corrupted"), {prefix, Name}));
        FModified = false;
        return;
    }
    ChildNumber(area.Fields, "address", Address);
    ChildNumber(area.Fields, "min_length", MinLength);
    ChildNumber(area.Fields, "max_length", MaxLength);
    for (const TGroupRecord &node : area.Groups) {
        TIECGlobalVariables *group = GroupForDocument(node.Fields, discoverAddresses);
        if (!group)
            continue;
        // This must come first: the steps below depend on the IsFree, address and variables it
        // reads.
        group->SetFromXmlStream(node, loadDataTypes);
        if (GlobalMemGroup == mgUser && group->IsFree)
            group->AdjustIECName();
        int modbus = 0;
        // During discovery the document's address gives way to the place after the predecessor:
        // behind a group at 0 with length 16 this one starts at 16. The stored modbusAddress is
        // then not applied, so the group keeps the one it has.
        if (discoverAddresses)
            DiscoverGlobalVarsAdd(group);
        else if (ChildNumber(node.Fields, "modbusAddress", modbus))
            group->ModbusAddress = modbus;
    }
    // Cleared at the end, since a freshly loaded area has nothing to save; the groups cleared
    // their own flags while reading.
    FModified = false;
}
