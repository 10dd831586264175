/*
 * Shows the power budget of a controller's hardware as one read-only category per supply rail. The
 * device collection first fills a list of named values, from which each rail picks its own by key.
 * The configuration and the analog voltage decide which rails appear.
 */
#include "inspector/pages/PowerPage.h"

#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Devices.h"
#include "inspector/grid/PropertyPage.h"
#include "platform/Translate.h"

namespace {

struct TRail {
    const char *Caption;
    const char *Key; // after "supply", "cons" and "status"
};

void AddRail(TPropertyPage &page, const QStringList &budget, const TRail &rail, bool supplied)
{
    TPropertyCategory &category = page.Add(_(rail.Caption));
    const auto value = [&](const char *what) {
        // The name joins a prefix and the rail's key: for the 5 Vdc rail supply5 and cons5, for
        // -12 Vdc supplyM12 and consM12. A value absent from the budget reads as 0.
        return MetadataValue(budget, QLatin1String(what) + QLatin1String(rail.Key), QStringLiteral("0"));
    };
    if (supplied)
        category.Add(TPropertyItemKind::Text, _("Supplied"), value("supply") + QStringLiteral(" mA")).SetReadOnly();
    category.Add(TPropertyItemKind::Text, _("Used"), value("cons") + QStringLiteral(" mA")).SetReadOnly();
    // The status is shown as the budget words it.
    category
        .Add(TPropertyItemKind::Text, _("Status"),
             MetadataValue(budget, QLatin1String("status") + QLatin1String(rail.Key), {}))
        .SetReadOnly();
}

} // namespace

void BuildDevices(TDevices &devices, TPropertyPage &page)
{
    QStringList budget;
    devices.GetPowerStatus(&budget);
    if (!devices.BuildConfig1())
        AddRail(page, budget, {N_("3.3 Vdc"), "33"}, true);
    else
        AddRail(page, budget, {N_("5 Vdc"), "5"}, true);
    switch (devices.GetAnalogVoltage()) {
    case 12:
        AddRail(page, budget, {N_("12 Vdc"), "12"}, true);
        AddRail(page, budget, {N_("-12 Vdc"), "M12"}, true);
        break;
    case 15:
        AddRail(page, budget, {N_("15 Vdc"), "15"}, true);
        break;
    default:
        // Any other voltage shows the 24 Vdc rail. Its Supplied row is left out when the family
        // sets has_analog_power to something other than true; a family without the property keeps
        // the row.
        AddRail(page, budget, {N_("24 Vdc"), "24"},
                devices.FamilyProperty(QStringLiteral("has_analog_power"), QStringLiteral("true")) ==
                    QLatin1String("true"));
        break;
    }
}
