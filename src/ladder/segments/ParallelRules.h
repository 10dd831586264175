#pragma once

#include "ladder/elements/LadderBlockStyle.h"

class TLadderBlock;

// Only open and closed contacts (and the node ending an open branch) may
// stand inside a parallel branch.
bool BlockAllowedInParallel(const TLadderBlock *block);
// The same for an element about to be inserted; a contact is judged by the
// contact style being inserted.
bool StyleAllowedInParallel(TLadderBlockStyle style, TIECContactStyle pendingContactStyle = csOpenContact);
