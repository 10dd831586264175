#pragma once

#include <QString>

class TGlobalDataBlock;
class TIECReference;

// The checks of items that name a global variable. Each shows its own
// message in a plain message box and answers false when the name fails;
// an empty name always passes. Names are looked up upper-cased.

// A variable of that name must exist and, when `typeName` is not empty,
// be of that data type.
bool ValidateVariableOfType(TGlobalDataBlock &globals, const QString &name, const QString &typeName);
// A variable of the user area whose group takes BOOL first.
bool ValidateBooleanUserFlag(TGlobalDataBlock &globals, const QString &name);
// A name or direct address of a global variable, which must resolve (an
// empty name does not): the variable, or nullptr after "Variable %s not
// found" with the name as typed.
TIECReference *ValidateVariableRef(TGlobalDataBlock &globals, const QString &name);
bool ValidateVariable(TGlobalDataBlock &globals, const QString &name);
