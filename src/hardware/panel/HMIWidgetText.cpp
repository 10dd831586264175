/*
 * Derives the format picture of a value field from its size, precision, flags and the type of its
 * variable, and saves and loads its settings. GetFormat asks the panel services for the type on
 * each call and picks either the display mask or the number picture, which Preview then shows. The
 * picture is not cached, so it follows a change of the variable's type the next time it is asked
 * for.
 */
#include "hardware/panel/HMIWidgetText.h"

#include "hardware/panel/PanelServices.h"
#include "hardware/panel/PanelXml.h"

#include <QStringList>
#include <algorithm>

using namespace PanelXml;

namespace {

const int TextDefaultSize = 4;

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

QString RepeatedChar(QChar character, int count)
{
    return QString(std::max(0, count), character);
}

} // namespace

THMIWidgetText::THMIWidgetText() : THMIWidget(TextDefaultSize)
{
}

int THMIWidgetText::GetColumnsUsed() const
{
    // Size counts digits only: size 6 and precision 2 give 7, the length of "9999.99".
    return FSize + (FPrecision > 0 ? 1 : 0);
}

QString THMIWidgetText::VariableType() const
{
    // Upper case, because the type checks above compare exactly with upper-case names.
    return PanelServices().GlobalVariableType(Variable()).toUpper();
}

QString THMIWidgetText::GetFormat() const
{
    return IsTimeType(VariableType()) ? FDisplayMask : GetNumberFormat();
}

QString THMIWidgetText::GetNumberFormat() const
{
    // Keeps the decimals within the size: size 4 and precision 6 give ".9999", still four digits.
    const int decimals = std::max(0, std::min(FSize, FPrecision));
    QString picture;
    if (decimals == 0)
        picture = RepeatedChar(FPassword ? QLatin1Char('*') : QLatin1Char('9'), FSize);
    else
        picture = RepeatedChar(QLatin1Char('9'), FSize - decimals) + QLatin1Char('.') +
                  RepeatedChar(QLatin1Char('9'), decimals);
    const QString type = VariableType();
    if (IsSignedType(type))
        picture.prepend(QLatin1Char('-'));
    // Size 6 and precision 2 end as "-9999.99E+00" for a REAL with notation and as "-9999.99"
    // without it.
    if (type == QLatin1String("REAL") && FNotation)
        picture += QStringLiteral("E+00");
    return picture;
}

void THMIWidgetText::WriteOwn(TXmlWriter &writer) const
{
    writer.Integer(u"precision", FPrecision);
    writer.Text(u"min", FMin);
    writer.Text(u"max", FMax);
    writer.Boolean(u"editable", FEditable);
    writer.Text(u"displayMask", FDisplayMask);
    writer.Boolean(u"notation", FNotation);
    writer.Boolean(u"password", FPassword);
}

void THMIWidgetText::ReadOwn(const TXmlRecord &record)
{
    ReadInteger(record, QLatin1StringView("precision"), FPrecision);
    ChildText(record, QLatin1StringView("min"), FMin);
    ChildText(record, QLatin1StringView("max"), FMax);
    ReadBoolean(record, QLatin1StringView("editable"), FEditable);
    ChildText(record, QLatin1StringView("displayMask"), FDisplayMask);
    ReadBoolean(record, QLatin1StringView("notation"), FNotation);
    ReadBoolean(record, QLatin1StringView("password"), FPassword);
}
