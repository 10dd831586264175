#pragma once

#include <QString>

class TController;
class TDevicesSim;
class TFrmLadder;
class TLadderSimpleBlock;
class TPOULadder;
class TSimPoint;

// What the I/O simulator's tests share.
namespace K7Test {

// The point of the I/O variable with that IEC name, or nullptr.
TSimPoint *FindSimPoint(const TDevicesSim &devices, const QString &iecName);

// Appends a rung to the controller's first program in which the input's
// contact drives the output's coil; false when it has no program.
bool AddFollowRung(TController &controller, const QString &input, const QString &output);
// The controller's first program, or nullptr.
TPOULadder *FirstProgram(TController &controller);
// The contact of the program's rungs on that variable, or nullptr.
TLadderSimpleBlock *ContactOn(TPOULadder &program, const QString &variable);
// Brings the element's rung into view with the cursor on the element, as a
// search result's Go To does; false when it cannot get there.
bool SelectInPage(TFrmLadder &page, TPOULadder &program, TLadderSimpleBlock *block);

} // namespace K7Test
