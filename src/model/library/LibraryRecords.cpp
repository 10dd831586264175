/*
 * Turns the three kinds of library documents (groups, data types and interfaces) into plain
 * records in one forward pass of the parser. Each public reader starts on the root element and
 * descends child by child, using the parser's depth to stay within the element at hand. Groups and
 * interfaces go through CollectNamed with a callback that fills one record and passes unclaimed
 * children back to the search. Data types need TTypesReader instead, because a type also depends
 * on the elements standing before its list.
 */
#include "model/library/LibraryRecords.h"

#include "model/library/DocumentHelpers.h"
#include "model/xml/XmlStreamParser.h"

namespace {

using L = QLatin1StringView;

const L LibraryGroupFields[] = {L("name"), L("caption")};
// In the order of TTypeRecord::TField.
const L LibraryTypeFields[] = {L("name"), L("kind"), L("enabled"), L("identifier"), L("len")};
// Applied to each child of a `member`, not to the `member` itself.
const L LibraryMemberFields[] = {L("name"), L("dataType"), L("varLength")};
const L InterfaceFields[] = {L("name"),           L("group"),         L("help"),      L("description"),
                             L("acceptConstant"), L("constantBytes"), L("hasENOVar"), L("autoEnable"),
                             L("enableIn"),       L("enableOut"),     L("maximum"),   L("maximum_id"),
                             L("specialBuild")};
const L DefinitionFields[] = {L("name"),           L("attribute"), L("direction"),    L("help"),
                              L("multiple"),       L("min"),       L("initialIndex"), L("max"),
                              L("null"),           L("buildType"), L("paramType"),    L("dataTypeCopy"),
                              L("membersQtyCopy"), L("arrayMin"),  L("arrayMax"),     L("elementLengthCopy"),
                              L("systemObject")};
const L VariantFields[] = {L("opcode")};
const L VariantParameterFields[] = {L("dataType"),          L("buildType"),    L("defaultValue"),
                                    L("elementLengthCopy"), L("MaxArraySize"), L("varType")};

// The position found doubles as the TTypeRecord::TField value: `len` gives 4, which is Length.
// Another name gives -1, so the result must be tested before it indexes Fields.
qsizetype TypeFieldIndex(QStringView name)
{
    for (qsizetype i = 0; i < qsizetype(std::size(LibraryTypeFields)); ++i)
        if (name == LibraryTypeFields[i])
            return i;
    return -1;
}

// The types of a document, with what each needs of the elements around it:
// the `name` text standing two places before an element among its
// siblings, which names the type a list nests in.
class TTypesReader {
public:
    TTypesReader(TXmlStreamParser &parser, std::vector<TTypeRecord> &types) : FParser(parser), FTypes(types) {}

    // Reads the element the parser is on; `own` is that name text for it,
    // `container` the one for its parent.
    void Walk(const std::optional<QString> &own, const std::optional<QString> &container)
    {
        const bool isType = FParser.IsNamed(L("type"));
        // The slot is taken before the children are walked, so an enclosing type comes ahead of
        // the types nested in it. It is kept as an index because nested types grow FTypes, which
        // may move its elements and leave a reference dangling.
        const size_t at = FTypes.size();
        TTypeRecord type;
        if (isType) {
            FTypes.emplace_back();
            // Deeper than the lists of the root's children: nested.
            if (FParser.Depth() > 3)
                type.Parent = container;
        }
        // The name texts of the last two children, the last one first.
        std::optional<QString> before[2];
        const int depth = FParser.Depth();
        while (FParser.NextChild(depth)) {
            // Taken before the shift, so this is the text of the child two places back. With the
            // children `name` (Motor), `kind` and `list`, the list is walked with Motor as its own
            // text, and a nested type directly in it gets Motor as container and so as Parent.
            const std::optional<QString> childOwn = before[1];
            // Each child moves the window on by one, and one that is not a `name` leaves an empty
            // place.
            before[1] = std::move(before[0]);
            before[0].reset();
            const bool isName = FParser.IsNamed(L("name"));
            const qsizetype field = isType ? TypeFieldIndex(FParser.Name()) : -1;
            // In a type, `name` is both a field and a text for the window. A repeated field keeps
            // its first text, but a repeated name still enters the window.
            if (isName || field >= 0) {
                const QString text = FParser.Text();
                if (field >= 0 && !type.Fields[size_t(field)])
                    type.Fields[size_t(field)] = text;
                if (isName)
                    before[0] = text;
            } else if (isType && !type.HasMembers && FParser.IsNamed(L("members"))) {
                // Set even when the list turns out to be empty. A second `members` is walked like
                // any other element: types in it are found, but no member fields are taken from
                // it.
                type.HasMembers = true;
                ReadMemberFields(type.Members);
            } else
                Walk(childOwn, own);
        }
        if (isType)
            FTypes[at] = std::move(type);
    }

private:
    // Every child of every `member` below the element the parser is on.
    void ReadMemberFields(std::vector<TXmlRecord> &fields)
    {
        // Member boundaries are not kept: two members with three children each give six records in
        // the one list.
        const int depth = FParser.Depth();
        while (FParser.NextChild(depth)) {
            if (!FParser.IsNamed(L("member"))) {
                ReadMemberFields(fields);
                continue;
            }
            const int member = FParser.Depth();
            while (FParser.NextChild(member))
                fields.emplace_back().Read(FParser, LibraryMemberFields);
        }
    }

