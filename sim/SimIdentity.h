#pragma once

#include "SimController.h"

class TSimFamily;

// The identity of the simulator of a family: the family's CPU code from the
// catalog, its newest firmware release and a firmware date no older than its
// firmware files. Without a family: CPU code "00" and no firmware text.
TSimIdentity IdentityOfFamily(const TSimFamily &family);
