#pragma once

#include <QString>
#include <functional>

class TIECGlobalVariable;

// The parts of a dotted direct address such as %I0.2 or %IW1.3.5.
struct TIECAddressParts {
    QString Prefix;
    int Rack = 1;
    int Slot = -1;
    int Third = 0; // not 0 for remote I/O
    int Index = -1;
};

// Splits a direct address. With one dot the number before it is the slot,
// counted from 1 unless slotFromZero is set (controllers of build
// configuration "1" count from 0); with two dots rack.slot.index, with three
// rack.slot.third.index, slots counted from 1. A part that is not a number
// reads as -1.
TIECAddressParts ParseIECAddress(const QString &address, bool slotFromZero);

// The IEC name of the variable after this one (%MW12 gives %MW13, %I0.2
// gives %I0.3), or the empty text when there is none. For an I/O name with
// its global variable given, the next variable of the variable's group.
QString NextIECName(const QString &iecName, const TIECGlobalVariable *variable = nullptr);

// The global variables answer the IEC name of the next variable of a
// variable's group (empty for the last one).
using TNextInGroupLookup = std::function<QString(const TIECGlobalVariable *variable)>;
void SetNextInGroupLookup(TNextInGroupLookup lookup);
