#pragma once

#include "model/iec/IECReference.h"

#include <QByteArray>

// A literal constant of compiled code.
class TIECLiteralReference final : public TIECReference {
public:
    const QString &Value() const { return FValue; }
    void SetValue(const QString &value) { FValue = value; }
    // The number base text of the literal ("10", "16", "2", "8").
    const QString &Base() const { return FBase; }
    void SetBase(const QString &base) { FBase = base; }

    // The literal's bytes as the controller holds them; false for a literal
    // without type, a BOOL, a non-elementary type and a REAL not in base 10.
    // A value that does not read raises K7Exception.
    bool BinaryValue(QByteArray &bytes) const;

private:
    QString FValue;
    QString FBase;
};
