/*
 * Keeps an ordered list of references that the collection owns, and finds them by name, pattern or
 * data type. Adding and deleting mark the collection modified, while the structure counter tells
 * outside views that pointers they hold may be stale. SetVariablesAddresses walks the list to hand
 * out addresses from one starting point, and ModbusAddressOf measures from that same point, so it
 * has meaning only after the walk.
 */
#include "model/iec/IECReferences.h"

#include "model/iec/Align.h"
#include "model/iec/ArrayMember.h"
#include "model/iec/DataLayout.h"

#include <algorithm>

TIECReferences::~TIECReferences() = default;

std::unique_ptr<TIECReference> TIECReferences::CreateItem() const
{
    return std::make_unique<TIECReference>();
}

TIECReference *TIECReferences::Add()
{
    return Add(CreateItem());
}

// Takes ownership of a non-null reference. The returned pointer survives later additions, because
// growing the vector moves the owning pointers and not the references themselves.
TIECReference *TIECReferences::Add(std::unique_ptr<TIECReference> reference)
{
    reference->FValid = true;
    reference->FOwner = this;
    FItems.push_back(std::move(reference));
    ++FStructureChanges;
    SetModified();
    return FItems.back().get();
}

// The caller owns the result. Find returns -1 for it, since it never enters FItems.
std::unique_ptr<TIECReference> TIECReferences::CreateUnheld()
{
    std::unique_ptr<TIECReference> reference = CreateItem();
    reference->FValid = true;
    reference->FOwner = this;
    return reference;
}

// Builds the base kind directly and not through CreateItem, so members stay plain references even
// in a collection that overrides the kind.
TIECReference *TIECReferences::AddMember()
{
    auto member = std::make_unique<TIECReference>();
    member->FValid = true;
    member->FOwner = this;
    FItems.push_back(std::move(member));
    return FItems.back().get();
}

void TIECReferences::Move(int from, int to)
{
    if (from == to)
        return;
    // The item is taken out before it is put back, so "to" counts positions in the shortened list:
    // with A B C D, moving 0 to 2 gives B C A D.
    auto item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
    ++FStructureChanges;
}

// The index must be in range, as it isn't checked. The reference is destroyed here, so pointers to
// it end with this call.
void TIECReferences::DeleteReference(int index)
{
    FItems.erase(FItems.begin() + index);
    ++FStructureChanges;
    SetModified();
}

void TIECReferences::Clear()
{
    while (Count() > 0)
        DeleteReference(Count() - 1);
}

// Compares identity, not names, and gives -1 when the collection doesn't hold the reference.
int TIECReferences::Find(const TIECReference *reference) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == reference)
            return i;
    return -1;
}

// Accepts a plain name, a name with a member, or an array element with or without a member,
// ignoring letter case throughout. A negative index after the split means that no element was
// asked for.
TIECReference *TIECReferences::FindVariable(const QString &name) const
{
    QString base, member;
    int index = -1;
    SplitArrayMember(name, base, member, index);
    auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    auto findMember = [&](const TIECReference *owner) -> TIECReference * {
        for (int i = 0; i < owner->Members().Count(); ++i)
            if (same(owner->GetMember(i)->Name(), member))
                return owner->GetMember(i);
        return nullptr;
    };
    for (const auto &reference : FItems) {
        if (!same(reference->Name(), base))
            continue;
        if (index < 0) {
            if (member.isEmpty())
                return reference.get();
            if (TIECReference *found = findMember(reference.get()))
                return found;
            // A reference with the right name but without the member doesn't end the search; a
            // later one of the same name may have it.
            continue;
        }
        // Elements are matched by their full name and not by position, so base "Tab" with index 3
        // looks for "Tab[3]" whatever the array's first index is.
        const QString elementName = base + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
        for (int i = 0; i < reference->Members().Count(); ++i) {
            TIECReference *element = reference->GetMember(i);
            if (!same(element->Name(), elementName))
                continue;
            // The first matching element decides the result, even when it lacks the member and the
            // answer is null.
            return member.isEmpty() ? element : findMember(element);
        }
    }
    return nullptr;
}

// Appends to the list without emptying it first. The pointers still belong to the collection.
void TIECReferences::FilterVariables(const QString &filter, QList<TIECReference *> &list) const
{
    if (filter.isEmpty())
        return;
    QString text = filter;
    text = text.remove(QLatin1Char('*')).toLower();
    const bool all = filter == QLatin1String("*");
    const bool contains = filter.startsWith(QLatin1Char('*'));
    const bool startsWith = !contains && filter.endsWith(QLatin1Char('*'));
    for (const auto &reference : FItems) {
        const QString name = reference->Name().toLower();
        const bool match = all || (contains ? name.contains(text) : startsWith ? name.startsWith(text) : name == text);
        if (match)
            list.append(reference.get());
    }
}

int TIECReferences::DeleteVariablesOfType(const TIECDataType *type,
                                          const std::function<void(const TIECReference *)> &forget)
{
    // The callback runs in a pass of its own, while every reference is still alive. It must not
    // add or remove items, as the loop is iterating over them.
    if (forget)
        for (const auto &reference : FItems)
            if (reference->DataType() == type)
                forget(reference.get());
    const auto before = FItems.size();
    std::erase_if(FItems, [type](const auto &reference) { return reference->DataType() == type; });
    SetModified();
    return int(before - FItems.size());
}

bool TIECReferences::DeclaresType(const TIECDataType *type) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [type](const auto &reference) { return reference->DataType() == type; });
}

int TIECReferences::RefreshVariablesOfType(const TIECDataType *type)
{
    int count = 0;
    for (const auto &reference : FItems) {
        if (reference->DataType() != type)
            continue;
        ++count;
        // The members of an array are its elements, so the refresh goes one level down and leaves
        // the elements in place. The count returned is of variables, not elements.
        if (reference->VarType() == ivtArray)
            for (int i = 0; i < reference->Members().Count(); ++i)
                reference->GetMember(i)->RefreshMembers();
        else
            reference->RefreshMembers();
    }
    return count;
}

void TIECReferences::SetVariablesAddresses(uint32_t initialAddress)
{
    InitialAddress = initialAddress;
    // With a start of 100, a reference placed at 104 gets IO address 104 and block offset 4. The
    // walk's return value becomes the block size.
    FDataBlockSize = WalkReferences(*this, initialAddress, [initialAddress](TIECReference &reference, uint32_t at) {
        reference.SetIOAddress(at);
        reference.SetDataBlockOffset(at - initialAddress);
    });
}

int TIECReferences::ModbusAddressOf(const TIECReference &reference) const
{
    return int(reference.IOAddress() - InitialAddress);
}
