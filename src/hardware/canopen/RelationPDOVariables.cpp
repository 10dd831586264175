/*
 * Remembers which global variable belonged to which mapped object, so that its name and
 * description can be found again once the variables are rebuilt.
 */
#include "hardware/canopen/RelationPDOVariables.h"

#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/RemoteIECName.h"

void TRelationPDOVariables::Add(int index, int subIndex, const ICanRemoteIO &io, const QString &iecName)
{
    TFoundGlobalVariable variable;
    // An address without a global variable leaves no entry.
    if (!io.FindGlobalVariable(iecName, variable))
        return;
    auto relation = std::make_unique<TRelationPDOVariable>();
    relation->Index = index;
    relation->SubIndex = subIndex;
    relation->Prefix = RemoteIECPrefix(variable.IECName);
    relation->VarName = variable.Name;
    relation->Description = variable.Description;
    relation->IECName = iecName;
    FList.push_back(std::move(relation));
}

TRelationPDOVariable *TRelationPDOVariables::Find(int index, int subIndex, const QString &prefix,
                                                  const QString &iecName) const
{
    // An exact address match wins; otherwise the first entry for the same object and prefix
    // serves, as when numbering has shifted.
    TRelationPDOVariable *first = nullptr;
    for (const auto &relation : FList) {
        if (relation->Index != index || relation->SubIndex != subIndex || relation->Prefix != prefix)
            continue;
        if (relation->IECName == iecName)
            return relation.get();
        if (!first)
            first = relation.get();
    }
    return first;
}
