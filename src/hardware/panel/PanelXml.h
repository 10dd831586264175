#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

// The element-text conventions of the panel documents: values as element
// text, Booleans as "true"/"false", integers and enumerations in decimal.
namespace PanelXml {

void AppendText(QDomElement &parent, const QString &name, const QString &value);
void AppendInteger(QDomElement &parent, const QString &name, int value);
void AppendBoolean(QDomElement &parent, const QString &name, bool value);

// The text of the named child, when the child exists and is not empty.
bool ChildText(const QDomElement &parent, const QString &name, QString &text);
// Reads a present, non-empty child; a text that is not a whole number (or
// an ordinal above maxOrdinal) throws K7Exception naming the element.
bool ReadInteger(const QDomElement &parent, const QString &name, int &value);
bool ReadOrdinal(const QDomElement &parent, const QString &name, int maxOrdinal, int &value);
// "true" in any case is true, any other text false.
bool ReadBoolean(const QDomElement &parent, const QString &name, bool &value);

template <typename TEnum> bool ReadEnum(const QDomElement &parent, const QString &name, TEnum last, TEnum &value)
{
    int ordinal = 0;
    if (!ReadOrdinal(parent, name, int(last), ordinal))
        return false;
    value = TEnum(ordinal);
    return true;
}

// Lines each ended by CR LF; and back, at CR LF, LF or CR, a final line
// break ending the last line rather than starting an empty one.
QString JoinLines(const QStringList &lines);
QStringList SplitLines(const QString &text);

// Parses a document keeping the blanks of elements that hold only blanks
// (a screen row of spaces), which the DOM parser would drop; the
// indentation between elements is not kept. False with a reason when the
// bytes are not well-formed XML.
bool Parse(const QByteArray &xml, QDomDocument &document, QString &error);

} // namespace PanelXml
