#pragma once

#include <QString>

// Splits a library-qualified block name at its first ".": location and
// name; without "." the location is empty and the whole text is the name.
void SplitQualifiedBlockName(const QString &text, QString &location, QString &name);

// Splits location.type.instance at the first two "."; with one "." the
// location is empty, the type before it and the instance after it; without
// "." all three are empty.
void SplitQualifiedInstanceName(const QString &text, QString &location, QString &type, QString &instance);
