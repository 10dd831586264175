#include "model/iec/ElementaryTypes.h"

#include <array>

namespace {

constexpr std::array<TElementaryTypeNames, 14> Rows{{
    {edtBool, "BOOL", "BOOL", "boolean", 1},
    {edtInt, "INT", "INT", "int16", 2},
    {edtUint, "UINT", "UINT", "uint16", 2},
    {edtDInt, "DINT", "DINT", "int32", 4},
    {edtUDInt, "UDINT", "UDINT", "uint32", 4},
    {edtWord, "WORD", "WORD", "uint16", 2},
    {edtDWord, "DWORD", "DWORD", "uint32", 4},
    {edtReal, "REAL", "REAL", "real32", 4},
    {edtString, "STRING", "STRING", "text", 4},
    {edtTime, "TIME", "TIME", "time", 4},
    {edtTimeOfDay, "TIME_OF_DAY", "TOD", "time_of_day", 4},
    {edtDate, "DATE", "DATE", "date", 4},
    {edtDateAndTime, "DATE_AND_TIME", "DATE_AND_TIME", "date_and_time", 4},
    {edtByte, "BYTE", "BYTE", "uint8", 1},
}};

// Whether the name reads as the ASCII text, looked at in place: the build
// asks the type of every operand, and a Latin-1 view of the row's text
// would measure it first and compare it through a library call.
bool SameText(const QString &name, const char *text)
{
    qsizetype i = 0;
    for (; text[i] != 0; ++i)
        if (i >= name.size() || name[i] != QLatin1Char(text[i]))
            return false;
    return i == name.size();
}

} // namespace

const TElementaryTypeNames *ElementaryTypeNames(int type)
{
    if (type < edtBool || type > int(Rows.size()))
        return nullptr;
    return &Rows[size_t(type - 1)];
}

int ElementaryTypeSize(int type)
{
    const TElementaryTypeNames *row = ElementaryTypeNames(type);
    return row ? row->Size : 0;
}

TElementaryDataType ElementaryTypeOfIecName(const QString &name)
{
    for (const TElementaryTypeNames &row : Rows)
        if (SameText(name, row.IecName))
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
