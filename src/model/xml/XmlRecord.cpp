#include "model/xml/XmlRecord.h"

#include <algorithm>
#include <limits>

void TXmlRecord::Start(TNames names)
{
    FNames = names;
    FTexts.clear();
    // Room for short texts from the start: grown from nothing, a record's
    // string would be allocated three times or more, and records are many.
    FTexts.reserve(std::max<qsizetype>(16, 2 * qsizetype(names.size())));
    FFields.clear();
    FFields.resize(qsizetype(names.size()));
}

qsizetype TXmlRecord::IndexOf(const TXmlStreamParser &parser) const
{
    // Every child of every record is looked up here: the lengths and the
    // first letters settle most names before the texts are compared, and
    // the plain reader's names are compared as the bytes they are.
    if (const QLatin1StringView plain = parser.PlainName(); !plain.isNull()) {
        for (size_t i = 0; i < FNames.size(); ++i) {
            const QLatin1StringView wanted = FNames[i];
            if (wanted.size() == plain.size() && (plain.isEmpty() || wanted.front() == plain.front()) &&
                wanted == plain)
                return qsizetype(i);
        }
        return -1;
    }
    const QStringView name = parser.Name();
    for (size_t i = 0; i < FNames.size(); ++i) {
        const QLatin1StringView wanted = FNames[i];
        if (wanted.size() == name.size() && (name.isEmpty() || QChar(wanted.front()) == name.front()) && name == wanted)
            return qsizetype(i);
    }
    return -1;
}

void TXmlRecord::Keep(qsizetype index, TXmlStreamParser &parser)
{
    const qsizetype start = FTexts.size();
    parser.AppendText(FTexts);
    if (FTexts.size() > std::numeric_limits<qint32>::max()) {
        FTexts.truncate(start);
        return;
    }
    FFields[index] = {qint32(start), qint32(FTexts.size() - start)};
}

const TXmlRecord::TField *TXmlRecord::Field(QLatin1StringView name) const
{
    // Asked for every field of every record: lengths and first letters
    // settle most names here too.
    for (size_t i = 0; i < FNames.size() && i < size_t(FFields.size()); ++i)
        if (FNames[i].size() == name.size() && (name.isEmpty() || FNames[i].front() == name.front()) &&
            FNames[i] == name)
            return FFields[qsizetype(i)].Start < 0 ? nullptr : &FFields[qsizetype(i)];
    return nullptr;
}

QStringView TXmlRecord::Text(QLatin1StringView name) const
{
    const TField *field = Field(name);
    return field ? QStringView(FTexts).mid(field->Start, field->Length) : QStringView();
}
