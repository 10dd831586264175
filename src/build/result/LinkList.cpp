/*
 * Turns a link list into the lines of an XML text: one linkinfo element holding one element per
 * entry, in list order, with names escaped for use as attributes.
 */
#include "build/result/LinkList.h"

namespace {

QString Attribute(const QString &value)
{
    QString out = value;
    // The ampersand goes first: replaced later, it would also hit the new entities and turn "&lt;"
    // into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QString Line(const TLinkEntry &link)
{
    const QString name = Attribute(link.Name);
    switch (link.Kind) {
    case TLinkEntry::lkLabel:
        return QStringLiteral(" <label name=\"%1\" address=\"%2\" />").arg(name).arg(link.Address);
    case TLinkEntry::lkJump:
        return QStringLiteral("  <jump label=\"%1\" address=\"%2\" />").arg(name).arg(link.Address);
    case TLinkEntry::lkCall:
        return QStringLiteral("  <call pou=\"%1\" address=\"%2\" />").arg(name).arg(link.Address);
    case TLinkEntry::lkFunction:
        return QStringLiteral(" <function name=\"%1\" address=\"%2\" />").arg(name).arg(link.Address);
    case TLinkEntry::lkFunctionBlock:
        return QStringLiteral(" <function_block name=\"%1\" address=\"%2\" instance_name=\"%3\"/>")
            .arg(name)
            .arg(link.Address)
            .arg(Attribute(link.InstanceName));
    }
    // Reached only by a kind outside the cases above; LinkInfoLines still adds the empty line.
    return QString();
}

} // namespace

QStringList LinkInfoLines(const TLinkList &links)
{
    QStringList lines;
    // Two more for the opening and closing tags, which an empty list gets as well.
    lines.reserve(qsizetype(links.size()) + 2);
    lines << QStringLiteral("<linkinfo>");
    for (const TLinkEntry &link : links)
        lines << Line(link);
    lines << QStringLiteral("</linkinfo>");
    return lines;
}
