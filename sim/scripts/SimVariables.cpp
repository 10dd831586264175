/*
 * Reads and writes single simulator variables as script values. Both directions go through Bytes,
 * which resolves the address and yields a pointer into the simulator's own memory, so a write
 * takes effect in place and is then reported with NoteWrite. The variable's kind decides the
 * conversion, and a refused value leaves the memory untouched.
 */
#include "scripts/SimVariables.h"

#include "SimMemory.h"
#include "comm/frame/PayloadWriter.h"

#include <cstring>

namespace {

int SizeOf(TSimValueKind kind)
{
    switch (kind) {
    case svkBool:
    case svkByte:
        return 1;
    case svkInt:
        return 2;
    default:
        return 4;
    }
}

// The integer fits `bits` bits read as signed or as unsigned.
bool FitsBits(qint64 value, int bits)
{
    // Sixteen bits take -32768 to 65535; 65535 written to a word reads back as -1, because Read
    // sign-extends.
    return value >= -(qint64(1) << (bits - 1)) && value < (qint64(1) << bits);
}

bool IntegerOf(const TSimValue &value, qint64 &integer)
{
    if (const bool *b = std::get_if<bool>(&value))
        integer = *b ? 1 : 0;
    else if (const qint64 *i = std::get_if<qint64>(&value))
        integer = *i;
    else
        return false;
    return true;
}

} // namespace

TSimVariables::TSimVariables(TSimMemory &memory, const TSimFamily &family) : FMemory(memory), FAddresses(family)
{
}

quint8 *TSimVariables::Bytes(const QString &iec, TSimVariable &variable, QString &error)
{
    if (!FAddresses.Resolve(iec, FMemory, variable, error))
        return nullptr;
    // The size depends on the kind, so this can only follow a successful Resolve.
    quint8 *bytes = FMemory.At(TSimMemory::kData, variable.Address, SizeOf(variable.Kind));
    if (!bytes)
        error = QStringLiteral("%1 lies outside the simulator's memory").arg(iec);
    return bytes;
}

bool TSimVariables::Read(const QString &iec, TSimValue &value, QString &error)
{
    TSimVariable variable;
    const quint8 *p = Bytes(iec, variable, error);
    if (!p)
        return false;
    switch (variable.Kind) {
    case svkBool:
        // The stored bit is inverted: 0xFE reads as true and 0xFF as false.
        value = (p[0] & 1) == 0;
        break;
    case svkByte:
        value = qint64(p[0]);
        break;
    case svkInt:
        value = qint64(qint16(LittleEndian16(p)));
        break;
    case svkDint:
        value = qint64(qint32(LittleEndian32(p)));
        break;
    case svkReal: {
        const quint32 bits = LittleEndian32(p);
        float real = 0;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&real, &bits, sizeof real);
        value = double(real);
        break;
    }
    }
    return true;
}

bool TSimVariables::Write(const QString &iec, const TSimValue &value, QString &error)
{
    TSimVariable variable;
    quint8 *p = Bytes(iec, variable, error);
    if (!p)
        return false;
    qint64 integer = 0;
    if (variable.Kind == svkReal) {
        const double *real = std::get_if<double>(&value);
        // A REAL also takes integers and booleans. The value is narrowed to single precision, so
        // 0.1 does not read back exactly.
        const float single = real ? float(*real) : IntegerOf(value, integer) ? float(integer) : 0.0f;
        quint32 bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        PutLittleEndian32(p, bits);
        FMemory.NoteWrite(variable.Address, 4);
        return true;
    }
    const int bits = 8 * SizeOf(variable.Kind);
    // Comes before the BOOL branch, so a floating-point value is refused there too.
    if (!IntegerOf(value, integer)) {
        error = QStringLiteral("%1 takes an integer or a boolean").arg(iec);
        return false;
    }
    if (variable.Kind == svkBool) {
        // Any nonzero integer counts as TRUE and clears bit 0: 0xFF becomes 0xFE.
        p[0] = quint8((p[0] & 0xFE) | (integer ? 0 : 1));
    } else if (!FitsBits(integer, bits)) {
        error = QStringLiteral("%1 does not fit %2").arg(integer).arg(iec);
        return false;
    } else {
        // Low byte first: -2 in a word is stored as FE FF.
        for (int i = 0; i < bits / 8; ++i)
            p[i] = quint8(quint64(integer) >> (8 * i));
    }
    // An input goes to the plant like the panel's writes: the program sees
    // it from its next scan.
    FMemory.NoteWrite(variable.Address, bits / 8);
    return true;
}
