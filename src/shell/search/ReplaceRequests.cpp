#include "shell/search/ReplaceRequests.h"

#include "model/pou/POU.h"
#include "project/project/Project.h"
#include "shell/search/OccurrencesLog.h"
#include "shell/search/SearchInput.h"

QString ReplaceVariableRequest(const TReplaceScope &scope, const QString &actual, const QString &target, bool wholeWord,
                               TOccurrencesLog &log)
{
    if (QString refusal = CheckReplaceInput(actual, target); !refusal.isEmpty())
        return refusal;
    log.Clear();
    if (scope.Global && scope.Project)
        scope.Project->ReplaceVariable(scope.Controller, actual, wholeWord, rvsGlobal, log.Callback(), target);
    else if (!scope.Global && scope.ActivePou)
        scope.ActivePou->ReplaceVariable(actual, target, wholeWord, nullptr, rvsLocal, log.Callback());
    return QString();
}

QString ReplaceContactStyleRequest(const TReplaceScope &scope, const QString &variable, const TContactStyleSwaps &swaps,
                                   TOccurrencesLog &log)
{
    if (QString refusal = CheckContactStyleInput(variable); !refusal.isEmpty())
        return refusal;
    log.Clear();
    if (scope.Global && scope.Project)
        scope.Project->ReplaceContactStyle(scope.Controller, variable, swaps, rvsGlobal, log.Callback());
    else if (!scope.Global && scope.ActivePou)
        scope.ActivePou->ReplaceContactStyle(variable, swaps, nullptr, rvsLocal, log.Callback());
    return QString();
}
