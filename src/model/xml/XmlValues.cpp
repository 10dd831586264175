#include "model/xml/XmlValues.h"

#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace XmlValues {

void ThrowBadValue(const QString &context, const QString &text)
{
    throw K7Exception(context + QStringLiteral("\r\n") + Format(_("\"%s\" is not a valid value."), {text}));
}

bool ChildText(const QDomElement &parent, const QString &name, QString &text)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        return false;
    text = child.text();
    return !text.isEmpty();
}

int ToInteger(const QString &text, const QString &context)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        ThrowBadValue(context, text);
    return value;
}

bool ReadInteger(const QDomElement &parent, const QString &name, int &value, const QString &context)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    value = ToInteger(text, context);
    return true;
}

bool ReadText(const QDomElement &parent, const QString &name, QString &value)
{
    return ChildText(parent, name, value);
}

bool ReadBoolean(const QDomElement &parent, const QString &name, bool &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    value = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return true;
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace XmlValues
