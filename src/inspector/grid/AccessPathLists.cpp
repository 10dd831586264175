/*
 * Builds the texts that drop-down lists offer for access-path settings and converts Profibus sizes
 * between text and byte count. Number ranges come from NumberTexts, and enumerated entries from
 * the converters of their types. The list functions keep no state and build a new list on each
 * call. Sizes make a round trip: BytesToProfibusSize writes a three-digit count and a unit, which
 * ProfibusSizeToBytes and IsProfibusSizeInWords read back, so the format has to change in all
 * three together.
 */
#include "inspector/grid/AccessPathLists.h"

#include "hardware/accesspath/AccessPathTypes.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "inspector/grid/ValueLists.h"
#include "platform/Format.h"

namespace {

// Matches "word" and "words" alike, so the unit test needs no plural case.
const QLatin1String Word("word");

} // namespace

QStringList FillAlarmsQty(const TFramesetContainer &frameset)
{
    return NumberTexts(0, frameset.MaxAlarmsQty());
}

QStringList FillRefreshVariablesQty()
{
    return NumberTexts(0, 8);
}

QStringList FillFrameTimes(bool withZero)
{
    static const int times[] = {10,  20,  30,  40,  50,  60,  70,  80,  90,  100,  120,  150,
                                200, 220, 250, 300, 350, 400, 450, 500, 800, 1000, 1500, 2000};
    QStringList list;
    if (withZero)
        list << QStringLiteral("0");
    for (int t : times)
        list << QString::number(t);
    return list;
}

QStringList FillCanBaudRates()
{
    static const int rates[] = {20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000};
    QStringList list;
    for (int r : rates)
        list << QString::number(r);
    return list;
}

QStringList FillCobIds()
{
    return NumberTexts(1, 2047);
}

QStringList FillProfibusSizes()
{
    QStringList list;
    // Doubling gives the eight entries 1, 2, 4 up to 128 bytes.
    for (int bytes = 1; bytes <= 128; bytes *= 2)
        list << BytesToProfibusSize(bytes, false);
    // The loop counts words but the formatter takes bytes, hence the factor of two: 64 goes in as
    // 128 and comes out as "064 words".
    for (int words = 1; words <= 64; words *= 2)
        list << BytesToProfibusSize(2 * words, true);
    return list;
}

QStringList FillLnk05Directions()
{
    return {AccessPathDirectionToString(apdSend), AccessPathDirectionToString(apdReceive)};
}

QStringList FillProfibusDirections()
{
    return {ProfibusDirectionToString(pdIn), ProfibusDirectionToString(pdOut), ProfibusDirectionToString(pdInOut)};
}

QStringList FillByteOrders(bool withSwapped)
{
    QStringList list{RealDtCommModeToText(rdtIntel), RealDtCommModeToText(rdtModcom)};
    if (withSwapped)
        list << RealDtCommModeToText(rdtSwappedModcom);
    return list;
}

QStringList FillModbusFunctions()
{
    QStringList list;
    for (int function : {0, 1, 2, 3, 4, 5, 6, 15, 16}) {
        QString text;
        ModbusFunctionToString(function, text);
        list << text;
    }
    return list;
}

bool IsModbusWriteFunction(int function)
{
    return function == 5 || function == 6 || function == 15 || function == 16;
}

int ProfibusSizeToBytes(const QString &text)
{
    if (text.size() < 4)
        return 2;
    bool ok = false;
    // The padded count is read as decimal despite its leading zeros: "016 words" gives 16, doubled
    // below to 32 bytes.
    const int count = text.left(3).toInt(&ok, 10);
    if (!ok)
        return 2;
    return IsProfibusSizeInWords(text) ? 2 * count : count;
}

bool IsProfibusSizeInWords(const QString &text)
{
    return text.contains(Word);
}

QString BytesToProfibusSize(int bytes, bool inWords)
{
    // The singular is chosen by the byte count, as one word is two bytes: 2 gives "001 word" and 4
    // gives "002 words".
    if (inWords)
        return Format(QStringLiteral("%3.3d"), {bytes / 2}) +
               (bytes == 2 ? QStringLiteral(" word") : QStringLiteral(" words"));
    return Format(QStringLiteral("%3.3d"), {bytes}) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}
