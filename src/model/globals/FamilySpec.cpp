#include "model/globals/FamilySpec.h"

#include "model/library/DocumentHelpers.h"
#include "model/library/LibraryReader.h"
#include "model/xml/XmlStreamParser.h"

namespace {

using L = QLatin1StringView;

const L AreaFields[] = {L("type"), L("address"), L("max_length")};
const L SetFields[] = {L("name"),       L("prefix"),           L("length"),        L("dataTypeLength"), L("is_free"),
                       L("max_length"), L("retentive_length"), L("modbusAddress"), L("max_modbusAdd")};
const L RecipeLimits[] = {L("maxFrames"), L("maxRecipes")};
// An area that is also the root's first `recipes` (a root `memoryAreas`
// takes every child as an area).
const L AreaAndRecipeFields[] = {L("type"), L("address"), L("max_length"), L("maxFrames"), L("maxRecipes")};

TSetSpec ReadSet(TXmlStreamParser &parser)
{
    TSetSpec set;
    TFirstChild types(L("dataTypes"));
    set.Fields.Read(parser, SetFields, [&](QStringView name) {
        types.Read(name, [&] { ForEachChild(parser, [&] { set.DataTypes.push_back(parser.Text()); }); });
    });
    return set;
}

TAreaSpec ReadArea(TXmlStreamParser &parser, TXmlRecord::TNames fields)
{
    TAreaSpec area;
    TFirstChild sets(L("sets"));
    area.Fields.Read(parser, fields, [&](QStringView name) {
        sets.Read(name, [&] { ForEachChild(parser, [&] { area.Sets.push_back(ReadSet(parser)); }); });
    });
    return area;
}

// Every child of a root `memoryAreas` is an area; its first `recipes`
// child gives the recipe limits too.
void ReadRootAreas(TXmlStreamParser &parser, TFamilySpec &spec)
{
    ForEachChild(parser, [&] {
        const bool recipes = !spec.HasRecipes && parser.IsNamed(L("recipes"));
        spec.Areas.push_back(ReadArea(parser, recipes ? TXmlRecord::TNames(AreaAndRecipeFields) : AreaFields));
        if (recipes) {
            spec.HasRecipes = true;
            spec.Recipes = spec.Areas.back().Fields;
        }
    });
}

// Under another root: the root's children in order until both are found;
// the areas are looked for inside each child, the first `recipes` too.
void ReadUnderRoot(TXmlStreamParser &parser, TFamilySpec &spec)
{
    bool laidOut = false;
    const auto readAreas = [&] {
        laidOut = true;
        ForEachChild(parser, [&] { spec.Areas.push_back(ReadArea(parser, AreaFields)); });
    };
    const auto findAreas = [&] {
        if (laidOut)
            return;
        if (parser.IsNamed(L("memoryAreas")))
            readAreas();
        else
            ReadFirstDescendant(parser, L("memoryAreas"), readAreas);
    };
    const int depth = parser.Depth();
    while ((!laidOut || !spec.HasRecipes) && parser.NextChild(depth))
        if (!spec.HasRecipes && parser.IsNamed(L("recipes"))) {
            spec.HasRecipes = true;
            spec.Recipes.Read(parser, RecipeLimits, [&](QStringView) { findAreas(); });
        } else {
            findAreas();
        }
}

TFamilySpec ReadFamilySpecDocument(TXmlStreamParser &parser)
{
    TFamilySpec spec;
    if (parser.IsNamed(L("memoryAreas")))
        ReadRootAreas(parser, spec);
    else
        ReadUnderRoot(parser, spec);
    return spec;
}

} // namespace

std::shared_ptr<const TFamilySpec> ReadFamilySpec(const QString &path)
{
    return TLibraryReader::ReadDocument(path, ReadFamilySpecDocument);
}
