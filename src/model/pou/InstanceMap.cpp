/*
 * Keeps taken instance indexes as '*' in a byte array, index n at position n - 1, and hands out
 * the smallest one still free.
 */
#include "model/pou/InstanceMap.h"

#include "model/library/AvailableBlock.h"

#include <algorithm>

void TInstanceMap::Mark(int index)
{
    if (index >= 1 && index <= Size())
        FMap[index - 1] = '*';
}

bool TInstanceMap::IsFree(int index) const
{
    return index >= 1 && index <= Size() && FMap.at(index - 1) != '*';
}

int TInstanceMap::FirstFree(int maximum) const
{
    const int last = IsUnlimited(maximum) ? Size() : std::min(maximum, Size());
    for (int index = 1; index <= last; ++index)
        if (IsFree(index))
            return index;
    return -1;
}

int TInstanceMap::TakeFirstFree(int maximum)
{
    const int index = FirstFree(maximum);
    // A full map gives -1 here, which Mark ignores, so the map stays as it was.
    Mark(index);
    return index;
}
