/*
 * Copies a property record into a global variable, and works out its group and address prefix on
 * demand instead of storing them.
 */
#include "model/globals/IECGlobalVariable.h"

#include "model/globals/IECGlobalVariables.h"

// The cast gives nullptr when the owner is missing or is not a global variable group.
TIECGlobalVariables *TIECGlobalVariable::GlobalVariables() const
{
    return dynamic_cast<TIECGlobalVariables *>(Owner());
}

QString TIECGlobalVariable::ExtractPrefix() const
{
    const QString name = IECName.toUpper();
    int end = 0;
    while (end < name.size() &&
           (name.at(end) == QLatin1Char('%') || (name.at(end) >= QLatin1Char('A') && name.at(end) <= QLatin1Char('Z'))))
        ++end;
    return name.left(end);
}

void TIECGlobalVariable::SetProperties(const TGlobalVariableProperties &properties)
{
    SetName(properties.Name);
    SetVarType(properties.VarType);
    SetDataType(properties.DataType);
    SetAttribute(properties.Attribute);
    SetInitialValue(properties.InitialValue);
    SetIOAddress(properties.Address);
    Offset = properties.Offset;
    IECName = properties.IECName;
    // The cut at the end compares the text with this length, so both must be set before it: a
    // single STRING of length 5 given ABCDEFG keeps ABCDE. Arrays are not cut.
    SetVarLength(properties.Length);
    SetFirstIndex(properties.FirstIndex);
    SetLastIndex(properties.LastIndex);
    Description = properties.Description;
    // A text longer than the declared STRING cannot be stored.
    if (IsString() && VarType() == ivtSingle && InitialValue().size() > VarLength())
        SetInitialValue(InitialValue().left(VarLength()));
}

QString TIECGlobalVariable::MessagePrefix() const
{
    return IECName + QLatin1Char(':') + Name() + QLatin1Char(':');
}
