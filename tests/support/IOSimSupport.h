#pragma once

#include <QString>

class TController;
class TDevicesSim;
class TSimPoint;

// What the I/O simulator's tests share.
namespace K7Test {

// The point of the I/O variable with that IEC name, or nullptr.
TSimPoint *FindSimPoint(const TDevicesSim &devices, const QString &iecName);

// Appends a rung to the controller's first program in which the input's
// contact drives the output's coil; false when it has no program.
bool AddFollowRung(TController &controller, const QString &input, const QString &output);

} // namespace K7Test
