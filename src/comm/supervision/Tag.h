#pragma once

#include "comm/protocol/MemoryDevice.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <optional>
#include <vector>

class TIECDataType;
class TIECReference;
class TTags;

enum TTagViewStyle { tvsDefault, tvsDecimal, tvsHexa, tvsBinary };

// One supervised memory cell of an online controller: what the windows show
// of a variable and what they want written to it. The supervision thread
// fills the value; windows read it as text or integer.
class TTag {
public:
    static constexpr int ToWriteCapacity = 272;

    TTag(TTags &owner, quint16 address, quint16 size, TMemoryDevice device);
    TTag(const TTag &) = delete;
    TTag &operator=(const TTag &) = delete;

    const quint16 Address;
    const quint16 Size;
    const TMemoryDevice MemDevice;
    TIECDataType *DataType = nullptr;
    TIECReference *Reference = nullptr;
    TTagViewStyle ViewStyle = tvsDefault;
    bool Failed = true; // no good read yet, or the last one failed

    // The value buffer: exactly Size bytes.
    quint8 *GetValueBuffer() { return FValue.data(); }
    const quint8 *GetValueBuffer() const { return FValue.data(); }

    // The value to write: its bytes, their count (0: nothing) and the element
    // they go to. Setting the size appends the tag to the collection's list
    // of tags to write, whatever the size.
    quint8 *ToWriteValue() { return FToWrite.data(); }
    int ToWriteSize() const { return FToWriteSize; }
    void SetToWriteSize(int size);
    // Marks the value written (the thread, after writing it).
    void ResetToWriteSize() { FToWriteSize = 0; }
    int ToWriteIndex = 0;

    int ReferenceCounter() const { return FReferences; }
    bool Valid() const { return FValid; }
    void IncrementReference();
    void DecrementReference();

    // The value as the online windows show it; "????" when failed, without
    // type, or when the tag's bytes cannot hold the type's value.
    QString ToString() const;
    // Element `index` as an integer (the I/O simulator); 0 when unknown.
    qint32 ToInt(int index) const;
    // The first byte of the value, read under the value lock.
    quint8 FirstByte() const;
    // A copy of the value bytes, taken under the value lock.
    QByteArray Value() const;
    // The same while the last read was good; none before the first good
    // read of the tag and after a failed one.
    std::optional<QByteArray> ReadValue() const;

private:
    QString ValueText() const;

    TTags &FOwner;
    std::vector<quint8> FValue;
    std::array<quint8, ToWriteCapacity> FToWrite{};
    int FToWriteSize = 0;
    std::atomic<int> FReferences{1};
    std::atomic<bool> FValid{true};
};
