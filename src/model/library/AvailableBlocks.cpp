/*
 * Keeps the list of blocks a project can use and answers lookups over it by pointer, by name, or
 * by name with scope and location. Add turns a declaration into a block the list owns and, for
 * function blocks, ties it to an instance index list that blocks of the same maximum id have in
 * common. The lookups scan in insertion order, so the earliest match wins. Returned pointers stay
 * valid while the list grows and end with Delete or Clear.
 */
#include "model/library/AvailableBlocks.h"

#include "platform/Translate.h"

TAvailableBlock *TAvailableBlocks::Add(const TBlockDeclaration &d)
{
    auto block = std::make_unique<TAvailableBlock>();
    block->Name = d.Name;
    block->Kind = d.Kind;
    block->Scope = d.Scope;
    // Application blocks get this fixed location, whatever location the declaration names.
    block->LocationName = d.Scope == scApplication ? QStringLiteral("APPLICATION") : d.LocationName;
    block->Group = d.Group;
    // The untranslated text is kept beside its translation.
    block->FHelpSource = d.Help;
    block->FHelp = _(d.Help);
    block->FDescriptionSource = d.Description;
    block->Description = _(d.Description);
    block->FAcceptConstant = d.AcceptConstant;
    block->FConstantBytes = d.ConstantBytes;
    block->FHasENOVariable = d.HasENOVariable;
    block->FAutoEnable = d.AutoEnable;
    block->FEnableIn = d.EnableIn;
    block->FEnableOut = d.EnableOut;
    block->Owner = d.Owner;
    block->FMaximum = d.Maximum;
    block->FMaximumId = d.MaximumId;
    if (d.Kind == bkFunctionBlock) {
        // The new block is not in FItems yet, so the search cannot find the block itself. The
        // first function block of an id makes the list and owns it; later ones point to the same
        // list and are marked as not owning it.
        block->FIndexList = SharedIndexList(d.MaximumId);
        block->FListIsInOtherBlock = block->FIndexList != nullptr;
        if (!block->FIndexList)
            block->FIndexList = std::make_shared<TInstanceIndexList>();
        // For example, id 7 with the counter at 5 raises it to 8; id 3 would then leave it alone.
        // An id of -1 never raises it, as the counter starts at 0.
        if (d.Owner == loSystem && d.MaximumId >= FBPrototypesCounter)
            FBPrototypesCounter = d.MaximumId + 1;
    }
    FItems.push_back(std::move(block));
    return FItems.back().get();
}

// Function blocks without a maximum id share too (their id is -1): all of
// them count their instances in one list.
std::shared_ptr<TInstanceIndexList> TAvailableBlocks::SharedIndexList(int maximumId) const
{
    for (const auto &other : FItems)
        if (other->Kind == bkFunctionBlock && other->FMaximumId == maximumId && !other->FListIsInOtherBlock &&
            other->FIndexList)
            return other->FIndexList;
    return nullptr;
}

int TAvailableBlocks::Find(const TAvailableBlock *block) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == block)
            return int(i);
    return -1;
}

TAvailableBlock *TAvailableBlocks::Find(const QString &name) const
{
    for (const auto &block : FItems)
        if (block->Name.compare(name, Qt::CaseInsensitive) == 0)
            return block.get();
    return nullptr;
}

TAvailableBlock *TAvailableBlocks::Find(const QString &name, TScope scope, const QString &locationName) const
{
    for (const auto &block : FItems)
        if (block->Scope == scope && block->Name.compare(name, Qt::CaseInsensitive) == 0 &&
            (locationName.isEmpty() || block->LocationName.compare(locationName, Qt::CaseInsensitive) == 0))
            return block.get();
    return nullptr;
}

void TAvailableBlocks::GetBlocksNameOfMaximumId(int maximumId, QString &text) const
{
    for (const auto &block : FItems) {
        if (block->FMaximumId != maximumId)
            continue;
        // The separator also follows text the caller passed in, so the names can be appended to an
        // existing string.
        if (!text.isEmpty())
            text += QLatin1Char('/');
        text += block->Name;
    }
}

void TAvailableBlocks::Translate()
{
    for (const auto &block : FItems)
        block->Translate();
}

void TAvailableBlocks::ResetIndexes()
{
    for (const auto &block : FItems)
        block->ClearInstanceIndexList();
}

void TAvailableBlocks::Delete(int index)
{
    // The index must be valid. Blocks behind it move down by one, so indexes held elsewhere shift.
    FItems.erase(FItems.begin() + index);
}

// Last to first, so the blocks sharing a list go before its owner.
void TAvailableBlocks::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
    FBPrototypesCounter = 0;
}
