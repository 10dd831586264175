#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// Where the system variables of a family lie in data memory, read from the
// family's documents in the program folder (lib/system/families/<family>):
// its system area with its groups laid out one after another, and the
// names of the variables in those groups.
class TSimSystemVariables {
public:
    // Empty when the documents are missing: no system variable is kept.
    void Load(const QString &familyFolder);
    // The data-memory address of a system variable, or -1.
    int AddressOf(const QString &name) const { return FAddresses.value(name, -1); }

private:
    QHash<QString, int> FAddresses;
};
