#pragma once

#include "model/pou/IECParameter.h"
#include "model/pou/POUReferences.h"

// The formal parameters of a user function or function block.
class TIECParameters : public TPOUReferences {
public:
    TIECParameter *Add(const TParameterDeclaration &declaration);
    TIECParameter *GetItem(int index) const { return static_cast<TIECParameter *>(TIECReferences::GetItem(index)); }
    int GetParamTypeCount(TIECDirection direction) const;
    // The header records the build writes for the output parameters.
    int GetInitValuesQty() const;

protected:
    std::unique_ptr<TIECReference> CreateItem() const override { return std::make_unique<TIECParameter>(); }
    void WriteItem(const TIECReference &item, TXmlWriter &writer) const override;
    void ReadItem(const TVariableRecord &variable, const QString &prefix) override;
    QString CorruptedMessage(const QString &prefix) const override;
};
