#pragma once

#include "model/pou/IECVariable.h"
#include "model/pou/POUReferences.h"

// A POU's local variables.
class TIECVariables : public TPOUReferences {
public:
    // Keeps the initial value as given and clears IsNew.
    TIECVariable *Add(const TVariableDeclaration &declaration);
    TIECVariable *GetItem(int index) const { return static_cast<TIECVariable *>(TIECReferences::GetItem(index)); }
    // The initial-value records the build writes for the POU.
    int GetInitValuesQty() const;

protected:
    std::unique_ptr<TIECReference> CreateItem() const override { return std::make_unique<TIECVariable>(); }
    void WriteItem(const TIECReference &item, TXmlWriter &writer) const override;
    void ReadItem(const TVariableRecord &variable, const QString &prefix) override;
    QString CorruptedMessage(const QString &prefix) const override;
    bool ReadingSetsFileName() const override { return true; }
    bool SkipsUnreadableEntry() const override { return true; }
};
