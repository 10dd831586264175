#pragma once

#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

class TSimFamily;
class TSimMemory;

// How a variable's bytes read: BOOL is one byte (bit 0 clear for TRUE).
enum TSimValueKind { svkBool, svkByte, svkInt, svkDint, svkReal };

// A variable in the simulator's memories: its protocol address.
struct TSimVariable {
    quint32 Address = 0;
    TSimValueKind Kind = svkBool;
};

// Resolves IEC direct addresses over the simulator's memories:
// - %MX, %MW, %MD, %MR, %MT, %MA, %MB n: the n-th variable (from 1) of the
//   user-area group in data memory; the groups follow one another from the
//   user area's address in the family's order, with the sizes the booted
//   image's user-area information gives (the family's for groups it omits);
// - %I and %Q digital points in the I/O simulation area, numbered as the
//   family's build configuration names them: "1" slot.point (hexadecimal,
//   from 0), "2" chassis.slot.point (decimal, from 1); every slot holds 32
//   bytes of input and 32 of output image from the family's initial input
//   and output addresses, one byte a point.
class TSimAddresses {
public:
    explicit TSimAddresses(const TSimFamily &family);

    // False with the reason when the text names no variable of the memories.
    bool Resolve(const QString &iec, TSimMemory &memory, TSimVariable &variable, QString &error) const;
    // Where the booted image's user area begins in data memory (and its
    // BOOL groups lie); false without the image's user-area information.
    bool UserArea(TSimMemory &memory, qint64 &first, std::vector<std::pair<qint64, qint64>> &booleans) const;

private:
    bool ResolveUser(const QString &prefix, const QString &number, TSimMemory &memory, TSimVariable &variable,
                     QString &error) const;
    bool ResolvePoint(const QString &prefix, const QString &place, TSimVariable &variable, QString &error) const;

    const TSimFamily &FFamily;
    int FBuildConfig;
    quint32 FInputs, FOutputs;
};
