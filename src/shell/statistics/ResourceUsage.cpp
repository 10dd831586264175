/*
 * Turns a controller's block, memory and flash use into rows of ready-made texts with a
 * percentage. Measure runs the caller's build first and then fills the three grids. Only the flash
 * grid is told whether that build succeeded, and it reads its sizes from the controller's last
 * build result.
 */
#include "shell/statistics/ResourceUsage.h"

#include "build/result/BuildResult.h"
#include "build/result/LocalVarsUse.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <algorithm>

namespace {

// Flash the user image and the panel's configuration may take.
constexpr qint64 UserFlash = 0x80000;
constexpr qint64 PanelFlash = 0x10000;
// Data memory the user area, the data blocks and the locals share.
constexpr qint64 DataMemory = 0x10000;

TUsageRow Row(const QString &name, qint64 allocated, qint64 used)
{
    return {{name, QString::number(allocated), QString::number(used)}, UsagePercent(used, allocated)};
}

std::vector<TUsageRow> BlockRows(TApp &app)
{
    std::vector<TUsageRow> rows;
    for (const TFBUseStatistic &record : app.GetFBUseStatistcs()) {
        // Blocks not in use get no row, so this grid can be empty.
        if (record.Used <= 0)
            continue;
        // A negative maximum is a block without an instance limit: nothing
        // runs out, so neither a maximum nor a free count is shown.
        if (record.Maximum < 0)
            rows.push_back({{record.Names, QString::number(record.Used), _("No limit"), QString()}, 0});
        else
            rows.push_back({{record.Names, QString::number(record.Used), QString::number(record.Maximum),
                             QString::number(record.Free())},
                            UsagePercent(record.Used, record.Maximum)});
    }
    return rows;
}

std::vector<TUsageRow> MemoryRows(const TController &controller)
{
    const TMemoryArea &user = controller.GlobalDB()->UserArea;
    qint64 allocated[2] = {0, 0}; // fixed groups, free-form groups
    qint64 used[2] = {0, 0};
    for (int g = 0; g < user.Count(); ++g) {
        const TIECGlobalVariables *group = user.GetItem(g);
        const int kind = group->IsFree ? 1 : 0;
        // Allocation is summed per group and use per variable: a single group of Length 100 whose
        // variables' sizes add up to 60 shows 60 percent.
        allocated[kind] += group->Length;
        for (int v = 0; v < group->Count(); ++v)
            used[kind] += group->GetItem(v)->Size();
    }
    // A user area reaching past data memory leaves the locals nothing.
    const qint64 locals = std::max<qint64>(0, DataMemory - user.Address - allocated[0] - allocated[1]);
    // With the user area at 0x2000 and 0x3000 allocated to its groups, the locals are left 0x10000
    // - 0x5000 = 0xB000.
    return {Row(QStringLiteral("%MX %MW %MD %MR %MT"), allocated[0], used[0]),
            Row(_("Strings, Arrays, Structs"), allocated[1], used[1]),
            Row(_("Local Variables"), locals, GetLocalVarsUseStatistcs(controller))};
}

std::vector<TUsageRow> FlashRows(const TController &controller, bool built)
{
    const TBuildResult *result = controller.LastBuild();
    // The flag is tested as well as the pointer, so that after a failed build no sizes from
    // LastBuild are shown as if they were current.
    if (!built || !result)
        return {{{QStringLiteral("User Code/Config."), QString::number(UserFlash), QStringLiteral("???")}, 0},
                {{QStringLiteral("HMI/Screens Config."), QString::number(PanelFlash), QStringLiteral("???")}, 0}};
    return {Row(QStringLiteral("User Code/Config."), UserFlash, result->ImageSize()),
            Row(QStringLiteral("HMI/Screens Config."), PanelFlash, result->PanelSize())};
}

} // namespace

double UsagePercent(qint64 used, qint64 allocated)
{
    // The test avoids a division by zero. The result is not capped: 150 used of 100 gives 150.
    return allocated > 0 ? double(used) * 100.0 / double(allocated) : 0.0;
}

TResourceUsage TResourceUsage::Measure(TController &controller, const std::function<bool(TController &)> &build)
{
    // An empty function counts as a failed build, since calling it would throw. The build comes
    // before the rows so that they are read from the controller as it leaves it.
    const bool built = build && build(controller);
    TResourceUsage usage;
    usage.Blocks = BlockRows(*controller.App());
    usage.Memory = MemoryRows(controller);
    usage.Flash = FlashRows(controller, built);
    return usage;
}
