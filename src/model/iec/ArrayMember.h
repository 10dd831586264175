#pragma once

#include <QString>

// Splits a variable reference text into name, member and index (-1 when
// there is none): motor[2].speed gives motor, speed and 2; s.a[2] gives s
// and a[2]; a[x] gives a with index -1.
void SplitArrayMember(const QString &text, QString &name, QString &member, int &index);
