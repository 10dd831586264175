#pragma once

#include "model/pou/PouSearch.h"

#include <QString>

class TController;
class TOccurrencesLog;
class TPOU;
class TProject;

// Where a replace dialog replaces: the project's controller (global scope)
// or the POU of the active editor page (local scope; none: nothing).
struct TReplaceScope {
    TProject *Project = nullptr;
    TController *Controller = nullptr;
    TPOU *ActivePou = nullptr;
    bool Global = true;
};

// Runs the replace dialogs' requests: the refusal's message, or an empty
// text once the log (emptied first) lists every changed place.
QString ReplaceVariableRequest(const TReplaceScope &scope, const QString &actual, const QString &target, bool wholeWord,
                               TOccurrencesLog &log);
QString ReplaceContactStyleRequest(const TReplaceScope &scope, const QString &variable, const TContactStyleSwaps &swaps,
                                   TOccurrencesLog &log);
