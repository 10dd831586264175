#pragma once

#include <QDomElement>
#include <QString>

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

} // namespace CanXml
