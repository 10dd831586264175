#pragma once

#include "model/iec/IECAttribute.h"

#include <QString>

class TIECDataType;
class TIECGlobalVariables;
struct TGlobalVariableProperties;
class TIECReference;
class TIECReferences;

namespace K7Test {

// Fills the global data-type collection with the elementary and generic
// types a system library declares, for the lifetime of the object, and
// empties it again at the end.
class TIECTypesScope {
public:
    TIECTypesScope();
    ~TIECTypesScope();
    TIECTypesScope(const TIECTypesScope &) = delete;
    TIECTypesScope &operator=(const TIECTypesScope &) = delete;

    TIECDataType *Type(const char *name) const;
    // A user structure of the application "App" with the given members,
    // each "TYPE name" or "STRING[n] name".
    TIECDataType *Structure(const char *name, const char *members) const;
};

// Adds a reference declared as the variable grids do: type, length, first
// index, then last index (which builds the members), then the attribute.
TIECReference *Declare(TIECReferences &references, const QString &name, const QString &declaration,
                       TIECAttribute attribute = atbNone);

// A global variable of the group declared from its type text, at the
// group's next offset, named and numbered as the grid numbers new rows.
TGlobalVariableProperties GlobalDeclaration(const TIECGlobalVariables &group, const QString &name,
                                            const QString &declaration);

} // namespace K7Test
