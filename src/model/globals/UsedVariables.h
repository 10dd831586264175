#pragma once

#include <vector>

class TIECGlobalVariable;
class TIECReference;

// Whether n consecutive variables starting at the global variable fit in
// its group's memory; true when there is no variable (or no group).
bool FitsInGroup(const TIECGlobalVariable *variable, int n);
// Adds the variable unless present, then its direct parent unless present.
void AddUsedVariable(std::vector<TIECReference *> &list, TIECReference *variable);
// Whether the reference's topmost parent is a global variable; false for
// none.
bool IsGlobalReference(const TIECReference *reference);
