#include "model/pou/VariableRecords.h"

namespace {

// Every field an item of any collection reads.
constexpr QLatin1StringView PouVariableFields[] = {
    QLatin1StringView("name"),        QLatin1StringView("description"),   QLatin1StringView("data_type"),
    QLatin1StringView("var_type"),    QLatin1StringView("length"),        QLatin1StringView("first_index"),
    QLatin1StringView("last_index"),  QLatin1StringView("location"),      QLatin1StringView("attrib"),
    QLatin1StringView("initial_value"), QLatin1StringView("direction"),   QLatin1StringView("fb_type"),
    QLatin1StringView("instance_index"), QLatin1StringView("guid"),
};

constexpr QLatin1StringView PouMemberFields[] = {QLatin1StringView("description"),
                                              QLatin1StringView("initial_value")};

// Reads the fields of the element the parser has entered and the `member`
// children of its first `members`, with their own members while `levels`
// allows.
void ReadWithMembers(TXmlStreamParser &parser, TXmlRecord &fields, TXmlRecord::TNames names,
                     std::vector<TMemberRecord> &members, int levels)
{
    const QLatin1StringView list(levels > 0 ? "members" : "");
    ReadFieldsAndList(parser, fields, names, list, [&] {
        if (!parser.IsNamed(QLatin1StringView("member")))
            return;
        TMemberRecord &member = members.emplace_back();
        ReadWithMembers(parser, member.Fields, PouMemberFields, member.Members, levels - 1);
    });
}

// Registered where the collections are read.
[[maybe_unused]] const bool Registered =
    RegisterRecordReader(QLatin1StringView("variables"), ReadVariablesRecord);

} // namespace

std::unique_ptr<TDocumentRecord> ReadVariablesRecord(TXmlStreamParser &parser)
{
    auto record = std::make_unique<TVariablesRecord>();
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        TVariableRecord &variable = record->Variables.emplace_back();
        ReadWithMembers(parser, variable.Fields, PouVariableFields, variable.Members, 2);
    }
    return record;
}
