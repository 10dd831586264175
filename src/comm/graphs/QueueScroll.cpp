/*
 * Stores samples in a byte buffer used as a ring: Add steps the newest position forward and
 * overwrites what lies there, and Get counts back from that position by age.
 */
#include "comm/graphs/QueueScroll.h"

#include <algorithm>
#include <cstring>

TQueueScroll::TQueueScroll()
{
    m_Buffer.assign(size_t(m_Size) * size_t(m_DataTypeSize), 0);
}

void TQueueScroll::SetDataType(TGraphDataType type)
{
    m_DataTypeSize = GraphDataTypeSize(type);
    // A type without a width becomes dtNone with an empty buffer; Add then stores nothing and Get
    // returns 0.
    m_DataType = m_DataTypeSize > 0 ? type : dtNone;
    m_Buffer.assign(size_t(m_Size) * size_t(m_DataTypeSize), 0);
}

void TQueueScroll::SetSize(int size)
{
    m_Size = std::max(size, 1);
    m_Buffer.resize(size_t(m_Size) * size_t(m_DataTypeSize), 0);
    m_Last = std::min(m_Last, m_Size - 1);
}

void TQueueScroll::Reset()
{
    std::fill(m_Buffer.begin(), m_Buffer.end(), quint8(0));
}

bool TQueueScroll::Add(QByteArrayView sample)
{
    if (sample.size() < m_DataTypeSize)
        return false;
    m_Last = m_Last >= m_Size - 1 ? 0 : m_Last + 1;
    if (m_DataTypeSize > 0)
        std::memcpy(m_Buffer.data() + size_t(m_Last) * size_t(m_DataTypeSize), sample.data(), size_t(m_DataTypeSize));
    return true;
}

qint32 TQueueScroll::Get(int age) const
{
    if (age < 0 || age >= m_Size || m_DataTypeSize == 0)
        return 0;
    // Ages past position 0 wrap to the end: with size 5 and newest position 1, age 3 is at 1 - 3 +
    // 5 = 3.
    const int position = age > m_Last ? m_Last - age + m_Size : m_Last - age;
    return ReadGraphSample(m_DataType, m_Buffer.data() + size_t(position) * size_t(m_DataTypeSize));
}