    TXmlStreamParser &FParser;
    std::vector<TTypeRecord> &FTypes;
};

// Every `parameter` below the element the parser is on, with those fields.
void ReadParameters(TXmlStreamParser &parser, TXmlRecord::TNames fields, std::vector<TXmlRecord> &parameters)
{
    // The search goes on below a child that is not a field, so a parameter nested in another is
    // gathered too.
    CollectNamed(parser, L("parameter"), parameters, [&](TXmlRecord &parameter, const auto &search) {
        parameter.Read(parser, fields, [&](QStringView) { search(); });
    });
}

void ReadVariants(TXmlStreamParser &parser, std::vector<TVariantRecord> &variants)
{
    // Looks at direct children alone, unlike the other searches: a `type` standing deeper is not
    // taken as a variant.
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        if (!parser.IsNamed(L("type")))
            continue;
        // The reference holds while the parameters are read, since they go into the variant's own
        // list and `variants` does not grow before the next round.
        TVariantRecord &variant = variants.emplace_back();
        variant.Fields.Read(parser, VariantFields,
                            [&](QStringView) { ReadParameters(parser, VariantParameterFields, variant.Parameters); });
    }
}

void ReadInterfaceParameters(TXmlStreamParser &parser, TInterfaceRecord &record)
{
    TFirstChild definition(L("definition"));
    TFirstChild types(L("types"));
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        const QStringView name = parser.Name();
        // `types` is tried when `definition` did not take the child, so the two may stand in
        // either order.
        if (!definition.Read(name, [&] { ReadParameters(parser, DefinitionFields, record.Definitions); }))
            types.Read(name, [&] { ReadVariants(parser, record.Variants); });
    }
    // Tells an empty `definition` from a missing one; Definitions is empty in both cases.
    record.HasDefinition = definition.Taken();
}

template <typename TSearch>
void ReadInterface(TXmlStreamParser &parser, TInterfaceRecord &record, const TSearch &search)
{
    TFirstChild clients(L("clients"));
    TFirstChild tags(L("specialBuildTags"));
    TFirstChild exclusive(L("exclusive_list"));
    TFirstChild parameters(L("parameters"));
    record.Fields.Read(parser, InterfaceFields, [&](QStringView name) {
        // The chain stops at the first reader that takes the child. What none of them takes goes
        // to the search, which looks for interfaces nested there.
        const bool read = clients.Read(name, [&] { record.Clients = ReadChildTexts(parser); }) ||
                          tags.Read(name, [&] { record.SpecialBuildTags = ReadChildTexts(parser); }) ||
                          exclusive.Read(name, [&] { record.ExclusiveList = ReadChildTexts(parser); }) ||
                          parameters.Read(name, [&] { ReadInterfaceParameters(parser, record); });
        if (!read)
            search();
    });
}

} // namespace

TGroupRecords ReadGroupRecords(TXmlStreamParser &parser)
{
    TGroupRecords records;
    CollectNamed(parser, L("group"), records.Groups, [&](TXmlRecord &group, const auto &search) {
        group.Read(parser, LibraryGroupFields, [&](QStringView) { search(); });
    });
    return records;
}

TTypeRecords ReadTypeRecords(TXmlStreamParser &parser)
{
    TTypeRecords records;
    // The root has no sibling before it and no parent, so both texts start out absent.
    TTypesReader(parser, records.Types).Walk(std::nullopt, std::nullopt);
    return records;
}

TInterfaceRecords ReadInterfaceRecords(TXmlStreamParser &parser)
{
    TInterfaceRecords records;
    CollectNamed(parser, L("interface"), records.Interfaces,
                 [&](TInterfaceRecord &record, const auto &search) { ReadInterface(parser, record, search); });
    return records;
}
