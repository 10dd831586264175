#pragma once

#include <QStringList>

class TApp;
class TLadderBlock;
class TPOU;

// The operands an element names: a contact's or coil's one, a box's pins'.
QStringList ElementOperands(const TLadderBlock &element);

// What a deletion would leave unresolved in an application's rungs.

// The operands that name the global variable, in every POU that does not
// hide the name with a local of its own.
int CountGlobalVariableUses(const TApp &app, const QString &name);
// The boxes of the other POUs that call the POU.
int CountCallsOf(const TApp &app, const TPOU &pou);
