/*
 * Turns memory-area XML into plain records in one forward pass over the stream parser. The parser
 * is handed down level by level: the area reads its fields and its opening run of groups, a group
 * its types and variables, a variable its members. The readers that take a text give back an empty
 * record unless the document also finishes well, so none of them lets half-read data out.
 * TakeMemoryAreaRecords uses a result that TMemoryAreasAhead has ready and otherwise reads the
 * text on the spot.
 */
#include "model/globals/MemoryAreaRecords.h"

#include "model/library/DocumentHelpers.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlStreamParser.h"

namespace {

using L = QLatin1StringView;

// These tables decide which children are kept as fields, so a field the model comes to need must
// be named here too.
const L MemoryAreaFields[] = {L("address"), L("min_length"), L("max_length")};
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

// Nesting ends here: the members of a member are read for their fields alone, and lists further
// down are not kept.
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
    TFirstChild types(L("data_types"));
    TFirstChild variables(L("variables"));
    // The variables are offered a name only when the types did not take it.
    group.Fields.Read(parser, GroupFields, [&](QStringView name) {
        if (!types.Read(name, [&] { ForEachChild(parser, [&] { group.DataTypes.push_back(parser.Text()); }); }))
            variables.Read(name,
                           [&] { ForEachChild(parser, [&] { group.Variables.push_back(ReadVariable(parser)); }); });
    });
    return group;
}

void ReadGroups(TXmlStreamParser &parser, std::deque<TGroupRecord> &groups)
{
    // Taken before the first NextChild, because the loop has to come back to the list's own level
    // after each group has moved the parser deeper. Two groups, another element and a third group
    // give two records.
    const int depth = parser.Depth();
    while (parser.NextChild(depth) && parser.IsNamed(L("global_variables")))
        groups.push_back(ReadGroup(parser));
}

} // namespace

TMemoryAreaRecords ReadMemoryAreaRecords(TXmlStreamParser &parser)
{
    TMemoryAreaRecords area;
    // With another root nothing is read and Read stays false, which tells this case from an area
    // that is merely empty.
    if (!parser.IsNamed(L("area")))
        return area;
    TFirstChild list(L("global_variables_list"));
    area.Fields.Read(parser, MemoryAreaFields,
                     [&](QStringView name) { list.Read(name, [&] { ReadGroups(parser, area.Groups); }); });
    // Says only that the root was right. The document's end is still unread here, so the caller
    // has to call Finish before relying on the records.
    area.Read = true;
    return area;
}

TMemoryAreaRecords ReadMemoryAreaRecords(const QByteArray &xml)
{
    TXmlStreamParser parser(xml);
    if (!parser.ReadRoot())
        return TMemoryAreaRecords();
    TMemoryAreaRecords area = ReadMemoryAreaRecords(parser);
    // Returned by name, not through a conditional: that would copy every
    // record.
    if (!area.Read || !parser.Finish())
        return TMemoryAreaRecords();
    return area;
}

// The root's name is not looked at: its children are read as a group's whatever it is called, so
// the caller answers for passing the right element.
TGroupRecord ReadGroupRecord(const QByteArray &xml)
{
    TXmlStreamParser parser(xml);
    if (!parser.ReadRoot())
        return TGroupRecord();
    TGroupRecord group = ReadGroup(parser);
    if (!parser.Finish())
        return TGroupRecord();
    return group;
}

// The work handed over is the overload that takes a text: it builds its own parser and record and
// touches no model, as it must off the model's thread.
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
