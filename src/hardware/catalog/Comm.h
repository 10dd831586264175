#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// One communication port of a device profile.
class TComm {
public:
    uint8_t CommClass = 0;
    QString Name; // translated
    QStringList Metadata;

    QString GetProperty(const QString &key, const QString &defaultValue) const;
    // The port's kind as shown to the user ("RS232", "CAN" ...).
    QString Description() const;
};
