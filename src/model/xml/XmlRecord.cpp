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
    FNextChild = 0;
    FNextField = 0;
#ifndef QT_NO_DEBUG
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            Q_ASSERT_X(names[i] != names[j], "TXmlRecord", "a name twice in a table");
#endif
}

namespace {

// Whether two names of equal length are the same; names are short, and
// most tables are compared with the very literal they hold.
bool SameName(QLatin1StringView a, QLatin1StringView b)
{
    if (a.data() == b.data())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

qsizetype TXmlRecord::Find(QLatin1StringView name, qsizetype count, qsizetype hint) const
{
    // Every child of every record and every field asked for is looked up
    // here: the lengths settle most names before the texts are compared.
    if (hint >= count)
        hint = 0;
    for (qsizetype k = 0, i = hint; k < count; ++k, i = i + 1 == count ? 0 : i + 1)
        if (FNames[size_t(i)].size() == name.size() && SameName(FNames[size_t(i)], name))
            return i;
    return -1;
}

qsizetype TXmlRecord::IndexOf(const TXmlStreamParser &parser) const
{
    // The plain reader's names are compared as the bytes they are.
    if (const QLatin1StringView plain = parser.PlainName(); !plain.isNull()) {
        const qsizetype index = Find(plain, qsizetype(FNames.size()), FNextChild);
        if (index >= 0)
            FNextChild = index + 1;
        return index;
    }
    const QStringView name = parser.Name();
    for (size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i].size() == name.size() && name == FNames[i])
            return qsizetype(i);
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
    const qsizetype index = Find(name, std::min(qsizetype(FNames.size()), FFields.size()), FNextField);
    if (index < 0)
        return nullptr;
    FNextField = index + 1;
    return FFields[index].Start < 0 ? nullptr : &FFields[index];
}

QStringView TXmlRecord::Text(QLatin1StringView name) const
{
    const TField *field = Field(name);
    return field ? QStringView(FTexts).mid(field->Start, field->Length) : QStringView();
}
