#include "hardware/panel/HMIWidgetAnimation.h"

#include "hardware/panel/PanelXml.h"
#include "platform/Translate.h"

using namespace PanelXml;

namespace {

const int DefaultSize = 10;

} // namespace

THMIWidgetAnimation::THMIWidgetAnimation() : THMIWidget(DefaultSize), FTextValue(_("ScrollText"))
{
}

void THMIWidgetAnimation::ReplaceVariable(const QString &oldName, const QString &newName)
{
    THMIWidget::ReplaceVariable(oldName, newName);
    for (QString *name : {&FTextVariable, &FEnableVariable, &FStatusVariable, &FDirectionVariable, &FSpeedVariable})
        ReplaceName(*name, oldName, newName);
}

void THMIWidgetAnimation::WriteOwn(QDomElement &node) const
{
    AppendTextElement(node, QStringLiteral("enable"), FEnableVariable);
    AppendTextElement(node, QStringLiteral("status"), FStatusVariable);
    AppendIntegerElement(node, QStringLiteral("textStyle"), FTextStyle);
    AppendTextElement(node, QStringLiteral("textValue"), FTextValue);
    AppendTextElement(node, QStringLiteral("textVariable"), FTextVariable);
    AppendIntegerElement(node, QStringLiteral("directionStyle"), FDirectionStyle);
    AppendIntegerElement(node, QStringLiteral("directionValue"), FDirectionValue);
    AppendTextElement(node, QStringLiteral("directionVariable"), FDirectionVariable);
    AppendIntegerElement(node, QStringLiteral("speedStyle"), FSpeedStyle);
    AppendIntegerElement(node, QStringLiteral("speedValue"), FSpeedValue);
    AppendTextElement(node, QStringLiteral("speedVariable"), FSpeedVariable);
}

void THMIWidgetAnimation::ReadOwn(const QDomElement &node)
{
    ChildText(node, QStringLiteral("enable"), FEnableVariable);
    ChildText(node, QStringLiteral("status"), FStatusVariable);
    ReadEnum(node, QStringLiteral("textStyle"), patConstant, FTextStyle);
    ChildText(node, QStringLiteral("textValue"), FTextValue);
    ChildText(node, QStringLiteral("textVariable"), FTextVariable);
    ReadEnum(node, QStringLiteral("directionStyle"), patConstant, FDirectionStyle);
    ReadEnum(node, QStringLiteral("directionValue"), advRightToLeft, FDirectionValue);
    ChildText(node, QStringLiteral("directionVariable"), FDirectionVariable);
    ReadEnum(node, QStringLiteral("speedStyle"), patConstant, FSpeedStyle);
    ReadInteger(node, QStringLiteral("speedValue"), FSpeedValue);
    ChildText(node, QStringLiteral("speedVariable"), FSpeedVariable);
}
