/*
 * Stores a block's pins and opcode variants in insertion order and answers counting questions
 * about the pins. A multiple definition stands for a repeatable pin, so the counts treat it apart
 * from the single ones.
 */
#include "model/library/InterfaceParameters.h"

TParameterDefinition *TInterfaceParameters::GetDefinition(const QString &name) const
{
    for (const auto &definition : FDefinitionList)
        if (definition->FName == name)
            return definition.get();
    return nullptr;
}

TParameterDefinition *TInterfaceParameters::AddDefinition(const TParameterDefinition &definition)
{
    FDefinitionList.push_back(std::make_unique<TParameterDefinition>(definition));
    return FDefinitionList.back().get();
}

TParameterTypeSet *TInterfaceParameters::CreateParameterSet(int opcode)
{
    FParametersSet.push_back(std::make_unique<TParameterTypeSet>(opcode));
    return FParametersSet.back().get();
}

int TInterfaceParameters::GetMultiplePairsCount() const
{
    int count = 0;
    for (const auto &definition : FDefinitionList)
        count += definition->FMultiple ? 1 : 0;
    return count;
}

int TInterfaceParameters::GetFirstMultipleIndex() const
{
    // Gives the position in the definition list, or -1 when no definition is multiple.
    for (size_t i = 0; i < FDefinitionList.size(); ++i)
        if (FDefinitionList[i]->FMultiple)
            return int(i);
    return -1;
}

int TInterfaceParameters::GetNotMultipleParamCount() const
{
    return DefinitionCount() - GetMultiplePairsCount();
}

int TInterfaceParameters::GetParamDefCount(TIECDirection direction) const
{
    int count = 0;
    for (const auto &definition : FDefinitionList)
        if (direction == dirNone || definition->FDirection == direction)
            count += definition->FMultiple ? definition->FMin : 1;
    return count;
}
