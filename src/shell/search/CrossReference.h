#pragma once

#include <QString>
#include <vector>

class TController;
class TLadderBlock;
class TPOULadder;
class TProject;
class TRung;

// The kind of filter of the cross reference; the "Filter Type" item index
// is the value.
enum TCrossRefFilterStyle { crfsNone, crfsName, crfsAddress, crfsDataType, crfsLadderBlock };

// A place in a ladder POU, by names and indexes: the list outlives edits,
// so it is looked up again before use, never followed as a pointer.
struct TLadderPlace {
    QString Controller;
    QString Pou;
    int Rung = -1;
    int Element = -1;

    bool IsSet() const { return Rung >= 0 && Element >= 0; }
    // The place of an element of a POU.
    static TLadderPlace Of(const TPOULadder &pou, const TRung *rung, const TLadderBlock *element);
};

struct TCrossRefFilter {
    TCrossRefFilterStyle filterStyle = crfsNone;
    QString filterValue; // upper-cased
    // The element whose variables are listed (crfsLadderBlock).
    TLadderPlace ladderBlock;
};

// One place using a global variable.
struct TCrossRefPlace {
    QString Name; // the operand as written there
    QString Component;
    QString Position1;
    QString Position2;
    QString Position3;
    TLadderPlace Ladder; // set for ladder places
};

// A global variable in use, with its places in the order they were met.
struct TCrossRefVariable {
    QString IECAddress;
    QString Name;
    QString DataType;
    std::vector<TCrossRefPlace> Places;
};

// Every global variable of the controller that the filter admits and that
// a ladder operand, a panel field, an access-path frame, a recipe or an
// event task uses, with those places; members count for their variable.
std::vector<TCrossRefVariable> CollectCrossReference(TController &controller, const TCrossRefFilter &filter);

// The ladder POU and element of a place of the open project; false when
// the controller, the POU, the rung or the element is gone, or when the
// element there no longer uses the operand (when one is given).
bool FindLadderPlace(const TProject &project, const TLadderPlace &place, TPOULadder *&pou, TRung *&rung,
                     TLadderBlock *&element, const QString &operand = QString());
