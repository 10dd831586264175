/*
 * Stores, loads and renames the settings of a scrolling text field. The base class writes and
 * reads the common elements first and then calls WriteOwn or ReadOwn for the ones here. Constants
 * and variable names are both stored whatever the styles say, so switching a style loses neither.
 */
#include "hardware/panel/HMIWidgetAnimation.h"

#include "hardware/panel/PanelXml.h"
#include "platform/Translate.h"

using namespace PanelXml;

namespace {

// The untranslated "ScrollText" fills these 10 cells exactly.
const int DefaultSize = 10;

} // namespace

THMIWidgetAnimation::THMIWidgetAnimation() : THMIWidget(DefaultSize), FTextValue(_("ScrollText"))
{
}

void THMIWidgetAnimation::ReplaceVariable(const QString &oldName, const QString &newName)
{
    THMIWidget::ReplaceVariable(oldName, newName);
    // Every slot is tried, even after a match, because several may hold the same variable.
    for (QString *name : {&FTextVariable, &FEnableVariable, &FStatusVariable, &FDirectionVariable, &FSpeedVariable})
        ReplaceName(*name, oldName, newName);
}

void THMIWidgetAnimation::WriteOwn(TXmlWriter &writer) const
{
    writer.Text(u"enable", FEnableVariable);
    writer.Text(u"status", FStatusVariable);
    // Styles and the direction are stored as numbers, so reordering their enumerators would change
    // the meaning of stored screens.
    writer.Integer(u"textStyle", FTextStyle);
    writer.Text(u"textValue", FTextValue);
    writer.Text(u"textVariable", FTextVariable);
    writer.Integer(u"directionStyle", FDirectionStyle);
    writer.Integer(u"directionValue", FDirectionValue);
    writer.Text(u"directionVariable", FDirectionVariable);
    writer.Integer(u"speedStyle", FSpeedStyle);
    writer.Integer(u"speedValue", FSpeedValue);
    writer.Text(u"speedVariable", FSpeedVariable);
}

// Fills the members directly rather than through the setters; the base marks the list modified
// once, after this returns.
void THMIWidgetAnimation::ReadOwn(const TXmlRecord &record)
{
    ChildText(record, QLatin1StringView("enable"), FEnableVariable);
    ChildText(record, QLatin1StringView("status"), FStatusVariable);
    ReadEnum(record, QLatin1StringView("textStyle"), patConstant, FTextStyle);
    ChildText(record, QLatin1StringView("textValue"), FTextValue);
    ChildText(record, QLatin1StringView("textVariable"), FTextVariable);
    ReadEnum(record, QLatin1StringView("directionStyle"), patConstant, FDirectionStyle);
    ReadEnum(record, QLatin1StringView("directionValue"), advRightToLeft, FDirectionValue);
    ChildText(record, QLatin1StringView("directionVariable"), FDirectionVariable);
    ReadEnum(record, QLatin1StringView("speedStyle"), patConstant, FSpeedStyle);
    ReadInteger(record, QLatin1StringView("speedValue"), FSpeedValue);
    ChildText(record, QLatin1StringView("speedVariable"), FSpeedVariable);
}
