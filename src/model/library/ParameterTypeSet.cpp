/*
 * Fills an opcode variant one type per call, so the calls must follow the order of the block's
 * definitions.
 */
#include "model/library/ParameterTypeSet.h"

TParameterType *TParameterTypeSet::AddType(TIECDataType *dataType, const QString &defaultValue,
                                           int copyElementLengthIndex, TParameterBuildType buildType, int maxArraySize,
                                           TIECVarType varType)
{
    auto type = std::make_unique<TParameterType>();
    type->FDataType = dataType;
    type->FDefaultValue = defaultValue;
    type->FCopyElementLengthIndex = copyElementLengthIndex;
    type->FBuildType = buildType;
    type->FMaxArraySize = maxArraySize;
    type->FVarType = varType;
    FTypes.push_back(std::move(type));
    // Stays valid as the set grows: the vector moves its owning pointers, not the types.
    return FTypes.back().get();
}
