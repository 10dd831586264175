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
// Puts the editor's cursor on the element, as the arrow keys would; false
// when it cannot get there.
bool SelectInPage(TFrmLadder &page, TPOULadder &program, const TLadderSimpleBlock *block);

} // namespace K7Test
