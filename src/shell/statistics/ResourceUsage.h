#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TController;

// One line of a resource grid: the texts of its columns and its usage in
// percent (the bar).
struct TUsageRow {
    QStringList Texts;
    double Usage = 0;
};

// How much of a controller's limited resources the project takes: the
// instances of the system function blocks against their limits, the user
// variable memory by region and the code and panel space of the image.
struct TResourceUsage {
    std::vector<TUsageRow> Blocks; // block, used, maximum, free
    std::vector<TUsageRow> Memory; // region, allocated, used
    std::vector<TUsageRow> Flash;  // region, allocated, used ("???" after a failed build)

    // Builds the controller with `build` (true when the image was made)
    // and measures it.
    static TResourceUsage Measure(TController &controller, const std::function<bool(TController &)> &build);
};

// used × 100 / allocated; 0 for nothing allocated.
double UsagePercent(qint64 used, qint64 allocated);
