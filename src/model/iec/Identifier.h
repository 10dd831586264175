#pragma once

#include <QString>
#include <functional>

// True when the name may be used for a controller, POU, task, variable,
// structure or member, simulator script or CANopen remote device.
bool IsValidIdentifier(const QString &name);

// A character no such name may hold.
bool IsRefusedIdentifierChar(QChar c);

// The library model answers whether a block of that name exists (in any
// letter case); until libraries are loaded no name is taken.
using TBlockNameLookup = std::function<bool(const QString &name)>;
void SetBlockNameLookup(TBlockNameLookup lookup);
