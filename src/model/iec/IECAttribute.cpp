/*
 * Turns attributes into text and back in two forms: translated through _() and as the plain
 * keyword. Both forms share one keyword list and one reading order, and a text that matches
 * nothing reads as atbNone.
 */
#include "model/iec/IECAttribute.h"

#include "platform/Translate.h"

namespace {

const char *Keyword(TIECAttribute attribute)
{
    switch (attribute) {
    case atbRetain:
        return N_("RETAIN");
    case atbConstant:
        return N_("CONSTANT");
    case atbNonRetain:
        return N_("NON RETAIN");
    default:
        return "";
    }
}

// Tried in this order when a text is read back.
const TIECAttribute ReadOrder[] = {atbRetain, atbNonRetain, atbConstant};

} // namespace

QString AttributeToText(TIECAttribute attribute)
{
    return attribute == atbNone ? QString() : _(Keyword(attribute));
}

QString AttributeToTextDef(TIECAttribute attribute, TIECAttribute defaultAttribute)
{
    return AttributeToText(attribute == atbNone ? defaultAttribute : attribute);
}

TIECAttribute TextToAttribute(const QString &text)
{
    // Only the input is put in capitals, so a translation can match only if it is in capitals
    // itself; KeywordToAttribute ignores case on both sides.
    const QString upper = text.toUpper();
    for (TIECAttribute attribute : ReadOrder)
        if (upper == _(Keyword(attribute)))
            return attribute;
    return atbNone;
}

QString AttributeToKeyword(TIECAttribute attribute)
{
    return QString::fromLatin1(Keyword(attribute));
}

TIECAttribute KeywordToAttribute(const QString &text)
{
    for (TIECAttribute attribute : ReadOrder)
        if (text.compare(QLatin1String(Keyword(attribute)), Qt::CaseInsensitive) == 0)
            return attribute;
    return atbNone;
}
