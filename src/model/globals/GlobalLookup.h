#pragma once

#include <QHash>
#include <QString>

class TGlobalDataBlock;
class TIECReference;

// Resolves operand texts against one controller's global data block, each
// distinct text (letter case aside) once: a walk over a whole application
// meets the same operands thousands of times, and the block looks its
// variables up one by one.
class TGlobalLookup {
public:
    explicit TGlobalLookup(TGlobalDataBlock *globals) : FGlobals(globals) {}

    // The global variable or member the text names, or nullptr.
    TIECReference *Find(const QString &operand);
    TGlobalDataBlock *Globals() const { return FGlobals; }

private:
    TGlobalDataBlock *FGlobals;
    QHash<QString, TIECReference *> FFound;
};
