#include "model/opc/OPCTagLine.h"

#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "model/opc/OPCItem.h"

#include <utility>

QString EscapeOPCAttribute(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            escaped += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QStringLiteral("&lt;");
        else if (c == QLatin1Char('"'))
            escaped += QStringLiteral("&quot;");
        else
            escaped += c;
    }
    return escaped;
}

QString OPCTagLine(const TOPCItem &item, const TIECReference &variable, int rate)
{
    const bool array = variable.VarType() == ivtArray;
    // The server reads the last index minus the first, one less than the
    // number of elements.
    const int elements = array ? variable.LastIndex() - variable.FirstIndex() : 1;
    const std::pair<const char *, QString> attributes[] = {
        {"id", item.GetPath()},
        {"dataType", variable.DataType()->OPCName()},
        {"address", QString::number(variable.IOAddress())},
        {"length", QString::number(variable.Size())},
        {"elements", QString::number(elements)},
        {"array", array ? QStringLiteral("1") : QStringLiteral("0")},
        {"rate", QString::number(rate)},
    };
    QString line = QStringLiteral("  <tag ");
    for (const auto &[name, value] : attributes)
        line += QLatin1String(name) + QStringLiteral("=\"") + EscapeOPCAttribute(value) + QStringLiteral("\" ");
    return line + QStringLiteral("/>");
}
