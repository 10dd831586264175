/*
 * Each job keeps the parse's outcome, error and position included, in its own text's result.
 */
#include "model/xml/ParsedAhead.h"

#include "model/xml/XmlText.h"

TParsedAhead::TParsedAhead(const QList<QByteArray> &texts, int workers)
    : TReadAhead(texts, workers, [](const QByteArray &text, TParsedDocument &r) {
          r.Parsed = ParseXml(text, r.Document, &r.Error, &r.Line, &r.Column);
      })
{
}
