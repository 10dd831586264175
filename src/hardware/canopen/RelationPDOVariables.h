#pragma once

#include <QString>
#include <memory>
#include <vector>

class ICanRemoteIO;

// The name and description a user gave to the variable of a mapped object,
// kept while a node's variables are rebuilt.
class TRelationPDOVariable {
public:
    int Index = 0;
    int SubIndex = 0;
    // Such as %QB.
    QString Prefix;
    QString VarName;
    QString Description;
    QString IECName;
};

class TRelationPDOVariables {
public:
    int Count() const { return int(FList.size()); }
    TRelationPDOVariable *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    void Clear() { FList.clear(); }
    // Appends the relation of the controller's variable with that direct
    // address; nothing when the controller has none.
    void Add(int index, int subIndex, const ICanRemoteIO &io, const QString &iecName);
    // Of the relations with that object and prefix, the one with that IEC
    // name, else the first; nullptr when none.
    TRelationPDOVariable *Find(int index, int subIndex, const QString &prefix, const QString &iecName) const;

private:
    std::vector<std::unique_ptr<TRelationPDOVariable>> FList;
};
