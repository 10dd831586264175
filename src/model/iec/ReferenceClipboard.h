#pragma once

#include <vector>

class TGenericClipboard;
class TIECReference;

// Puts variables on the clipboard under the key "references": one
// `reference` element per variable, in list order.
void CopyVariables(TGenericClipboard &clipboard, const std::vector<const TIECReference *> &references);
