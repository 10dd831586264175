/*
 * Puts user structures in an order where each follows the structures it is made of, and uses that
 * order to finish types whose members were read too early. AddMadeOf walks depth-first through the
 * member types; ResolveMemberTypes rereads incomplete types and then refreshes sizes in that
 * order. UnknownMemberTypes reports the members that still have no type.
 */
#include "model/iec/MemberTypes.h"

#include "model/iec/IECDataType.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

bool Listed(const std::vector<TIECDataType *> &types, const TIECDataType *type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// `open` holds the types being listed: a structure that (in a damaged
// file) is made of itself ends the walk instead of recursing for ever.
void AddMadeOf(std::vector<TIECDataType *> &types, TIECDataType *type, std::vector<TIECDataType *> &open)
{
    // A type in `types` is already placed; one in `open` is still being walked by an enclosing
    // call, which is how a cycle is noticed.
    if (!type || type->Kind != dtkUserDefined || Listed(types, type) || Listed(open, type))
        return;
    open.push_back(type);
    for (int i = 0; i < type->MemberCount(); ++i)
        AddMadeOf(types, type->Member(i)->DataType, open);
    open.pop_back();
    // Appending after the walk gives the order: a LINE with POINT members yields POINT, LINE.
    types.push_back(type);
}

bool HasUntypedMember(const TIECDataType &type)
{
    for (int i = 0; i < type.MemberCount(); ++i)
        if (!type.Member(i)->DataType)
            return true;
    return false;
}

} // namespace

void AddWithMemberTypes(std::vector<TIECDataType *> &types, TIECDataType *type)
{
    std::vector<TIECDataType *> open;
    AddMadeOf(types, type, open);
}

void ResolveMemberTypes(const std::vector<TIECDataType *> &types, const std::function<void(TIECDataType &)> &read)
{
    bool again = false;
    for (TIECDataType *type : types)
        if (type && HasUntypedMember(*type)) {
            read(*type);
            again = true;
        }
    if (!again)
        return;
    std::vector<TIECDataType *> ordered;
    // One list serves all calls, so a type shared by several structures is refreshed once.
    for (TIECDataType *type : types)
        AddWithMemberTypes(ordered, type);
    for (TIECDataType *type : ordered)
        type->RefreshSize();
}

QStringList UnknownMemberTypes(const std::vector<TIECDataType *> &types)
{
    QStringList lines;
    for (const TIECDataType *type : types)
        for (int i = 0; type && i < type->MemberCount(); ++i)
            if (const TIECDataTypeMember &member = *type->Member(i);
                !member.DataType && !member.UnknownTypeName.isEmpty())
                lines << Format(_("Data type %s, member %s has an unknown data type %s"),
                                {type->Name, member.Name, member.UnknownTypeName});
    return lines;
}
