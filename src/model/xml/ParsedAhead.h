#pragma once

#include "model/xml/ReadAhead.h"

#include <QDomDocument>
#include <QString>

// A document parsed as ParseXml parses it.
struct TParsedDocument {
    QDomDocument Document;
    QString Error;
    int Line = 0;
    int Column = 0;
    bool Parsed = false;
};

// Documents parsed ahead on worker threads: while the object lives,
// ParseXml on this thread takes the ready result for text equal to one of
// them (and parses any other text itself).
class TParsedAhead : public TReadAhead<TParsedDocument> {
public:
    using TResult = TParsedDocument;
    TParsedAhead(const QList<QByteArray> &texts, int workers);
    static void SetMaxWorkers(int workers) { ReadAheadWorkers::SetMax(workers); }
};
