#pragma once

#include <QDomElement>
#include <vector>

class TGenericClipboard;
class TIECReference;

// Puts variables on the clipboard under the key "references": one
// `reference` element per variable, in list order.
void CopyVariables(TGenericClipboard &clipboard, const std::vector<const TIECReference *> &references);

// The clipboard's variables, one element each in order; none when it holds
// something else.
std::vector<QDomElement> ClipboardVariables(TGenericClipboard &clipboard);
