/*
 * Adds up what the placed devices supply and draw on six voltage rails and tells whether the
 * supply suffices. The 3.3 V and 5 V rails count in every case; GetAnalogVoltage picks which
 * analog rails count besides them. The same verdicts can be written out as key=value lines.
 */
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Devices.h"

namespace {

// The order is shared with RAIL_KEYS and with the two arrays in GetPowerStatus; a new rail must go
// to the same place in all of them, before RAIL_COUNT.
enum TRail { r33, r5, r12, rM12, r15, r24, RAIL_COUNT };
const char *const RAIL_KEYS[RAIL_COUNT] = {"33", "5", "12", "M12", "15", "24"};

QString StatusLine(int rail, bool deficit)
{
    return QStringLiteral("status%1=%2").arg(QLatin1String(RAIL_KEYS[rail]), deficit ? "Deficit" : "OK");
}

} // namespace

int TDevices::GetAnalogVoltage() const
{
    // The first match wins: configuration 1 gives 12 whatever the family says, and a CPU's 24 V
    // supply is looked at only in families with analog power.
    if (BuildConfig1())
        return 12;
    if (FamilyProperty(QStringLiteral("has_analog_power"), QStringLiteral("true")) != QLatin1String("true"))
        return 24;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->DeviceClass() == DC_CPU && GetItem(i)->Profile->Supply24V > 0)
            return 24;
    return 15;
}

bool TDevices::GetPowerStatus(QStringList *lines) const
{
    int supply[RAIL_COUNT] = {}, cons[RAIL_COUNT] = {};
    const bool cfg1 = BuildConfig1();
    for (int i = 0; i < Count(); ++i) {
        const TDeviceProfile *p = GetItem(i)->Profile;
        if (!p || p->DeviceClass == DC_CHASSIS)
            continue;
        // A panel counts only as a consumer, on a single rail chosen by the build configuration.
        if (p->DeviceClass == DC_HMI) {
            if (cfg1)
                cons[r5] += p->Current5V;
            else
                cons[r33] += p->Current33V;
            continue;
        }
        const int s[RAIL_COUNT] = {p->Supply33V, p->Supply5V, p->Supply12V, p->SupplyM12V, p->Supply15V, p->Supply24V};
        const int c[RAIL_COUNT] = {p->Current33V,  p->Current5V,  p->Current12V,
                                   p->CurrentM12V, p->Current15V, p->Current24V};
        for (int r = 0; r < RAIL_COUNT; ++r) {
            supply[r] += s[r];
            cons[r] += c[r];
        }
    }
    // Equal sums are enough: 500 supplied against 500 drawn is OK, 501 drawn is a deficit.
    const auto deficit = [&](int r) { return supply[r] < cons[r]; };
    const int analog = GetAnalogVoltage();
    const bool analogPower =
        FamilyProperty(QStringLiteral("has_analog_power"), QStringLiteral("true")) == QLatin1String("true");
    // Without analog power a 24 V shortage does not change the result.
    bool ok = !deficit(r33) && !deficit(r5);
    if (analog == 12)
        ok = ok && !deficit(r12) && !deficit(rM12);
    else if (analog == 15)
        ok = ok && !deficit(r15);
    else if (analogPower)
        ok = ok && !deficit(r24);
    if (!lines)
        return ok;
    for (int r = 0; r < RAIL_COUNT; ++r)
        lines->append(QStringLiteral("supply%1=%2").arg(QLatin1String(RAIL_KEYS[r])).arg(supply[r]));
    for (int r = 0; r < RAIL_COUNT; ++r)
        lines->append(QStringLiteral("cons%1=%2").arg(QLatin1String(RAIL_KEYS[r])).arg(cons[r]));
    lines->append(StatusLine(r33, deficit(r33)));
    lines->append(StatusLine(r5, deficit(r5)));
    // Rails outside the chosen analog voltage are reported OK whatever their sums, so the status
    // lines agree with the returned result. The line order differs between the branches.
    if (analog == 12) {
        *lines << StatusLine(r12, deficit(r12)) << StatusLine(rM12, deficit(rM12)) << StatusLine(r15, false)
               << StatusLine(r24, false);
    } else if (analog == 15) {
        *lines << StatusLine(r15, deficit(r15)) << StatusLine(rM12, false) << StatusLine(r12, false)
               << StatusLine(r24, false);
    } else {
        *lines << StatusLine(r24, deficit(r24) && analogPower) << StatusLine(rM12, false) << StatusLine(r15, false)
               << StatusLine(r12, false);
    }
    return ok;
}
