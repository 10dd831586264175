#include "hardware/canopen/CanXml.h"

#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDomDocument>

namespace {

// The text of the named child, when it exists and is not empty.
bool ChildText(const QDomElement &parent, const QString &name, QString &text)
{
    text = parent.firstChildElement(name).text();
    return !text.isEmpty();
}

[[noreturn]] void ThrowInvalid(const QString &name, const QString &text)
{
    throw K7Exception(Format(_("CANopen network data corrupted: the element \"%s\" holds \"%s\"."), {name, text}));
}

qint64 ParseInteger(const QString &name, const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        ThrowInvalid(name, text);
    return value;
}

} // namespace

QDomElement CanXml::AppendElement(QDomElement &parent, const QString &name)
{
    QDomElement element = parent.ownerDocument().createElement(name);
    parent.appendChild(element);
    return element;
}

void CanXml::AppendText(QDomElement &parent, const QString &name, const QString &value)
{
    AppendTextElement(parent, name, value);
}

void CanXml::AppendInt(QDomElement &parent, const QString &name, qint64 value)
{
    AppendText(parent, name, QString::number(value));
}

void CanXml::AppendBool(QDomElement &parent, const QString &name, bool value)
{
    AppendText(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CanXml::ReadString(const QDomElement &parent, const QString &name, QString &value)
{
    QString text;
    if (ChildText(parent, name, text))
        value = text;
}

void CanXml::ReadInt(const QDomElement &parent, const QString &name, int &value)
{
    ReadRange(parent, name, INT_MIN, INT_MAX, value);
}

void CanXml::ReadInt64(const QDomElement &parent, const QString &name, qint64 &value)
{
    QString text;
    if (ChildText(parent, name, text))
        value = ParseInteger(name, text);
}

void CanXml::ReadBool(const QDomElement &parent, const QString &name, bool &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        value = false;
    else
        value = ParseInteger(name, text) != 0;
}

void CanXml::ReadRange(const QDomElement &parent, const QString &name, int first, int last, int &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return;
    const qint64 number = ParseInteger(name, text);
    if (number < first || number > last)
        ThrowInvalid(name, text);
    value = int(number);
}
