#pragma once

#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"

#include <QString>
#include <initializer_list>
#include <variant>
#include <vector>

// Flat records written and read as a table of fields, each the text of one
// child element.
namespace XmlValues {

// One value of an object stored as the text of an element.
template <typename T> struct TField {
    const char *Element;
    std::variant<int T::*, bool T::*, QString T::*> Member;
};

template <typename T> void WriteFields(TXmlWriter &writer, const T &object, std::initializer_list<TField<T>> fields)
{
    for (const TField<T> &field : fields) {
        const QLatin1StringView name(field.Element);
        if (const auto *number = std::get_if<int T::*>(&field.Member))
            writer.Integer(name, object.*(*number));
        else if (const auto *flag = std::get_if<bool T::*>(&field.Member))
            writer.Boolean(name, object.*(*flag));
        else
            writer.Text(name, object.*std::get<QString T::*>(field.Member));
    }
}

// The names to read an object's record with: the fields' and the others.
template <typename T>
std::vector<QLatin1StringView> FieldNames(std::initializer_list<TField<T>> fields,
                                          std::initializer_list<QLatin1StringView> others)
{
    std::vector<QLatin1StringView> names(others);
    for (const TField<T> &field : fields)
        names.emplace_back(field.Element);
    return names;
}

// Reads the fields from a record read with (at least) their names. A
// missing or empty element leaves its value as it is; a text that is no
// value goes to `bad`. With `numbers` a Boolean may also be a number.
template <typename T>
void ReadFields(const TXmlRecord &record, T &object, std::initializer_list<TField<T>> fields, const TBadValue &bad,
                bool numbers = true)
{
    for (const TField<T> &field : fields) {
        const QLatin1StringView name(field.Element);
        if (const auto *number = std::get_if<int T::*>(&field.Member))
            ReadInteger(record, name, object.*(*number), bad);
        else if (const auto *flag = std::get_if<bool T::*>(&field.Member))
            ReadFlag(record, name, object.*(*flag), bad, numbers);
        else
            ChildText(record, name, object.*std::get<QString T::*>(field.Member));
    }
}

} // namespace XmlValues
