#pragma once

#include "model/library/ParameterType.h"

#include <memory>
#include <vector>

// One opcode variant of a block: the k-th type belongs to the k-th
// definition.
class TParameterTypeSet {
public:
    explicit TParameterTypeSet(int opcode) : FOpcode(opcode) {}

    int FOpcode = -1; // -1 when the document gave none

    TParameterType *AddType(TIECDataType *dataType, const QString &defaultValue, int copyElementLengthIndex,
                            TParameterBuildType buildType, int maxArraySize, TIECVarType varType);
    int Count() const { return int(FTypes.size()); }
    TParameterType *Items(int index) const { return FTypes.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TParameterType>> FTypes;
};
