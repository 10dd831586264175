/*
 * Owns the data types in the order they were added and finds them by name, by visibility or by
 * member. Names need not be unique, and a search returns the first match, so the order of adding
 * decides. The pointers handed out stay valid while other types come and go, until their own type
 * is deleted or the collection cleared.
 */
#include "model/iec/IECDataTypes.h"

#include <algorithm>

TIECDataTypes &IECDataTypes()
{
    static TIECDataTypes types;
    return types;
}

TIECDataType *TIECDataTypes::Add(const QString &name, TDataTypeKind kind, const QString &locationName, TScope scope,
                                 TIECDataType *parent, const QString &identifier, int size)
{
    auto type = std::make_unique<TIECDataType>();
    type->Name = name;
    type->Kind = kind;
    type->LocationName = locationName;
    type->Scope = scope;
    type->ParentData = parent;
    type->Identifier = identifier;
    type->Size = size;
    type->Modified = true;
    FItems.push_back(std::move(type));
    return FItems.back().get();
}

int TIECDataTypes::IndexOf(const TIECDataType *type) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == type)
            return i;
    return -1;
}

// The index must be in range. Members of other structures may still point at the type;
// MembersOfType finds them, and that has to happen before the deletion.
void TIECDataTypes::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

TIECDataType *TIECDataTypes::Find(const QString &name) const
{
    for (const auto &type : FItems)
        if (type->Name == name)
            return type.get();
    return nullptr;
}

TIECDataType *TIECDataTypes::Find(const QString &name, const QString &applicationName,
                                  const TLibraryVisible &libraryLoaded) const
{
    // A name match that is not visible does not end the search, since a later type of the same
    // name may be. Without a callback no library type is visible.
    for (const auto &type : FItems) {
        if (type->Name != name)
            continue;
        if (type->Scope == scApplication && type->LocationName == applicationName)
            return type.get();
        if (type->Scope == scLibrary && libraryLoaded && libraryLoaded(type->LocationName))
            return type.get();
    }
    return nullptr;
}

void TIECDataTypes::GetAll(QStringList &names) const
{
    names.clear();
    for (const auto &type : FItems)
        if (type->Kind != dtkGeneric)
            names.append(type->Name);
}

// Walks up from the child's parent, so a type is not its own parent. With INT below ANY_NUM below
// ANY, both of these are parents of INT. A null parent or child gives false.
bool TIECDataTypes::IsParent(const TIECDataType *parent, const TIECDataType *child)
{
    // A chain read from damaged libraries could loop; it cannot be longer
    // than the collection, so the walk stops after that many steps.
    int steps = 0;
    for (const TIECDataType *type = child ? child->ParentData : nullptr; type && steps < 100000;
         type = type->ParentData, ++steps)
        if (type == parent)
            return true;
    return false;
}

TIECDataType *TIECDataTypes::GetDataTypeParent(const TIECDataTypeMember *member) const
{
    for (const auto &type : FItems)
        if (type->OwnsMember(member))
            return type.get();
    return nullptr;
}

// A null type collects the members whose type was not resolved.
std::vector<TIECDataTypeMember *> TIECDataTypes::MembersOfType(const TIECDataType *type) const
{
    std::vector<TIECDataTypeMember *> members;
    for (const auto &structure : FItems)
        for (int m = 0; m < structure->MemberCount(); ++m)
            if (structure->Member(m)->DataType == type)
                members.push_back(structure->Member(m));
    return members;
}

QString TIECDataTypes::GetDefinitionString(const TIECDataType *type, int length)
{
    if (!type)
        return QString();
    if (type->ElementaryDataType() == edtString)
        return type->Name + QLatin1Char('[') + QString::number(length) + QLatin1Char(']');
    return type->Name;
}

// Tests against every type in the collection, not just those of one application.
QString TIECDataTypes::NextFreeName() const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("STRUCT_%1").arg(n);
        if (!Find(name))
            return name;
    }
}
