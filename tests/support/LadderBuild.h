#pragma once

#include "ladder/elements/LadderBlocks.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"

#include <QByteArray>
#include <QString>

class TRung;
class TSaveState;

// Builds ladder graphs in code; the links are set with the rung's own
// setters (LinkSeries, LinkBranchStart, LinkBranchJoin).
namespace K7Test {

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

// The rung's `rung` element as the code document and the clipboard write
// it, renumbered first, alone in a text.
QByteArray RungText(TRung &rung);
// Reads a text whose root is a `rung` element into the empty rung, as a
// paste reads one; false when the text is no whole document.
bool ReadRungText(const QByteArray &text, TRung &rung, TSaveState &context);

// Every relation of the list holds on both sides: a broken pair (or a link
// to an element outside the list, or to itself) is described, else empty.
QString CheckLinks(const TLadderBlocks &blocks);

} // namespace K7Test
