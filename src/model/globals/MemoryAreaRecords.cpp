#include "model/globals/MemoryAreaRecords.h"

#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlStreamParser.h"

namespace {

using L = QLatin1StringView;

const L AreaFields[] = {L("address"), L("min_length"), L("max_length")};
const L GroupFields[] = {L("id"),
                         L("address"),
                         L("length"),
                         L("default_length"),
                         L("retentive_length"),
                         L("retentive_default_length"),
                         L("var_length"),
                         L("is_free"),
                         L("prefix"),
                         L("slot"),
                         L("rack"),
                         L("nodeId"),
                         L("modbusAddress")};
const L VariableFields[] = {L("name"),        L("desc"),       L("attrib"),   L("initial_value"), L("address"),
                            L("mod_add"),     L("offset"),     L("iec_name"), L("var_type"),      L("length"),
                            L("first_index"), L("last_index"), L("motorola"), L("data_type")};
const L MemberFields[] = {L("description"), L("initial_value"), L("motorola"), L("mod_add")};

// Calls `read` with each child of the element the parser is in.
template <typename TRead> void ForEachChild(TXmlStreamParser &parser, TRead read)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        read();
}

// Reads `read` for the first child so named only: later ones are passed
// over, as the DOM readers look up the first.
class TFirst {
public:
    explicit TFirst(L name) : FName(name) {}
    template <typename TRead> void Read(TXmlStreamParser &parser, QStringView name, TRead read)
    {
        if (FTaken || name != FName)
            return;
        FTaken = true;
        read();
    }

private:
    L FName;
    bool FTaken = false;
};

TMemberRecord ReadMember(TXmlStreamParser &parser)
{
    TMemberRecord member;
    ReadFieldsAndList(parser, member.Fields, MemberFields, L("members"),
                      [&] { member.Members.emplace_back().Fields.Read(parser, MemberFields); });
    return member;
}

TVariableRecord ReadVariable(TXmlStreamParser &parser)
{
    TVariableRecord variable;
    ReadFieldsAndList(parser, variable.Fields, VariableFields, L("members"),
                      [&] { variable.Members.push_back(ReadMember(parser)); });
    return variable;
}

TGroupRecord ReadGroup(TXmlStreamParser &parser)
{
    TGroupRecord group;
    TFirst types(L("data_types"));
    TFirst variables(L("variables"));
    group.Fields.Read(parser, GroupFields, [&](QStringView name) {
        types.Read(parser, name, [&] { ForEachChild(parser, [&] { group.DataTypes.push_back(parser.Text()); }); });
        variables.Read(parser, name,
                       [&] { ForEachChild(parser, [&] { group.Variables.push_back(ReadVariable(parser)); }); });
    });
    return group;
}

void ReadGroups(TXmlStreamParser &parser, std::vector<TGroupRecord> &groups)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth) && parser.IsNamed(L("global_variables")))
        groups.push_back(ReadGroup(parser));
}

} // namespace

TMemoryAreaRecords ReadMemoryAreaRecords(const QByteArray &xml)
{
    TMemoryAreaRecords area;
    TXmlStreamParser parser(xml);
    if (!parser.ReadRoot() || !parser.IsNamed(L("area")))
        return area;
    TFirst list(L("global_variables_list"));
    area.Fields.Read(parser, AreaFields,
                     [&](QStringView name) { list.Read(parser, name, [&] { ReadGroups(parser, area.Groups); }); });
    if (!parser.Finish())
        return TMemoryAreaRecords();
    area.Read = true;
    return area;
}

TGroupRecord ReadGroupRecord(const QByteArray &xml)
{
    TXmlStreamParser parser(xml);
    if (!parser.ReadRoot())
        return TGroupRecord();
    TGroupRecord group = ReadGroup(parser);
    return parser.Finish() ? group : TGroupRecord();
}

TMemoryAreasAhead::TMemoryAreasAhead(const QList<QByteArray> &texts)
    : TReadAhead(texts, 1, [](const QByteArray &text, TMemoryAreaRecords &area) { area = ReadMemoryAreaRecords(text); })
{
}

TMemoryAreaRecords TakeMemoryAreaRecords(const QByteArray &xml)
{
    TMemoryAreaRecords area;
    if (!TReadAhead<TMemoryAreaRecords>::Take(xml, area))
        area = ReadMemoryAreaRecords(xml);
    return area;
}
