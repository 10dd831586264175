#pragma once

#include <QString>
#include <vector>

// The I/O variables saved with the project, as the global variables reader
// left them before the hardware document is read: the device variables
// recreated from the catalog take their names, descriptions, initial values
// and types from here. The global variables implement it.
struct TSavedIOVariable {
    QString IECName;
    QString Name;
    QString Description;
    QString InitialValue;
    QString DataType;
};

class ISavedIOSet {
public:
    virtual ~ISavedIOSet() = default;
    virtual int Count() const = 0;
    virtual TSavedIOVariable Item(int index) const = 0;
};

class ISavedIOArea {
public:
    virtual ~ISavedIOArea() = default;
    // The last set with that prefix, slot and rack (node 0); nullptr when none.
    virtual const ISavedIOSet *FindGlobalVariables(const QString &prefix, int slot, int rack) const = 0;
    // The last variable with exactly that IEC name; false when none.
    virtual bool FindVariable(const QString &iecName, TSavedIOVariable &variable) const = 0;
    // Frees every saved set, except the sets of `keepIds`: they belong to
    // devices the catalog does not know, and the controller's I/O area takes
    // them over unchanged, so that they are saved again as they were read.
    virtual void DestroyVariables(const std::vector<int> &keepIds) = 0;
};
