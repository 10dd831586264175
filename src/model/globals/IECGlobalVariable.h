#pragma once

#include "model/iec/IECReference.h"

#include <QString>

class TIECGlobalVariables;

// What a global variable is declared with (the values of the group's Add and
// of SetProperties).
struct TGlobalVariableProperties {
    QString Name;
    TIECDataType *DataType = nullptr;
    QString Description;
    QString IECName;
    int Offset = 0;
    uint32_t Address = 0;
    QString InitialValue;
    TIECAttribute Attribute = atbNone;
    int LastIndex = 0;
    int FirstIndex = 0;
    int Length = 0;
    TIECVarType VarType = ivtSingle;
};

// A variable of a global variable group: a reference with its number in the
// group and its direct address.
class TIECGlobalVariable : public TIECReference {
public:
    // The variable's number within its group.
    int Offset = 0;
    // The direct address, prefix + number (%MW12).
    QString IECName;

    // The group that holds it, or nullptr.
    TIECGlobalVariables *GlobalVariables() const;

    // The leading "%" and letters of the upper-cased IEC name (%IX for %ix0.2).
    QString ExtractPrefix() const;
    void SetProperties(const TGlobalVariableProperties &properties);

    QString MessagePrefix() const override;
};
