#pragma once

#include "comm/graphs/GraphDataType.h"

#include <QByteArrayView>
#include <vector>

// The ring of one chart pen's newest samples, read back by age.
class TQueueScroll {
public:
    static constexpr int DefaultSize = 3600;

    // 3600 dtInt samples, all zero.
    TQueueScroll();

    TGraphDataType DataType() const { return m_DataType; }
    // Sets the type and its width and zeroes the ring.
    void SetDataType(TGraphDataType type);
    int DataTypeSize() const { return m_DataTypeSize; }

    int Size() const { return m_Size; }
    // A new capacity (at least one sample): the kept bytes stay, the newest
    // position stays inside the ring.
    void SetSize(int size);
    // Zeroes every sample.
    void Reset();

    // Appends a sample; one shorter than the type's width is not taken.
    bool Add(QByteArrayView sample);
    // The sample `age` steps older than the newest (0): 0 outside the ring.
    qint32 Get(int age) const;
    // The position of the newest sample.
    int Last() const { return m_Last; }

private:
    std::vector<quint8> m_Buffer;
    int m_Size = DefaultSize;
    int m_Last = DefaultSize - 1; // the first sample lands at 0
    TGraphDataType m_DataType = dtInt;
    int m_DataTypeSize = 2;
};
