/*
 * Fills the root's fields and one record per list child in a single forward pass.
 */
#include "model/xml/ListDocument.h"

#include "model/xml/DocumentRecords.h"

bool TListDocument::Read(const QByteArray &xml, QLatin1StringView root, TXmlRecord::TNames fields,
                         QLatin1StringView list, TXmlRecord::TNames itemFields)
{
    TXmlStreamParser parser(xml);
    if (!parser.ReadRoot() || !parser.IsNamed(root))
        return false;
    ReadFieldsAndList(parser, FFields, fields, list, [&] { FItems.emplace_back().Read(parser, itemFields); });
    // On false, fields and items may already be partly filled.
    return parser.Finish();
}
