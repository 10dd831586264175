#include "model/opc/OPCTagLine.h"

#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "model/opc/OPCItem.h"

#include <utility>

QString EscapeOPCAttribute(const QString &value)
{
    // The file declares no encoding and goes out in the system code page,
    // which an OPC server's XML reader takes for UTF-8: every character
    // beyond ASCII goes as a character reference, as do the tabs and line
    // breaks that the reader would turn into blanks.
    QString escaped;
    escaped.reserve(value.size());
    for (const char32_t c : value.toUcs4()) {
        if (c == U'&')
            escaped += QStringLiteral("&amp;");
        else if (c == U'<')
            escaped += QStringLiteral("&lt;");
        else if (c == U'"')
            escaped += QStringLiteral("&quot;");
        else if (c > 0x7E || c == U'\t' || c == U'\n' || c == U'\r')
            escaped += QStringLiteral("&#%1;").arg(uint(c));
        else
            escaped += QChar(char16_t(c));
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
