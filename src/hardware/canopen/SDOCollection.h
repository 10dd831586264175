#pragma once

#include "hardware/canopen/SDO.h"

#include <memory>
#include <vector>

// An ordered list of SDO writes.
class TSDOCollection {
public:
    int Count() const { return int(FList.size()); }
    TSDO *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    // Appends a new empty SDO.
    TSDO *Add();
    void Clear() { FList.clear(); }
    // Among the entries with that index and sub-index, the first one; for
    // sub-index 0 the last one (an EDS object with sub-entries lists itself
    // and then its "sub0" entry, both with sub-index 0).
    TSDO *Find(int index, int subIndex) const;

private:
    std::vector<std::unique_ptr<TSDO>> FList;
};
