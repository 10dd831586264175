#include "model/iec/ElementaryTypes.h"

#include <array>

namespace {

constexpr std::array<TElementaryTypeNames, 14> Rows{{
    {edtBool, "BOOL", "BOOL", "boolean"},
    {edtInt, "INT", "INT", "int16"},
    {edtUint, "UINT", "UINT", "uint16"},
    {edtDInt, "DINT", "DINT", "int32"},
    {edtUDInt, "UDINT", "UDINT", "uint32"},
    {edtWord, "WORD", "WORD", "uint16"},
    {edtDWord, "DWORD", "DWORD", "uint32"},
    {edtReal, "REAL", "REAL", "real32"},
    {edtString, "STRING", "STRING", "text"},
    {edtTime, "TIME", "TIME", "time"},
    {edtTimeOfDay, "TIME_OF_DAY", "TOD", "time_of_day"},
    {edtDate, "DATE", "DATE", "date"},
    {edtDateAndTime, "DATE_AND_TIME", "DATE_AND_TIME", "date_and_time"},
    {edtByte, "BYTE", "BYTE", "uint8"},
}};

} // namespace

const TElementaryTypeNames *ElementaryTypeNames(int type)
{
    if (type < edtBool || type > int(Rows.size()))
        return nullptr;
    return &Rows[size_t(type - 1)];
}

TElementaryDataType ElementaryTypeOfIecName(const QString &name)
{
    for (const TElementaryTypeNames &row : Rows)
        if (name == QLatin1String(row.IecName))
            return row.Type;
    return edtNone;
}

int NameToElementaryType(const QString &name)
{
    for (const TElementaryTypeNames &row : Rows)
        if (name.compare(QLatin1String(row.ShortName), Qt::CaseInsensitive) == 0)
            return row.Type;
    return edtNone;
}

QString ElementaryTypeToName(int code)
{
    const TElementaryTypeNames *row = ElementaryTypeNames(code);
    return row ? QString::fromLatin1(row->ShortName) : QString();
}
