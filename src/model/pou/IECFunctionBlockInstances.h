/*
 * Gives the general reference list a typed face for function-block instances. Items are made by
 * CreateItem and found either by name, optionally narrowed by block type, or by GUID.
 */
#pragma once

#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/POUReferences.h"

// The function-block instances a POU declares.
class TIECFunctionBlockInstances : public TPOUReferences {
public:
    TIECFunctionBlockInstance *Add(const QString &name, const QString &fbType, const QString &guid,
                                   const QString &description, int instanceIndex);
    // Hides the base GetItem so that callers get the instance type without casting.
    TIECFunctionBlockInstance *GetItem(int index) const
    {
        return static_cast<TIECFunctionBlockInstance *>(TIECReferences::GetItem(index));
    }
    // Name and block type ignoring case; an empty type matches every block.
    TIECFunctionBlockInstance *Find(const QString &fbType, const QString &name) const;
    // The same search as the two-argument Find, with the result given as the general reference
    // type.
    TIECReference *FindVariableOfBlock(const QString &fbType, const QString &name) const { return Find(fbType, name); }
    // Exactly that GUID text.
    TIECFunctionBlockInstance *Find(const QString &guid) const;

protected:
    // Add, GetItem and WriteItem cast to this class without a check, so the class made here must
    // stay the same or derive from it.
    std::unique_ptr<TIECReference> CreateItem() const override { return std::make_unique<TIECFunctionBlockInstance>(); }
    void WriteItem(const TIECReference &item, TXmlWriter &writer) const override;
    void ReadItem(const TVariableRecord &variable, const QString &prefix) override;
    QString CorruptedMessage(const QString &prefix) const override;
    bool SkipsUnreadableEntry() const override { return true; }
};
