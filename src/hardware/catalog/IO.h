#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

enum TIODirection : uint8_t { iodInput = 0, iodOutput = 1, iodInOut = 2 };

// I/O class of analog groups; the other I/O classes are catalog data.
constexpr uint8_t IO_CLASS_ANALOG = 2;

// One I/O group of a device profile: Quantity points named from Prefix.
class TIO {
public:
    uint8_t IOClass = 0;
    TIODirection Direction = iodInput;
    int Quantity = 0; // for a chassis' first group: its slot count
    QString Prefix;
    QStringList DataTypes;
    QStringList Descriptions;
    QStringList Labels;
    QStringList Metadata;

    QString GetProperty(const QString &key, const QString &defaultValue) const;
};
