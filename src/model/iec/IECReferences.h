#pragma once

#include "model/iec/IECReference.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A collection of references laid out in one data block. Each kind of
// declared item specialises it.
class TIECReferences {
public:
    TIECReferences() = default;
    virtual ~TIECReferences();
    TIECReferences(const TIECReferences &) = delete;
    TIECReferences &operator=(const TIECReferences &) = delete;

    // A new reference of the collection's kind, valid, marking it modified.
    TIECReference *Add();
    TIECReference *Add(std::unique_ptr<TIECReference> reference);
    int Count() const { return int(FItems.size()); }
    TIECReference *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    void DeleteReference(int index);
    // Deletes every reference, the last first (each deletion marks the
    // collection modified, an empty one is left as it is).
    void Clear();
    int Find(const TIECReference *reference) const;
    TIECReference *FindVariable(const QString &name) const;
    void FilterVariables(const QString &filter, QList<TIECReference *> &list) const;
    // `forget` is told of each reference before it goes.
    int DeleteVariablesOfType(const TIECDataType *type,
                              const std::function<void(const TIECReference *)> &forget = nullptr);
    int RefreshVariablesOfType(const TIECDataType *type);
    bool DeclaresType(const TIECDataType *type) const;
    virtual void SetVariablesAddresses(uint32_t initialAddress);

    // The Modbus address of a reference without one of its own.
    virtual int ModbusAddressOf(const TIECReference &reference) const;
    // Marks the collection changed (overrides also mark the project).
    virtual void SetModified() { FModified = true; }

    const QString &SerializedFileName() const { return FFileName; }
    void SetSerializedFileName(const QString &name) { FFileName = name; }
    bool Modified() const { return FModified; }
    void ClearModified() { FModified = false; }
    uint32_t DataBlockSize() const { return FDataBlockSize; }
    uint32_t InitialAddress = 0;
    // Counts the references added, deleted and moved, so that a view of
    // them knows when what it holds may be gone.
    int StructureChanges() const { return FStructureChanges; }

protected:
    // The reference kind the collection holds.
    virtual std::unique_ptr<TIECReference> CreateItem() const;
    // A reference of the collection's kind that names it as its owner
    // without being one of its items: nothing is added or marked.
    std::unique_ptr<TIECReference> CreateUnheld();
    // For collections laid out by a rule of their own.
    void SetDataBlockSize(uint32_t size) { FDataBlockSize = size; }
    void Move(int from, int to);

private:
    friend class TIECReference;
    // Members are added without marking anything.
    TIECReference *AddMember();
    void RemoveLast() { FItems.pop_back(); }

    QString FFileName;
    bool FModified = false;
    uint32_t FDataBlockSize = 0;
    int FStructureChanges = 0;
    std::vector<std::unique_ptr<TIECReference>> FItems;
};
