#pragma once

#include "model/xml/ReadAhead.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <memory>

// Documents read in one pass into records of their own kind, on worker
// threads ahead of the model's thread, which then only applies them: the
// reader of each kind is registered under the name of its root element.
class TDocumentRecord {
public:
    virtual ~TDocumentRecord() = default;
};

// Reads the fields of the element the parser has entered into `fields`,
// and calls `child` for each child of its first child named `list` (the
// parser on that child).
template <typename TChild>
void ReadFieldsAndList(TXmlStreamParser &parser, TXmlRecord &fields, TXmlRecord::TNames names, QLatin1StringView list,
                       TChild child)
{
    bool listRead = false;
    fields.Read(parser, names, [&](QStringView name) {
        if (listRead || name != list)
            return;
        listRead = true;
        const int depth = parser.Depth();
        while (parser.NextChild(depth))
            child();
    });
}

// Reads the document's record from inside its root; the caller checks
// that the document is whole.
using TRecordReader = std::unique_ptr<TDocumentRecord> (*)(TXmlStreamParser &parser);

// Registers the reader of the documents of that root, before any is read
// ahead (registration is not guarded against reading threads); answers
// true, for registering from a static initialiser.
bool RegisterRecordReader(QLatin1StringView root, TRecordReader reader);

// A document read ahead: by a registered reader (Read), its record null
// when the text is no well-formed document (TXmlStreamParser::Finish).
struct TReadRecord {
    std::unique_ptr<TDocumentRecord> Record;
    bool Read = false;
};

// Texts read ahead on workers; only texts whose root has a registered
// reader are worth handing to it (Claims).
class TRecordsAhead : public TReadAhead<TReadRecord> {
public:
    TRecordsAhead(const QList<QByteArray> &texts, int workers);
    static bool Claims(const QByteArray &text);
};

// The document read by that reader when its root is `root`; null when it is
// not well formed or has another root.
std::unique_ptr<TDocumentRecord> ReadDocumentRecord(const QByteArray &text, QLatin1StringView root,
                                                    TRecordReader reader);

// The record of a document of that root: the one read ahead when there is
// one, else read now with the reader; null as ReadDocumentRecord.
template <typename TRecord>
std::unique_ptr<TRecord> TakeDocumentRecord(const QByteArray &text, QLatin1StringView root, TRecordReader reader)
{
    TReadRecord ahead;
    std::unique_ptr<TDocumentRecord> record = TRecordsAhead::Take(text, ahead) && ahead.Read
                                                  ? std::move(ahead.Record)
                                                  : ReadDocumentRecord(text, root, reader);
    if (!dynamic_cast<TRecord *>(record.get()))
        return nullptr;
    return std::unique_ptr<TRecord>(static_cast<TRecord *>(record.release()));
}
