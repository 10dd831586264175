/*
 * Routes XML documents to the reader registered for their root element and keeps a record only
 * when its document is whole. Readers must be registered before worker threads start, since the
 * workers search the same table without a lock. Claims guesses the root cheaply from the bytes,
 * while ReadAheadOne and ReadDocumentRecord use the real parser.
 */
#include "model/xml/DocumentRecords.h"

#include <QByteArrayView>
#include <QString>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QString, TRecordReader>> &Readers()
{
    // Created on first use, so static initialisers of other files can register whatever their
    // order.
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
    // The reader has to run first: only after it can Finish tell whether the rest is well formed.
    // If not, the record is thrown away.
    std::unique_ptr<TDocumentRecord> record = reader(parser);
    if (!parser.Finish())
        record.reset();
    return record;
}

void ReadAheadOne(const QByteArray &text, TReadRecord &result)
{
    TXmlStreamParser parser(text);
    if (!parser.ReadRoot()) {
        // Counts as read with a null record, so TakeDocumentRecord does not parse the text again.
        // An unregistered root below leaves Read false, and the text is then read with the
        // caller's reader.
        result.Read = true;
        return;
    }
    const TRecordReader reader = ReaderOf(parser.Name());
    if (!reader)
        return;
    result.Record = ReadWhole(parser, reader);
    result.Read = true;
}

// The end of the first `marker` from `from` on; nullptr when none.
const char *After(const char *from, const char *end, const char *marker)
{
    const qsizetype length = qsizetype(std::strlen(marker));
    // The length test keeps memcmp inside the text. In "a?>b" the marker "?>" gives the position
    // of "b".
    for (const char *p = from; end - p >= length; ++p)
        if (std::memcmp(p, marker, size_t(length)) == 0)
            return p + length;
    return nullptr;
}

// The root's name by a quick look at the bytes of an ordinary document
// (declaration, comments, then the root); empty when the look does not
// settle it. Only routes the text: the reader reads it whole.
QByteArrayView SniffedRoot(const QByteArray &text)
{
    const char *p = text.constData();
    const char *end = p + text.size();
    if (text.startsWith("\xEF\xBB\xBF"))
        p += 3;
    // After gives nullptr for an unclosed declaration or comment, which ends the loop with no
    // name.
    while (p && p < end) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else if (end - p >= 2 && p[0] == '<' && p[1] == '?') {
            p = After(p + 2, end, "?>");
        } else if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            // The search starts behind the four opening characters, so their dashes cannot count
            // as part of the closing marker.
            p = After(p + 4, end, "-->");
        } else if (*p == '<' && end - p >= 2 && p[1] != '!') {
            const char *name = ++p;
            while (p < end && !std::isspace(static_cast<unsigned char>(*p)) && *p != '>' && *p != '/')
                ++p;
            // Both "<tasks>" and "<tasks/>" give "tasks". A DOCTYPE fails the "!" test above and
            // ends the look without a name.
            return QByteArrayView(name, p - name);
        } else {
            break;
        }
    }
    return QByteArrayView();
}

} // namespace

bool RegisterRecordReader(QLatin1StringView root, TRecordReader reader)
{
    for (auto &[name, known] : Readers())
        if (name == root) {
            // A second registration of a root replaces the first, so each name stays in the table
            // once.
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
    return ReaderOf(QString::fromLatin1(SniffedRoot(text)));
}

std::unique_ptr<TDocumentRecord> ReadDocumentRecord(const QByteArray &text, QLatin1StringView root,
                                                    TRecordReader reader)
{
    TXmlStreamParser parser(text);
    if (!parser.ReadRoot() || !parser.IsNamed(root))
        return nullptr;
    return ReadWhole(parser, reader);
}
