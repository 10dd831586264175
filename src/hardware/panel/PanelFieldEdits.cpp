/*
 * Decides where a new, dropped or pasted field goes on a screen and whether it may be added at
 * all. Cells come from TPanelGeometry, except for fields whose place is fixed. Paste checks the
 * limit, the kind and the content of the record in that order before it changes the screen, and
 * reports the result as a TPasteOutcome.
 */
#include "hardware/panel/PanelFieldEdits.h"

#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "model/xml/XmlRecord.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace PanelFieldEdits {

QString TooManyText()
{
    return _("Up to 15 controls per screen are allowed");
}

bool IsFull(const THMIScreen &screen)
{
    // Full from 15 on, so a screen with 14 fields still takes one more.
    return screen.WidgetCount() >= MaxWidgets;
}

TPanelCell InsertCell(const TPanelGeometry &geometry, const QString &className, const QPoint &point,
                      const QSize &controlSize, int controlColumns)
{
    if (className == QLatin1String(THMIWidgetOnOff::ClassName))
        return {geometry.Rows(), 1};
    return geometry.SnapCell(QRect(point, controlSize), controlColumns);
}

TPanelCell SnapCell(const TPanelGeometry &geometry, const THMIWidget &widget, const QRect &bounds, int controlColumns)
{
    if (widget.FixedPosition())
        return {widget.Row(), widget.Column()};
    return geometry.SnapCell(bounds, controlColumns);
}

TPasteOutcome Paste(THMIScreen &screen, const TXmlRecord &data, int column, int row)
{
    if (IsFull(screen))
        return {TPasteResult::Full, nullptr, TooManyText()};
    // The empty outcome stands for Ignored, with no widget and no message.
    if (!data.Has(QLatin1StringView("type")))
        return {};
    std::unique_ptr<THMIWidget> widget = CreateHMIWidget(data.Text(QLatin1StringView("type")).toString());
    if (!widget)
        return {};
    try {
        widget->SetFromXmlStream(data);
    } catch (const K7Exception &e) {
        // Returning here destroys the widget, which has not been handed to the screen yet.
        return {TPasteResult::Failed, nullptr, e.Message()};
    }
    // Ownership moves to the screen, so `pasted` is only borrowed from here on. AddWidget takes
    // the column before the row, the reverse of TPanelCell.
    THMIWidget *pasted = screen.AddWidget(std::move(widget), column, row);
    pasted->SetRow(row);
    pasted->SetColumn(column);
    pasted->AdjustVisual();
    screen.SetModified();
    pasted->SetMarked(true);
    return {TPasteResult::Pasted, pasted, {}};
}

} // namespace PanelFieldEdits
