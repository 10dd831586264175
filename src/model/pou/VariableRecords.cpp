#include "model/pou/VariableRecords.h"

namespace {

// Every field an item of any collection reads.
constexpr QLatin1StringView VariableFields[] = {
    QLatin1StringView("name"),        QLatin1StringView("description"),   QLatin1StringView("data_type"),
    QLatin1StringView("var_type"),    QLatin1StringView("length"),        QLatin1StringView("first_index"),
    QLatin1StringView("last_index"),  QLatin1StringView("location"),      QLatin1StringView("attrib"),
    QLatin1StringView("initial_value"), QLatin1StringView("direction"),   QLatin1StringView("fb_type"),
    QLatin1StringView("instance_index"), QLatin1StringView("guid"),
};

constexpr QLatin1StringView MemberFields[] = {QLatin1StringView("description"),
                                              QLatin1StringView("initial_value")};

// Reads the `member` children of the `members` element the parser has
// entered; their own first `members` too while `levels` allows.
void ReadMembers(TXmlStreamParser &parser, std::vector<TMemberRecord> &members, int levels)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        if (!parser.IsNamed(QLatin1StringView("member")))
            continue;
        TMemberRecord &member = members.emplace_back();
        bool nestedRead = false;
        member.Fields.Read(parser, MemberFields, [&](QStringView name) {
            if (levels <= 1 || nestedRead || name != u"members")
                return;
            nestedRead = true;
            ReadMembers(parser, member.Members, levels - 1);
        });
    }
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
        bool membersRead = false;
        variable.Fields.Read(parser, VariableFields, [&](QStringView name) {
            if (membersRead || name != u"members")
                return;
            membersRead = true;
            ReadMembers(parser, variable.Members, 2);
        });
    }
    return record;
}
