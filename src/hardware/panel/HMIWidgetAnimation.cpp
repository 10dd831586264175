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
    AppendText(node, QStringLiteral("enable"), FEnableVariable);
    AppendText(node, QStringLiteral("status"), FStatusVariable);
    AppendInteger(node, QStringLiteral("textStyle"), FTextStyle);
    AppendText(node, QStringLiteral("textValue"), FTextValue);
    AppendText(node, QStringLiteral("textVariable"), FTextVariable);
    AppendInteger(node, QStringLiteral("directionStyle"), FDirectionStyle);
    AppendInteger(node, QStringLiteral("directionValue"), FDirectionValue);
    AppendText(node, QStringLiteral("directionVariable"), FDirectionVariable);
    AppendInteger(node, QStringLiteral("speedStyle"), FSpeedStyle);
    AppendInteger(node, QStringLiteral("speedValue"), FSpeedValue);
    AppendText(node, QStringLiteral("speedVariable"), FSpeedVariable);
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
