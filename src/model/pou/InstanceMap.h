#pragma once

#include <QByteArray>

// Which instance indexes of a system function block are taken, one
// position per index from 1. Indexes beyond the map can be neither marked
// nor handed out, so nothing outside it ever looks free.
class TInstanceMap {
public:
    explicit TInstanceMap(int size) : FMap(size, ' ') {}

    int Size() const { return int(FMap.size()); }
    // Ignores indexes outside 1..Size().
    void Mark(int index);
    bool IsFree(int index) const;
    // The smallest free index from 1 up to the maximum (a negative maximum
    // means no limit); -1 when there is none.
    int FirstFree(int maximum) const;
    // FirstFree, marked as taken.
    int TakeFirstFree(int maximum);

private:
    QByteArray FMap;
};
