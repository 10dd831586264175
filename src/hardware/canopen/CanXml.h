#pragma once

#include "model/xml/XmlFields.h"

#include <QDomElement>
#include <QString>
#include <initializer_list>

// Element-text values of the CANopen network elements, written with the
// shared writers. A reader leaves the value as it is when the element is
// missing or empty, and throws K7Exception naming the element when its text
// is no value of the expected kind (a Boolean may also be a number).
namespace CanXml {

void ReadString(const QDomElement &parent, const QString &name, QString &value);
void ReadInt(const QDomElement &parent, const QString &name, int &value);
void ReadInt64(const QDomElement &parent, const QString &name, qint64 &value);
void ReadBool(const QDomElement &parent, const QString &name, bool &value);
// An integer that must lie in first..last.
void ReadRange(const QDomElement &parent, const QString &name, int first, int last, int &value);
// Throws K7Exception naming the element and the text that is no value.
[[noreturn]] void Invalid(const QString &name, const QString &text);

// Every child element of the named child, in order; none when it is missing.
template <typename Visit> void ForEachChild(const QDomElement &parent, const QString &name, Visit visit)
{
    const QDomElement list = parent.firstChildElement(name);
    for (QDomElement child = list.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        visit(child);
}

// The field tables of the CANopen records; reading refuses a bad value.
using XmlValues::TField;
using XmlValues::WriteFields;

template <typename T> void ReadFields(const QDomElement &parent, T &object, std::initializer_list<TField<T>> fields)
{
    XmlValues::ReadFields(parent, object, fields, Invalid);
}

} // namespace CanXml
