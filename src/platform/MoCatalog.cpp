/*
 * Parses a .mo file held in memory into a hash from source text to translation. LoadFromFile reads
 * the bytes and passes them to LoadFromData, which settles the byte order from the first word,
 * then walks the two parallel string tables through TReader. Both loaders clear the old entries
 * first, so a failed load leaves the catalog empty.
 */
#include "platform/MoCatalog.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 kMagic = 0x950412de;

struct TReader {
    const QByteArray &data;
    bool swap = false;

    bool Word(quint64 offset, quint32 &value) const
    {
        // The 64-bit sum cannot wrap for offsets built from 32-bit file words.
        if (offset + 4 > quint64(data.size()))
            return false;
        value = qFromLittleEndian<quint32>(data.constData() + offset);
        if (swap)
            value = qbswap(value);
        return true;
    }

    // A string table row: length and offset of a string inside the file.
    bool String(quint64 tableOffset, quint32 index, QByteArray &out) const
    {
        // Rows take 8 bytes: for a table at 28, row 3 has its length at 52 and its offset at 56.
        quint32 length = 0, offset = 0;
        if (!Word(tableOffset + quint64(index) * 8, length) || !Word(tableOffset + quint64(index) * 8 + 4, offset))
            return false;
        if (quint64(offset) + length > quint64(data.size()))
            return false;
        out = data.mid(offset, length);
        return true;
    }
};

} // namespace

bool TMoCatalog::LoadFromFile(const QString &fileName)
{
    FEntries.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromData(file.readAll());
}

bool TMoCatalog::LoadFromData(const QByteArray &data)
{
    FEntries.clear();
    TReader reader{data};
    quint32 magic = 0;
    if (!reader.Word(0, magic))
        return false;
    if (magic != kMagic) {
        if (qbswap(magic) != kMagic)
            return false;
        reader.swap = true;
    }
    quint32 count = 0, originals = 0, translations = 0;
    if (!reader.Word(8, count) || !reader.Word(12, originals) || !reader.Word(16, translations))
        return false;
    // Bounds the count before reserve allocates for it: 1000 entries need 8000 bytes of table, so
    // a smaller file is rejected.
    if (quint64(count) * 8 > quint64(data.size()))
        return false;
    FEntries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray source, target;
        if (!reader.String(originals, i, source) || !reader.String(translations, i, target)) {
            FEntries.clear();
            return false;
        }
        if (source.isEmpty() || source.contains('\x04'))
            continue; // the header entry and context entries
        // Plural forms are separated by NUL: the singular serves here.
        const int nul = source.indexOf('\0');
        if (nul >= 0)
            source.truncate(nul);
        const int tnul = target.indexOf('\0');
        if (tnul >= 0)
            target.truncate(tnul);
        // An untranslated entry is left out, so Lookup returns null for it.
        if (!target.isEmpty())
            FEntries.insert(QString::fromUtf8(source), QString::fromUtf8(target));
    }
    return true;
}

QString TMoCatalog::Lookup(const QString &source) const
{
    const auto it = FEntries.constFind(source);
    return it == FEntries.constEnd() ? QString() : it.value();
}
