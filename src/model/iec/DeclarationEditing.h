#pragma once

#include "model/iec/IECAttribute.h"

#include <QString>
#include <QStringList>
#include <vector>

class TIECDataType;

// The rules that the variable grids (a POU's and the global variables')
// share when a declaration is typed into their cells.

// What a name editor keeps of typed text: a blank becomes "_", every
// character a name may never hold is dropped (digits and letters stay).
QString NameEditorKeys(const QString &typed);

// A name that ends with "_" or holds "__" is refused with the two-line
// message; false then.
bool CheckNameUnderscores(const QString &name);
// The same rule without a message: whether the name breaks it.
bool HasBadUnderscores(const QString &name);

// Whether a type of that name, ignoring case, is in the list.
bool ContainsTypeName(const std::vector<TIECDataType *> &types, const QString &name);

// The declaration parses, a loaded type bears its name (ignoring case) and
// a user-defined type is one of the application's own; the text is then
// put in upper case. False leaves the text as it was.
bool ValidateDeclarationText(QString &text, const std::vector<TIECDataType *> &applicationTypes);

// The items of an attribute editor and the one selected. Without RETAIN
// (a function's line, or one with an initial value) only NON RETAIN and,
// for a single elementary line, CONSTANT are offered; otherwise RETAIN
// and NON RETAIN, and CONSTANT for a single elementary line. An attribute
// that is not among the items is replaced by the default and stored back:
// NON RETAIN without RETAIN, else NON RETAIN for a declared BOOL, RETAIN
// for anything else.
struct TAttributeChoices {
    QStringList Items;
    int Selected = -1;
};
TAttributeChoices AttributeChoices(bool withoutRetain, bool composite, bool declaredBool, TIECAttribute &attribute);
