#pragma once

#include <QStringList>

class TApp;
class TLadderBlock;
class TPOU;

// The operands an element names: a contact's or coil's one, a box's pins'.
QStringList ElementOperands(const TLadderBlock &element);

// What a deletion would leave unresolved in an application's rungs.

// The boxes of the other POUs that call the POU.
int CountCallsOf(const TApp &app, const TPOU &pou);
