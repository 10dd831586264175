/*
 * Keeps the instance numbers a block has in use and answers questions about its parameters.
 * AddInstanceIndex creates the index list on first use unless one was assigned before.
 * GetFreeIndex only proposes a number; it stays free until AddInstanceIndex records it.
 */
#include "model/library/AvailableBlock.h"

#include "platform/Translate.h"

#include <algorithm>

TAvailableBlock::TAvailableBlock() : Params(std::make_unique<TInterfaceParameters>())
{
}

TAvailableBlock::~TAvailableBlock() = default;

int TAvailableBlock::GetFreeIndex()
{
    if (!FIndexList)
        return 1;
    // The scan below needs ascending order: 4, 1, 2 is sorted to 1, 2, 4 and gives 3. This
    // reorders the list itself, also for blocks sharing it.
    std::sort(FIndexList->begin(), FIndexList->end());
    int free = 1;
    for (int index : *FIndexList) {
        if (index == free)
            ++free;
        else if (index > free)
            break;
    }
    return free;
}

bool TAvailableBlock::AddInstanceIndex(int index)
{
    if (!FIndexList)
        FIndexList = std::make_shared<TInstanceIndexList>();
    // Refusing a duplicate keeps each number in the list once.
    if (HasInstanceIndex(index))
        return false;
    FIndexList->push_back(index);
    return true;
}

bool TAvailableBlock::HasInstanceIndex(int index) const
{
    return FIndexList && std::find(FIndexList->begin(), FIndexList->end(), index) != FIndexList->end();
}

void TAvailableBlock::ClearInstanceIndexList()
{
    if (FIndexList)
        FIndexList->clear();
}

TParameterDefinition *TAvailableBlock::GetMultipleParameterDefinition() const
{
    const int index = Params->GetFirstMultipleIndex();
    return index < 0 ? nullptr : Params->Definition(index);
}

int TAvailableBlock::GetParamTypeCount(TIECDirection direction) const
{
    int count = 0;
    for (int i = 0; i < Params->DefinitionCount(); ++i)
        count += Params->Definition(i)->FDirection == direction ? 1 : 0;
    return count;
}

void TAvailableBlock::Translate()
{
    // Translation starts from the source texts, since an already translated text could not be
    // looked up again.
    Description = _(FDescriptionSource);
    FHelp = _(FHelpSource);
    for (int i = 0; i < Params->DefinitionCount(); ++i) {
        TParameterDefinition *definition = Params->Definition(i);
        definition->FDescription = _(definition->FDescriptionSource);
    }
}
