#include "shell/search/ReplaceRequests.h"

#include "model/globals/GlobalDataBlock.h"
#include "model/pou/POU.h"
#include "model/services/MessageDlg.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/VariableUses.h"
#include "project/project/Project.h"
#include "shell/search/OccurrencesLog.h"
#include "shell/search/SearchInput.h"

namespace {

// Whether the name is a variable where the replacement puts it: a global
// of the controller, or in the local scope also a variable of the POU.
bool IsKnownVariable(const TReplaceScope &scope, const QString &name)
{
    if (scope.Global)
        return scope.Controller && scope.Controller->GlobalDB()->FindVariable(name);
    return scope.ActivePou && scope.ActivePou->FindVariableReference(name);
}

// A whole name that is no variable would leave every use naming nothing:
// the user decides. Parts of names (whole word off) are not names.
bool TargetAccepted(const TReplaceScope &scope, const QString &target, bool wholeWord)
{
    if (!wholeWord || IsKnownVariable(scope, target))
        return true;
    const QString owner = scope.Global ? (scope.Controller ? scope.Controller->Name() : QString())
                                       : (scope.ActivePou ? scope.ActivePou->Name() : QString());
    return TranslatedMessageDlg(Format(_("%s is not a variable of %s: the uses replaced would name nothing. "
                                         "Replace anyway?"),
                                       {target, owner}),
                                TMsgDlgType::mtWarning, mbYes | mbNo) == TModalResult::mrYes;
}

} // namespace

QString ReplaceVariableRequest(const TReplaceScope &scope, const QString &actual, const QString &target, bool wholeWord,
                               TOccurrencesLog &log)
{
    if (QString refusal = CheckReplaceInput(actual, target); !refusal.isEmpty())
        return refusal;
    log.Clear();
    const bool global = scope.Global && scope.Project && scope.Controller;
    const bool local = !scope.Global && scope.ActivePou;
    if ((!global && !local) || !TargetAccepted(scope, target, wholeWord))
        return QString();
    if (global) {
        // Outside the rungs the parts replace whole names in any letter
        // case: what they are about to change is what uses the name now.
        const std::vector<TVariableUse> others = VariableUses(*scope.Controller, {actual});
        scope.Project->ReplaceVariable(scope.Controller, actual, wholeWord, rvsGlobal, log.Callback(), target);
        for (const TVariableUse &use : others)
            if (!use.InProgram)
                log.LogPlace(use.Object, use.Place);
    } else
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
