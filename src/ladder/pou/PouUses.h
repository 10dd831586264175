#pragma once

#include <QString>

class TApp;
class TPOU;

// What a deletion would leave unresolved in an application's rungs.

// The operands that name the global variable, in every POU that does not
// hide the name with a local of its own.
int CountGlobalVariableUses(const TApp &app, const QString &name);
// The boxes of the other POUs that call the POU.
int CountCallsOf(const TApp &app, const TPOU &pou);
