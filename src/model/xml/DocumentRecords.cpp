#include "model/xml/DocumentRecords.h"

#include <QString>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QString, TRecordReader>> &Readers()
{
    static std::vector<std::pair<QString, TRecordReader>> readers;
    return readers;
}

TRecordReader ReaderOf(QStringView root)
{
    for (const auto &[name, reader] : Readers())
        if (name == root)
            return reader;
    return nullptr;
}

// The record when the document is whole.
std::unique_ptr<TDocumentRecord> ReadWhole(TXmlStreamParser &parser, TRecordReader reader)
{
    std::unique_ptr<TDocumentRecord> record = reader(parser);
    if (!parser.Finish())
        record.reset();
    return record;
}

void ReadAheadOne(const QByteArray &text, TReadRecord &result)
{
    TXmlStreamParser parser(text);
    if (!parser.ReadRoot()) {
        result.Read = true;
        return;
    }
    const TRecordReader reader = ReaderOf(parser.Name());
    if (!reader)
        return;
    result.Record = ReadWhole(parser, reader);
    result.Read = true;
}

} // namespace

bool RegisterRecordReader(QLatin1StringView root, TRecordReader reader)
{
    for (auto &[name, known] : Readers())
        if (name == root) {
            known = reader;
            return true;
        }
    Readers().emplace_back(QString(root), reader);
    return true;
}

TRecordsAhead::TRecordsAhead(const QList<QByteArray> &texts, int workers)
    : TReadAhead<TReadRecord>(texts, workers, ReadAheadOne)
{
}

bool TRecordsAhead::Claims(const QByteArray &text)
{
    TXmlStreamParser parser(text);
    return parser.ReadRoot() && ReaderOf(parser.Name());
}

std::unique_ptr<TDocumentRecord> ReadDocumentRecord(const QByteArray &text, QLatin1StringView root,
                                                    TRecordReader reader)
{
    TXmlStreamParser parser(text);
    if (!parser.ReadRoot() || !parser.IsNamed(root))
        return nullptr;
    return ReadWhole(parser, reader);
}
