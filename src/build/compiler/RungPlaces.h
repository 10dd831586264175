#pragma once

#include "model/log/LogManager.h"

#include <QStringList>

class TRung;

// The element of a rung that one instruction line of the rung's compiled
// text stands for, so that a message about the line leads to the element
// (and, through the pin the caller knows, to one of its pins).
//
// `lines` holds the rung's lines, from its heading comment up to and with
// the line asked about, `line` its index there. An element's line is its
// text, or an operator word, a blank and its text; when several elements
// write the same line, the n-th such line stands for the n-th of them.
// Lines of no element (labels, the joins of branches, ends of rungs) give
// no element.
TRungPlace ElementOfLine(const TRung &rung, const QStringList &lines, int line, int pin = -1);
