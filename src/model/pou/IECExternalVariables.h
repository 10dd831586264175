/*
 * Gives the general reference list a typed face and supplies the steps for storing its items.
 */
#pragma once

#include "model/pou/IECExternalVariable.h"
#include "model/pou/POUReferences.h"

// The global variables a POU uses.
class TIECExternalVariables : public TPOUReferences {
public:
    TIECExternalVariable *Add(const QString &name, TIECDataType *dataType, const QString &description,
                              TIECAttribute attribute);
    // Hides the base GetItem to spare callers the cast; the index is passed on without a check
    // here.
    TIECExternalVariable *GetItem(int index) const
    {
        return static_cast<TIECExternalVariable *>(TIECReferences::GetItem(index));
    }

protected:
    // Add and GetItem cast to this class, so change all three together.
    std::unique_ptr<TIECReference> CreateItem() const override { return std::make_unique<TIECExternalVariable>(); }
    void WriteItem(const TIECReference &item, TXmlWriter &writer) const override;
    void ReadItem(const TVariableRecord &variable, const QString &prefix) override;
    QString CorruptedMessage(const QString &prefix) const override;
};
