#pragma once

#include <QString>
#include <QStringView>

// A short text that documents repeat (the operand of many contacts and
// coils, the name of a block) as one shared string: a text equal to one
// this thread made a string of lately comes back as a copy of that string,
// sharing its characters, instead of a new allocation. A large project
// names the same few thousand operands hundreds of thousands of times, and
// each string of its own costs an allocation and the memory it is given.
// The copy detaches when changed, as any QString does.
QString SharedText(QStringView text);
