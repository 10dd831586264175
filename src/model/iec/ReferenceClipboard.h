#pragma once

#include "model/xml/XmlRecord.h"

#include <vector>

class TGenericClipboard;
class TIECReference;

// Puts variables on the clipboard under the key "references": one
// `reference` element per variable, in list order.
void CopyVariables(TGenericClipboard &clipboard, const std::vector<const TIECReference *> &references);

// Reads the payload from inside its data element: every child is one
// variable, whatever its name, in order, with the fields a paste uses.
std::vector<TXmlRecord> ReadClipboardVariables(TXmlStreamParser &parser);
// The clipboard's variables in order; none when it holds something else.
std::vector<TXmlRecord> ClipboardVariables(TGenericClipboard &clipboard);
