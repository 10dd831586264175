#pragma once

#include <QString>
#include <vector>

class TIECReference;
class TPOU;

// One line of the filter-variables list.
struct TFilterLine {
    TIECReference *Variable = nullptr;
    QString Name;
    QString Address; // a global's IEC address, "---" for a local
    QString Scope;
    QString Comment;
};

// The filter as the list applies it: at most one '*', at the start or at
// the end (a filter without one, or with one inside, matches names
// beginning with it). False, with the refusal shown, when the filter is
// empty (it becomes "*") or holds two wildcards.
bool NormaliseFilter(QString &filter);

// The POU's local variables, then the global system, I/O and user
// variables of its controller, whose names match the normalised filter
// ignoring case.
std::vector<TFilterLine> FilterVariables(const TPOU &pou, const QString &filter);
