// The memory-area document of the project archive.
#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/globals/MemoryArea.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QDomDocument>

namespace {

QString Text(int value)
{
    return QString::number(value);
}

QString Text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString TypeName(const TIECReference &reference)
{
    return reference.DataType() ? reference.DataType()->Name : QString();
}

QDomElement AddElement(QDomElement &parent, const QString &name)
{
    QDomElement element = parent.ownerDocument().createElement(name);
    parent.appendChild(element);
    return element;
}

void WriteMember(QDomElement &parent, const TIECReference &member, bool nested)
{
    QDomElement element = AddElement(parent, QStringLiteral("member"));
    AppendTextElement(element, QStringLiteral("name"), member.Name());
    AppendTextElement(element, QStringLiteral("description"), member.Description);
    AppendTextElement(element, QStringLiteral("initial_value"), member.InitialValue());
    AppendTextElement(element, QStringLiteral("motorola"), Text(member.IsMotorola()));
    AppendTextElement(element, QStringLiteral("mod_add"), Text(member.ModbusAddress()));
    AppendTextElement(element, QStringLiteral("address"), QString::number(member.IOAddress()));
    AppendTextElement(element, QStringLiteral("data_type"), TypeName(member));
    if (!nested)
        return;
    QDomElement members = AddElement(element, QStringLiteral("members"));
    for (int i = 0; i < member.Members().Count(); ++i)
        WriteMember(members, *member.GetMember(i), false);
}

void WriteVariable(QDomElement &parent, const TIECGlobalVariable &variable, bool isFree)
{
    QDomElement element = AddElement(parent, QStringLiteral("var"));
    AppendTextElement(element, QStringLiteral("name"), variable.Name());
    AppendTextElement(element, QStringLiteral("desc"), variable.Description);
    AppendTextElement(element, QStringLiteral("data_type"), TypeName(variable));
    AppendTextElement(element, QStringLiteral("var_type"), Text(int(variable.VarType())));
    AppendTextElement(element, QStringLiteral("length"), Text(variable.VarLength()));
    AppendTextElement(element, QStringLiteral("first_index"), Text(variable.FirstIndex()));
    AppendTextElement(element, QStringLiteral("last_index"), Text(variable.LastIndex()));
    AppendTextElement(element, QStringLiteral("attrib"), Text(int(variable.Attribute())));
    AppendTextElement(element, QStringLiteral("initial_value"), variable.InitialValue());
    AppendTextElement(element, QStringLiteral("offset"), Text(variable.Offset));
    AppendTextElement(element, QStringLiteral("address"), QString::number(variable.IOAddress()));
    if (isFree)
        AppendTextElement(element, QStringLiteral("mod_add"), Text(variable.ModbusAddress()));
    AppendTextElement(element, QStringLiteral("iec_name"), variable.IECName);
    AppendTextElement(element, QStringLiteral("motorola"), Text(variable.IsMotorola()));
    QDomElement members = AddElement(element, QStringLiteral("members"));
    const bool nested = variable.VarType() == ivtArray && variable.IsStructure();
    for (int i = 0; i < variable.Members().Count(); ++i)
        WriteMember(members, *variable.GetMember(i), nested);
}

void WriteGroup(QDomElement &parent, TIECGlobalVariables &group)
{
    QDomElement element = AddElement(parent, QStringLiteral("global_variables"));
    AppendTextElement(element, QStringLiteral("id"), Text(group.Id));
    AppendTextElement(element, QStringLiteral("default_length"), Text(group.DefaultLength));
    AppendTextElement(element, QStringLiteral("length"), Text(group.Length));
    AppendTextElement(element, QStringLiteral("retentive_default_length"), Text(group.RetentiveDefaultLength));
    AppendTextElement(element, QStringLiteral("retentive_length"), Text(group.RetentiveLength));
    AppendTextElement(element, QStringLiteral("address"), QString::number(group.InitialAddress));
    AppendTextElement(element, QStringLiteral("var_length"), Text(group.VarLength));
    AppendTextElement(element, QStringLiteral("is_free"), Text(group.IsFree));
    AppendTextElement(element, QStringLiteral("prefix"), group.Prefix);
    AppendTextElement(element, QStringLiteral("slot"), Text(group.Slot));
    AppendTextElement(element, QStringLiteral("rack"), Text(group.Rack));
    AppendTextElement(element, QStringLiteral("nodeId"), Text(group.NodeId));
    AppendTextElement(element, QStringLiteral("modbusAddress"), Text(group.ModbusAddress));
    QDomElement types = AddElement(element, QStringLiteral("data_types"));
    for (const TIECDataType *type : group.DataTypes)
        AppendTextElement(types, QStringLiteral("data_type"), type ? type->Name : QString());
    QDomElement variables = AddElement(element, QStringLiteral("variables"));
    for (int i = 0; i < group.Count(); ++i)
        WriteVariable(variables, *group.GetItem(i), group.IsFree);
    group.ClearModified();
}

// The child's integer when it is there and reads as one.
bool ChildNumber(const TXmlRecord &node, const char *name, int &value)
{
    bool ok = false;
    const int number = node.Text(QLatin1StringView(name)).trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

} // namespace

QDomDocument TMemoryArea::GetAsXmlDocument()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("area"));
    document.appendChild(root);
    AppendTextElement(root, QStringLiteral("address"), Text(Address));
    AppendTextElement(root, QStringLiteral("min_length"), Text(MinLength));
    AppendTextElement(root, QStringLiteral("max_length"), Text(MaxLength));
    AppendTextElement(root, QStringLiteral("group"), Text(int(GlobalMemGroup)));
    QDomElement list = AddElement(root, QStringLiteral("global_variables_list"));
    for (const auto &group : FGroups)
        WriteGroup(list, *group);
    return document;
}

void TMemoryArea::GetAsXmlStream(const QString & /*folder*/, const QString &entryName, TArchive &archive,
                                 const QString & /*prefix*/)
{
    archive.SaveXml(GetAsXmlDocument(), entryName);
    FModified = false;
}

void TMemoryArea::SetFromXmlStream(const QString &entryName, bool mandatory, bool discoverAddresses, bool loadDataTypes,
                                   TArchive &archive, const QString &prefix)
{
    if (!mandatory && !archive.FileExists(entryName))
        return;
    SetFromXmlDocument(archive.LoadXml(entryName), discoverAddresses, loadDataTypes, prefix);
}

TIECGlobalVariables *TMemoryArea::GroupForDocument(const TXmlRecord &node, bool discoverAddresses)
{
    if (GlobalMemGroup == mgRemoteIO) {
        int id = 0;
        if (!ChildNumber(node, "id", id))
            return nullptr;
        if (TIECGlobalVariables *group = FindGlobalVariables(id))
            return group;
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
    return AddVariables(0, 0, rack, -1, QString(), false, 0);
}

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
        group->SetFromXmlStream(node, loadDataTypes);
        if (GlobalMemGroup == mgUser && group->IsFree)
            group->AdjustIECName();
        int modbus = 0;
        if (discoverAddresses)
            DiscoverGlobalVarsAdd(group);
        else if (ChildNumber(node.Fields, "modbusAddress", modbus))
            group->ModbusAddress = modbus;
    }
    FModified = false;
}
