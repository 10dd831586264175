#include "hardware/canopen/CanopenTypes.h"

#include <array>

QString CanDataType::Name(TElementaryDataType type)
{
    static const std::array<const char *, 15> names = {"",      "BOOL", "INT",   "UINT",          "DINT",
                                                       "UDINT", "WORD", "DWORD", "REAL",          "STRING",
                                                       "TIME",  "TOD",  "DATE",  "DATE_AND_TIME", "BYTE"};
    if (type < 0 || type >= int(names.size()))
        return {};
    return QString::fromLatin1(names[size_t(type)]);
}
