#pragma once

#include <QString>

// Direct addresses of CANopen node variables: the prefix ("%QB", "%IW"...),
// then the module's chassis, its slot counted from 1, the node's number in
// its port counted from 1 and the variable's number counted from 1, joined
// by points: %QW1.3.1.2.
QString RemoteIECName(const QString &prefix, int chassis, int slotNumber, int nodeNumber, int variableNumber);

// The leading "%" and letters of the upper-cased direct address ("%QB" of
// "%qb1.3.1.2").
QString RemoteIECPrefix(const QString &iecName);
