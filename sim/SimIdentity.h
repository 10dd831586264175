#pragma once

#include "SimController.h"

// The identity of the simulator that lies in `simulator/<family>/` of a
// program folder: the family's CPU code from the catalog, its newest
// firmware release and a firmware date no older than its firmware files.
// Outside such a folder: CPU code "00" and no firmware text.
TSimIdentity IdentityOfFolder(const QString &simulatorFolder);
