#include "hardware/panel/HMIWidgetSelector.h"

#include "hardware/panel/PanelXml.h"

void THMIWidgetSelector::WriteOwn(QDomElement &node) const
{
    PanelXml::AppendInteger(node, QStringLiteral("positions"), FPositions);
}

void THMIWidgetSelector::ReadOwn(const QDomElement &node)
{
    PanelXml::ReadInteger(node, QStringLiteral("positions"), FPositions);
}
