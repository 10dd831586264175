/*
 * Reads a ZIP file whole and walks its central directory to cut out each entry's bytes as stored,
 * without decompressing them; a file that cannot be opened gives an empty hash.
 */
#include "bench/support/StoredEntries.h"

#include <QFile>
#include <QtEndian>

QHash<QString, QByteArray> StoredEntries(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray b = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const auto u16 = [&b](qint64 at) { return qint64(qFromLittleEndian<quint16>(b.constData() + at)); };
    const auto u32 = [&b](qint64 at) { return qint64(qFromLittleEndian<quint32>(b.constData() + at)); };
    QHash<QString, QByteArray> entries;
    // The end record lies last, so the search runs backwards.
    const qint64 end = b.lastIndexOf("PK\x05\x06");
    if (end < 0 || end + 22 > b.size())
        return entries;
    qint64 at = u32(end + 16);
    for (qint64 i = 0, n = u16(end + 10); i < n && at + 46 <= b.size(); ++i) {
        const qint64 local = u32(at + 42), nameLength = u16(at + 28);
        if (local + 30 > b.size())
            break;
        // The name and extra lengths are taken from the local header, since its extra field may
        // differ in length from the directory's.
        const qint64 data = local + 30 + u16(local + 26) + u16(local + 28);
        entries.insert(QString::fromUtf8(b.mid(at + 46, nameLength)), b.mid(data, u32(at + 20)));
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return entries;
}
