#pragma once

#include <QSet>
#include <QtGlobal>
#include <vector>

// The simulated plant's inputs, and the one way they reach the program.
//
// The inputs lie in the I/O simulation area from the family's first input
// address up to its first output address, and at the same offsets in data
// memory, where the program reads them. Whoever sets an input (the I/O
// simulator panel, a set value or a process script) writes the plant's
// value; the last write wins, and the program sees it from its next scan
// on. A forced input byte (forcing on, bit 6 clear in data memory) keeps
// its forced value until the force is released; then the plant's value
// comes back. Reads of the area give what the program sees: the plant's
// value, or the forced byte with its force bits.
//
// The plant is not memory: a boot starts every input at the value the
// image gives it (its type's default), whatever data memory held before.
class TSimInputImage {
public:
    TSimInputImage(std::vector<quint8> &area, std::vector<quint8> &data);

    // Offsets [first, end) of the inputs in the area (and data memory).
    void SetRange(qint64 first, qint64 end);
    qint64 First() const { return FFirst; }
    qint64 End() const { return FEnd; }
    bool IsInput(qint64 offset) const { return offset >= FFirst && offset < FEnd; }

    // The BOOL bytes a force may hold (the image's used booleans), and
    // whether forcing is on.
    void SetForcible(QSet<quint16> forcible) { FForcible = std::move(forcible); }
    void SetForcing(bool on) { FForcing = on; }

    // Bytes of the area were written (by a peer or a script): those that
    // are inputs become the plant's values at once.
    void Written(qint64 offset, qint64 length);
    // A peer writes data memory there: the inputs it sets become the
    // plant's values too (a value set on an input), except a force's own
    // traffic (the byte was forced, or the write forces it).
    void BeforeDataWrite(qint64 offset, qint64 length);
    void DataWritten(qint64 offset, qint64 length);
    // After a boot: every input takes the value data memory now holds
    // (the image's initial values), in the plant and in the area.
    void Reset();
    // At the start of a scan: the plant's values into data memory, except
    // where a force holds the byte; the area shows what the program sees.
    void ToProgram();

private:
    bool Forced(qint64 offset) const;
    void Apply(qint64 offset);

    std::vector<quint8> &FArea;
    std::vector<quint8> &FData;
    std::vector<quint8> FPlant;
    qint64 FFirst = 0;
    qint64 FEnd = 0;
    QSet<qint64> FWasForced; // of the data write under way
    QSet<quint16> FForcible;
    bool FForcing = false;
};
