#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TIECReference;
class TTag;

// A variable of a built POU instance as the online inspectors list it.
class TVarInstanceDesc {
public:
    QString Scope;
    QString Name;
    QString IECName;
    uint16_t Address = 0;
    TTag *Tag = nullptr;
    bool Forced = false;
    bool State = false;
    void *Data = nullptr; // the inspector's row
    TIECReference *Reference = nullptr;
};

// Variable-instance descriptors of the last build: the used BOOL addresses
// and the local variables of POU instances.
class TVarsInstanceDesc {
public:
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    TVarInstanceDesc *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    TVarInstanceDesc *Find(uint16_t address) const;
    TVarInstanceDesc *Add();
    // nullptr (and nothing added) for no reference, one without a type, an
    // array, a global variable, or an address already listed.
    TVarInstanceDesc *Add(TIECReference *reference);
    // The same with the reference at that address (where its data block
    // puts it).
    TVarInstanceDesc *Add(TIECReference *reference, uint32_t address);
    void Delete(TVarInstanceDesc *descriptor);

private:
    std::vector<std::unique_ptr<TVarInstanceDesc>> FList;
};
