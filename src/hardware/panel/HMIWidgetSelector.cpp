/*
 * Saves and loads the selector's only setting of its own, both ways under the name "positions".
 */
#include "hardware/panel/HMIWidgetSelector.h"

#include "hardware/panel/PanelXml.h"

void THMIWidgetSelector::WriteOwn(TXmlWriter &writer) const
{
    writer.Integer(u"positions", FPositions);
}

void THMIWidgetSelector::ReadOwn(const TXmlRecord &record)
{
    PanelXml::ReadInteger(record, QLatin1StringView("positions"), FPositions);
}
