#pragma once

#include <QDomElement>
#include <QString>
#include <initializer_list>
#include <variant>

// Element-text values of the CANopen network elements: integers and
// ordinals in decimal, Booleans "true"/"false", strings as they are. A
// reader leaves the value as it is when the element is missing or empty, and
// throws K7Exception when its text is no value of the expected kind.
namespace CanXml {

QDomElement AppendElement(QDomElement &parent, const QString &name);
void AppendText(QDomElement &parent, const QString &name, const QString &value);
void AppendInt(QDomElement &parent, const QString &name, qint64 value);
void AppendBool(QDomElement &parent, const QString &name, bool value);

void ReadString(const QDomElement &parent, const QString &name, QString &value);
void ReadInt(const QDomElement &parent, const QString &name, int &value);
void ReadInt64(const QDomElement &parent, const QString &name, qint64 &value);
void ReadBool(const QDomElement &parent, const QString &name, bool &value);
// An integer that must lie in first..last.
void ReadRange(const QDomElement &parent, const QString &name, int first, int last, int &value);

// Every child element of the named child, in order; none when it is missing.
template <typename Visit> void ForEachChild(const QDomElement &parent, const QString &name, Visit visit)
{
    const QDomElement list = parent.firstChildElement(name);
    for (QDomElement child = list.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        visit(child);
}

// One value of an object stored as the text of an element.
template <typename T> struct TField {
    const char *Element;
    std::variant<int T::*, bool T::*, QString T::*> Member;
};

template <typename T> void WriteFields(QDomElement &parent, const T &object, std::initializer_list<TField<T>> fields)
{
    for (const TField<T> &field : fields) {
        const QString name = QLatin1String(field.Element);
        if (const auto *number = std::get_if<int T::*>(&field.Member))
            AppendInt(parent, name, object.*(*number));
        else if (const auto *flag = std::get_if<bool T::*>(&field.Member))
            AppendBool(parent, name, object.*(*flag));
        else
            AppendText(parent, name, object.*std::get<QString T::*>(field.Member));
    }
}

template <typename T> void ReadFields(const QDomElement &parent, T &object, std::initializer_list<TField<T>> fields)
{
    for (const TField<T> &field : fields) {
        const QString name = QLatin1String(field.Element);
        if (const auto *number = std::get_if<int T::*>(&field.Member))
            ReadInt(parent, name, object.*(*number));
        else if (const auto *flag = std::get_if<bool T::*>(&field.Member))
            ReadBool(parent, name, object.*(*flag));
        else
            ReadString(parent, name, object.*std::get<QString T::*>(field.Member));
    }
}

} // namespace CanXml
