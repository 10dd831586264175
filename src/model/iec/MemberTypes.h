#pragma once

#include <QStringList>

#include <functional>
#include <vector>

class TIECDataType;

// A structure may have members of other user structures. Whoever writes
// such types out one by one, and whoever reads them back, must take each
// type after the types it is made of: a member's type is looked up by name
// when the member is read.

// Appends the user types the type is made of (its members' types, theirs,
// and so on) and then the type itself, each once and each after the types
// it is made of. Types that are not user structures are not listed.
void AddWithMemberTypes(std::vector<TIECDataType *> &types, TIECDataType *type);

// The types were read in some order, so a member whose type came later
// found none: `read` reads each such type again, now that all are there,
// and then every type is laid out again after the types it is made of.
void ResolveMemberTypes(const std::vector<TIECDataType *> &types, const std::function<void(TIECDataType &)> &read);

// One line for each member of the types whose type the file named but no
// type of the project has: "Data type LINE, member FROM has an unknown
// data type POINT".
QStringList UnknownMemberTypes(const std::vector<TIECDataType *> &types);
