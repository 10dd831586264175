#include "model/xml/XmlRecord.h"

void TXmlRecord::Start(TNames names)
{
    FNames = names;
    FTexts.clear();
    FFields.clear();
    FFields.resize(qsizetype(names.size()));
}

qsizetype TXmlRecord::IndexOf(QStringView name) const
{
    for (size_t i = 0; i < FNames.size(); ++i)
        if (name == FNames[i])
            return qsizetype(i);
    return -1;
}

void TXmlRecord::Keep(qsizetype index, TXmlStreamParser &parser)
{
    const qsizetype start = FTexts.size();
    parser.AppendText(FTexts);
    FFields[index] = {start, FTexts.size() - start};
}

const TXmlRecord::TField *TXmlRecord::Field(QLatin1StringView name) const
{
    for (size_t i = 0; i < FNames.size() && i < size_t(FFields.size()); ++i)
        if (FNames[i] == name)
            return FFields[qsizetype(i)].Start < 0 ? nullptr : &FFields[qsizetype(i)];
    return nullptr;
}

QStringView TXmlRecord::Text(QLatin1StringView name) const
{
    const TField *field = Field(name);
    return field ? QStringView(FTexts).mid(field->Start, field->Length) : QStringView();
}
