#pragma once

#include "model/xml/XmlStreamParser.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <span>

// The texts of an element's children that a streaming reader wants, read in
// one pass: for each wanted name the text of the first child so named, as
// TXmlStreamParser::Text gives it. Compact (one string for every text), so
// that a document's records can wait on another thread for the model to
// take them.
class TXmlRecord {
public:
    // A reader's table of the names it wants; it outlives the records.
    using TNames = std::span<const QLatin1StringView>;

    TXmlRecord() = default;

    // Reads the children of the element the parser last entered, up to its
    // end. A child of another name is entered and handed to `other`, which
    // reads it (nested lists) or leaves it to be passed over.
    template <typename TOther> void Read(TXmlStreamParser &parser, TNames names, TOther other)
    {
        Start(names);
        const int depth = parser.Depth();
        while (parser.NextChild(depth)) {
            const qsizetype index = IndexOf(parser);
            if (index < 0)
                other(parser.Name());
            else if (FFields[index].Start < 0)
                Keep(index, parser);
        }
    }
    void Read(TXmlStreamParser &parser, TNames names)
    {
        Read(parser, names, [](QStringView) {});
    }

    // Tables of up to that many names keep their fields inside the record:
    // a document's records are built on a worker and read on the model's
    // thread, where every allocation of their own costs a free across
    // threads and a pointer to follow into memory another core wrote.
    static constexpr qsizetype kInlineFields = 24;

    // True when a child of that (wanted) name was there.
    bool Has(QLatin1StringView name) const { return Field(name) != nullptr; }
    // The text of the first child of that name; empty when there is none.
    QStringView Text(QLatin1StringView name) const;

private:
    // Places in FTexts; a record's texts stay far below 2^31 characters
    // (Keep drops a text that would pass it).
    struct TField {
        qint32 Start = -1;
        qint32 Length = 0;
    };
    void Start(TNames names);
    // The wanted name of the element the parser last entered; -1 for
    // another.
    qsizetype IndexOf(const TXmlStreamParser &parser) const;
    // Reads the text of the child the parser entered as the field's.
    void Keep(qsizetype index, TXmlStreamParser &parser);
    const TField *Field(QLatin1StringView name) const;

    TNames FNames;
    QString FTexts;
    QVarLengthArray<TField, kInlineFields> FFields;
};
