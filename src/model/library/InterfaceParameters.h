#pragma once

#include "model/library/ParameterDefinition.h"
#include "model/library/ParameterTypeSet.h"

#include <memory>
#include <vector>

// The interface of a block: its pins in order and its opcode variants.
class TInterfaceParameters {
public:
    // Case-sensitive.
    TParameterDefinition *GetDefinition(const QString &name) const;
    // Appends a copy of the definition.
    TParameterDefinition *AddDefinition(const TParameterDefinition &definition);
    TParameterTypeSet *CreateParameterSet(int opcode);

    int DefinitionCount() const { return int(FDefinitionList.size()); }
    TParameterDefinition *Definition(int index) const { return FDefinitionList.at(size_t(index)).get(); }
    int ParametersSetCount() const { return int(FParametersSet.size()); }
    TParameterTypeSet *ParametersSet(int index) const { return FParametersSet.at(size_t(index)).get(); }

    int GetMultiplePairsCount() const;
    int GetFirstMultipleIndex() const;
    int GetNotMultipleParamCount() const;
    // Pins of that direction (every direction for dirNone); a multiple
    // definition counts its minimum.
    int GetParamDefCount(TIECDirection direction) const;

private:
    std::vector<std::unique_ptr<TParameterDefinition>> FDefinitionList;
    std::vector<std::unique_ptr<TParameterTypeSet>> FParametersSet;
};
