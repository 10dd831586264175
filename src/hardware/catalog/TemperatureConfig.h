#pragma once

#include <QString>

// One row of the sensor table: limits and type codes of a sensor, plain and
// with cold-junction compensation.
struct TTemperatureConfig {
    int SensorType = 0; // 0 PT100, 1 thermocouple
    QString SensorSub;  // thermocouple type ("J", "K" ...)
    int _Type = 0;
    int Min = 0;
    int Max = 0;
    int TypeCj = 0;
    int MinCj = 0;
    int MaxCj = 0;
};
