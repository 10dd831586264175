#pragma once

#include "ladder/elements/LadderBlocks.h"
#include "ladder/elements/LadderSimpleBlocks.h"

#include <QString>

// Builds ladder graphs in code: each helper sets both sides of one relation.
namespace K7Test {

// b follows a on the same wire.
void Series(TLadderBlock *a, TLadderBlock *b);
// A branch starting at p's left point has c as its first element.
void BranchStart(TLadderBlock *p, TLadderBlock *c);
// The branch ending in x joins at t's right point.
void BranchJoin(TLadderBlock *t, TLadderBlock *x);

TLadderContact *AddContact(TLadderBlocks &blocks, const QString &variable, TIECContactStyle style = csOpenContact);
TLadderCoil *AddCoil(TLadderBlocks &blocks, const QString &variable, TIECCoilStyle style = csCoil);

// The shipped system libraries of the K7M family, loaded for the object's
// lifetime.
struct TLoadedLibraries {
    TLoadedLibraries();
    ~TLoadedLibraries();
    TLoadedLibraries(const TLoadedLibraries &) = delete;
    TLoadedLibraries &operator=(const TLoadedLibraries &) = delete;
};

// Every relation of the list holds on both sides: a broken pair (or a link
// to an element outside the list, or to itself) is described, else empty.
QString CheckLinks(const TLadderBlocks &blocks);

} // namespace K7Test
