#pragma once

#include "model/iec/IECDirection.h"

#include <QByteArray>
#include <QString>

class TTag;

enum TSimPointStyle { spsDigital, spsAnalog };

// One simulated I/O point of the I/O simulator: a tag in the simulator's
// I/O memory at its device variable's address, and how the panel shows and
// drives it. It keeps what it shows of the variable, never the variable:
// the device may be deleted while the simulation runs the image that has it
// (the tag's own pointer to it is forgotten then).
class TSimPoint {
public:
    TSimPoint(TTag *tag, TSimPointStyle style, TIECDirection direction);

    TTag *Tag() const { return FTag; }
    TSimPointStyle Style() const { return FStyle; }
    TIECDirection Direction() const { return FDirection; }
    bool IsInput() const { return FDirection == dirIn; }

    // The row's text: the point's label, its IEC name and its name.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }

    // Display scale of an analog point: the raw range 0..Divisions shows
    // as Min..Max followed by Suffix.
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Divisions() const { return FDivisions; }
    const QString &Suffix() const { return FSuffix; }
    // An unusable scale (no positive full scale, or an empty display range)
    // keeps the defaults, so that no view divides by zero.
    void SetScale(int min, int max, int divisions, const QString &suffix);
    // The scaled value of a raw one, as the panel shows it.
    double Scaled(int raw) const;

    // Bytes of the variable's value in controller memory (BOOL: 1).
    int ValueSize() const { return FValueSize; }
    void SetValueSize(int size) { FValueSize = size; }
    // What an input writes: a digital one 0xFE when on (raw != 0) and 0xFF
    // when off; an analog one the raw value, little-endian, in ValueSize
    // bytes.
    QByteArray InputBytes(int raw) const;

    static constexpr int DefaultMin = 0;
    static constexpr int DefaultMax = 10;
    static constexpr int DefaultDivisions = 4095;

private:
    TTag *FTag;
    TSimPointStyle FStyle;
    TIECDirection FDirection;
    QString FCaption;
    int FMin = DefaultMin;
    int FMax = DefaultMax;
    int FDivisions = DefaultDivisions;
    QString FSuffix;
    int FValueSize = 1;
};
