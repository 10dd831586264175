#include "hardware/panel/HMIWidgetText.h"

#include "hardware/panel/PanelServices.h"
#include "hardware/panel/PanelXml.h"

#include <QStringList>
#include <algorithm>

using namespace PanelXml;

namespace {

const int DefaultSize = 4;

bool IsTimeType(const QString &type)
{
    static const QStringList types = {QStringLiteral("TIME"), QStringLiteral("TIME_OF_DAY"), QStringLiteral("DATE"),
                                      QStringLiteral("DATE_AND_TIME")};
    return types.contains(type);
}

bool IsSignedType(const QString &type)
{
    return type == QLatin1String("INT") || type == QLatin1String("DINT") || type == QLatin1String("REAL");
}

QString Repeated(QChar character, int count)
{
    return QString(std::max(0, count), character);
}

} // namespace

THMIWidgetText::THMIWidgetText() : THMIWidget(DefaultSize)
{
}

int THMIWidgetText::GetColumnsUsed() const
{
    return FSize + (FPrecision > 0 ? 1 : 0);
}

QString THMIWidgetText::VariableType() const
{
    return PanelServices().GlobalVariableType(Variable()).toUpper();
}

QString THMIWidgetText::GetFormat() const
{
    return IsTimeType(VariableType()) ? FDisplayMask : GetNumberFormat();
}

QString THMIWidgetText::GetNumberFormat() const
{
    const int decimals = std::max(0, std::min(FSize, FPrecision));
    QString picture;
    if (decimals == 0)
        picture = Repeated(FPassword ? QLatin1Char('*') : QLatin1Char('9'), FSize);
    else
        picture =
            Repeated(QLatin1Char('9'), FSize - decimals) + QLatin1Char('.') + Repeated(QLatin1Char('9'), decimals);
    const QString type = VariableType();
    if (IsSignedType(type))
        picture.prepend(QLatin1Char('-'));
    if (type == QLatin1String("REAL") && FNotation)
        picture += QStringLiteral("E+00");
    return picture;
}

void THMIWidgetText::WriteOwn(QDomElement &node) const
{
    AppendInteger(node, QStringLiteral("precision"), FPrecision);
    AppendText(node, QStringLiteral("min"), FMin);
    AppendText(node, QStringLiteral("max"), FMax);
    AppendBoolean(node, QStringLiteral("editable"), FEditable);
    AppendText(node, QStringLiteral("displayMask"), FDisplayMask);
    AppendBoolean(node, QStringLiteral("notation"), FNotation);
    AppendBoolean(node, QStringLiteral("password"), FPassword);
}

void THMIWidgetText::ReadOwn(const QDomElement &node)
{
    ReadInteger(node, QStringLiteral("precision"), FPrecision);
    ChildText(node, QStringLiteral("min"), FMin);
    ChildText(node, QStringLiteral("max"), FMax);
    ReadBoolean(node, QStringLiteral("editable"), FEditable);
    ChildText(node, QStringLiteral("displayMask"), FDisplayMask);
    ReadBoolean(node, QStringLiteral("notation"), FNotation);
    ReadBoolean(node, QStringLiteral("password"), FPassword);
}
