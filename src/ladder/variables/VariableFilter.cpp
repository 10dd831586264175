/*
 * Turns what the user typed into a filter with a single wildcard, then gathers the matching
 * variables of a POU and its controller as flat lines ready for display.
 */
#include "ladder/variables/VariableFilter.h"

#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

namespace {

void Append(std::vector<TFilterLine> &lines, const QList<TIECReference *> &found, const QString &scope)
{
    for (TIECReference *variable : found) {
        TFilterLine line;
        line.Variable = variable;
        line.Name = variable->Name();
        // The object's type decides the address, not the scope text passed in: whatever is no
        // global variable gets "---".
        const auto *global = dynamic_cast<const TIECGlobalVariable *>(variable);
        line.Address = global ? global->IECName : QStringLiteral("---");
        line.Scope = scope;
        line.Comment = variable->Description;
        lines.push_back(line);
    }
}

} // namespace

bool NormaliseFilter(QString &filter)
{
    // The caller gets false even though the filter is now usable, so the list is not filled until
    // the user confirms "*".
    if (filter.isEmpty()) {
        Dialogs().ShowMessage(_("Type some filter string"));
        filter = QStringLiteral("*");
        return false;
    }
    if (filter.count(QLatin1Char('*')) > 1) {
        Dialogs().ShowMessage(_("Just 1 wildcard '*' is allowed"));
        return false;
    }
    // Only a filter with no '*' at either end is rewritten: "mot" becomes "mot*" and "ab*cd"
    // becomes "abcd*", while "*mot" stays as it is.
    if (!filter.startsWith(QLatin1Char('*')) && !filter.endsWith(QLatin1Char('*')))
        filter = filter.remove(QLatin1Char('*')) + QLatin1Char('*');
    return true;
}

std::vector<TFilterLine> FilterVariables(const TPOU &pou, const QString &filter)
{
    std::vector<TFilterLine> lines;
    QList<TIECReference *> locals;
    if (pou.LocalVariables())
        pou.LocalVariables()->FilterVariables(filter, locals);
    QList<TIECReference *> io, system, user;
    // A POU without a controller or global data block still yields its local variables.
    if (pou.Controller() && pou.Controller()->GlobalDB())
        pou.Controller()->GlobalDB()->filterVariables(filter, io, system, user);
    Append(lines, locals, QStringLiteral("Local"));
    Append(lines, system, QStringLiteral("Global.System"));
    Append(lines, io, QStringLiteral("Global.IO"));
    Append(lines, user, QStringLiteral("Global.User"));
    return lines;
}
