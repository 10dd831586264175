#pragma once

#include "model/xml/ReadAhead.h"
#include "model/xml/VariableRecord.h"
#include "model/xml/XmlRecord.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

class TXmlStreamParser;

// A memory-area document read in one pass into records, apart from the
// model: any thread may read one, and the model's thread takes it. Each
// record holds what the model takes of an element: its fields (the first
// child of each name) and the lists below it.
struct TGroupRecord {
    TXmlRecord Fields;
    // The texts of the first `data_types` element's children.
    std::vector<QString> DataTypes;
    // The children of the first `variables` element, in a list that grows
    // without moving them (a group holds thousands).
    std::deque<TVariableRecord> Variables;
};

struct TMemoryAreaRecords {
    // False when the text is no well-formed document whose root is `area`.
    bool Read = false;
    TXmlRecord Fields;
    // The `global_variables` elements that open the first list, up to the
    // first element of another name, in a list that grows without moving
    // them: a group's list of variables cannot move without throwing, so a
    // growing vector would copy every variable read so far.
    std::deque<TGroupRecord> Groups;
};

TMemoryAreaRecords ReadMemoryAreaRecords(const QByteArray &xml);
// The same from the parser on the document's root element, for a reader
// that finishes the document itself (Read: the root is `area`).
TMemoryAreaRecords ReadMemoryAreaRecords(TXmlStreamParser &parser);
// One group's `global_variables` element alone, as the text's root; an
// empty record when the text is not well formed.
TGroupRecord ReadGroupRecord(const QByteArray &xml);
// Memory-area documents read ahead on a worker thread while the model's
// thread reads other documents.
class TMemoryAreasAhead : public TReadAhead<TMemoryAreaRecords> {
public:
    explicit TMemoryAreasAhead(const QList<QByteArray> &texts);
};

// The records read ahead for that text, or else read now.
TMemoryAreaRecords TakeMemoryAreaRecords(const QByteArray &xml);
