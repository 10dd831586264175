/*
 * Reads one `block` of the code document into a TBlockRecord, so that element classes can
 * afterwards pick values by name in whatever order suits them. One table names the fields of the
 * block itself, the other those of each connector. A value that an element class looks up must
 * have its name in the matching table.
 */
#include "ladder/elements/BlockRecord.h"

#include "model/xml/DocumentRecords.h"

#include <iterator>

namespace {

// Every field a block of any style reads.
constexpr QLatin1StringView BlockFields[] = {
    QLatin1StringView("id"),           QLatin1StringView("selected"),      QLatin1StringView("height"),
    QLatin1StringView("width"),        QLatin1StringView("style"),         QLatin1StringView("left_from"),
    QLatin1StringView("left_to"),      QLatin1StringView("right_from"),    QLatin1StringView("right_to"),
    QLatin1StringView("contact_style"), QLatin1StringView("coil_style"),   QLatin1StringView("variable"),
    QLatin1StringView("label"),        QLatin1StringView("pou_name"),      QLatin1StringView("block_name"),
    QLatin1StringView("scope"),        QLatin1StringView("location"),      QLatin1StringView("instance_name"),
    QLatin1StringView("guid"),         QLatin1StringView("instance_index"), QLatin1StringView("auto_enable"),
    QLatin1StringView("enable_in"),    QLatin1StringView("enable_out"),    QLatin1StringView("owner"),
};

// The most read ahead of all records: their fields stay inside them.
static_assert(std::size(BlockFields) <= TXmlRecord::kInlineFields);

// The readers of a box's connectors ask for these same names, with the same spelling.
constexpr QLatin1StringView ConnectorFields[] = {
    QLatin1StringView("param_name"), QLatin1StringView("param_direction"), QLatin1StringView("var_name"),
    QLatin1StringView("multiple"),   QLatin1StringView("null"),            QLatin1StringView("systemObject"),
};

} // namespace

void ReadBlockRecord(TXmlStreamParser &parser, TBlockRecord &block)
{
    // Each connector is filled in place at the end of the list, which keeps document order.
    // Connectors already in `block` stay, so the caller passes a fresh record.
    ReadFieldsAndList(parser, block.Fields, BlockFields, QLatin1StringView("connectors"),
                      [&] { block.Connectors.emplace_back().Read(parser, ConnectorFields); });
}
