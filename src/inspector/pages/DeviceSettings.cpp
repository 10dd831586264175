/*
 * Converts device settings between their stored values and the translated texts of the property
 * page, lists the modes a digital channel may take, and keeps the three inputs of a counter
 * consistent. Two tables of value and text pairs serve both directions of the conversion and the
 * lists. CoupleCounterInputs works on the metadata lines directly: it finds the counter of the
 * edited input and hands over to the function for that input's role, which adjusts the other two.
 */
#include "inspector/pages/DeviceSettings.h"

#include "hardware/catalog/Metadata.h"
#include "platform/Translate.h"

#include <array>
#include <utility>

namespace {

using TPair = std::pair<const char *, const char *>; // stored value, shown text

// InputChannelTexts picks entries by position, so a mode added or moved here shifts its numbers.
// Entry 0 is also the fallback for unknown values and texts.
const std::array<TPair, 13> InputModes = {{
    {"normal", N_("Normal")},
    {"interruption", N_("Interruption")},
    {"aUniCounter", N_("A - Uni-Directional Counter")},
    {"aUniCounter11", N_("A - Uni-Directional Counter - 1:1")},
    {"aUniCounter21", N_("A - Uni-Directional Counter - 2:1")},
    {"aBiCounter11", N_("A - Bi-Directional Counter - 1:1")},
    {"aBiCounter21", N_("A - Bi-Directional Counter - 2:1")},
    {"aBiCounter41", N_("A - Bi-Directional Counter - 4:1")},
    {"bBiCounter11", N_("B - Bi-Directional Counter - 1:1")},
    {"bBiCounter21", N_("B - Bi-Directional Counter - 2:1")},
    {"bBiCounter41", N_("B - Bi-Directional Counter - 4:1")},
    {"zUniCounter", N_("Z - Uni-Directional Counter")},
    {"zBiCounter", N_("Z - Bi-Directional Counter")},
}};

// Positions matter here as well: OutputChannelTexts names them by number, and entry 0 is the
// fallback.
const std::array<TPair, 5> OutputModes = {{
    {"normal", N_("Normal")},
    {"pto", N_("PTO")},
    {"pwm", N_("PWM")},
    {"counter1", N_("Counter 1 Status")},
    {"counter2", N_("Counter 2 Status")},
}};

template <size_t N> QString TextOf(const std::array<TPair, N> &modes, const QString &value)
{
    for (const TPair &mode : modes)
        if (value == QLatin1String(mode.first))
            return _(mode.second);
    return _(modes[0].second);
}

// Compares with the translated text, so it finds a mode only while the language is the one the
// page was built in. Unmatched text gives "normal".
template <size_t N> QString ValueOf(const std::array<TPair, N> &modes, const QString &text)
{
    for (const TPair &mode : modes)
        if (text == _(mode.second))
            return QLatin1String(mode.first);
    return QLatin1String(modes[0].first);
}

// The indexes are used without a range check and must stay within the 13 input modes.
QStringList Texts(std::initializer_list<int> indexes)
{
    QStringList list;
    for (const int i : indexes)
        list << _(InputModes[size_t(i)].second);
    return list;
}

const QString Normal = QStringLiteral("normal");
const QString Interruption = QStringLiteral("interruption");

// Must match the keys that the digital page gives its input channels.
QString Key(int input)
{
    return QStringLiteral("i%1.config").arg(input);
}

// Sets the input to `normal` unless it is `normal` or `interruption`.
void Free(QStringList &metadata, int input)
{
    // A missing line reads as `normal`, so nothing is written for an input that was never set.
    const QString value = MetadataValue(metadata, Key(input), Normal);
    if (value != Normal && value != Interruption)
        SetMetadataValue(metadata, Key(input), Normal);
}

// Sets the input to `normal` when it holds one of the two values.
void ClearIf(QStringList &metadata, int input, const QString &a, const QString &b)
{
    const QString value = MetadataValue(metadata, Key(input), Normal);
    if (value == a || value == b)
        SetMetadataValue(metadata, Key(input), Normal);
}

// `a` is the first input of the counter, 1 or 4; the next two numbers are its B and Z inputs.
void CoupleA(QStringList &m, int a, const QString &value)
{
    if (value.contains(QLatin1String("aUniCounter"))) {
        // A unidirectional counter leaves B unused. Z loses a bidirectional mode or an
        // interruption but keeps "zUniCounter", which suits this counter.
        SetMetadataValue(m, Key(a + 1), Normal);
        ClearIf(m, a + 2, QStringLiteral("zBiCounter"), Interruption);
    } else if (value.contains(QLatin1String("aBiCounter"))) {
        // B takes the same ratio as A because only the first letter is exchanged: "aBiCounter21"
        // gives "bBiCounter21".
        SetMetadataValue(m, Key(a + 1), QLatin1Char('b') + value.mid(1));
        ClearIf(m, a + 2, QStringLiteral("zUniCounter"), Interruption);
    } else if (value == Normal || value == Interruption) {
        Free(m, a + 1);
        Free(m, a + 2);
    }
}

void CoupleB(QStringList &m, int a, const QString &value)
{
    // Leaving the counter mode on B releases A and Z as well, though an input set to interruption
    // keeps it.
    if (value == Normal || value == Interruption) {
        Free(m, a);
        Free(m, a + 2);
    } else if (value.contains(QLatin1String("bBiCounter"))) {
        SetMetadataValue(m, Key(a), QLatin1Char('a') + value.mid(1));
        ClearIf(m, a + 2, QStringLiteral("zUniCounter"), Interruption);
    }
}

void CoupleZ(QStringList &m, int a, const QString &value)
{
    // Both modes are read before anything is written, since the decisions below depend on the pair
    // as it was.
    const QString valueA = MetadataValue(m, Key(a), Normal);
    const QString valueB = MetadataValue(m, Key(a + 1), Normal);
    if (value == Interruption) {
        Free(m, a);
        Free(m, a + 1);
    } else if (value == QLatin1String("zBiCounter")) {
        // A bidirectional pair is kept with its ratio. Any other combination is replaced by the
        // 1:1 pair, so A at "aUniCounter21" with B at `normal` becomes "aBiCounter11" and
        // "bBiCounter11".
        if (!valueA.contains(QLatin1String("aBiCounter")) || !valueB.contains(QLatin1String("bBiCounter"))) {
            SetMetadataValue(m, Key(a), QStringLiteral("aBiCounter11"));
            SetMetadataValue(m, Key(a + 1), QStringLiteral("bBiCounter11"));
        }
    } else if (value == QLatin1String("zUniCounter")) {
        // A unidirectional A with B at `normal` keeps its ratio; otherwise A starts at 1:1 and B
        // is released. Setting Z itself to `normal` reaches no branch and leaves A and B counting.
        if (!valueA.contains(QLatin1String("aUniCounter")) || valueB != Normal) {
            SetMetadataValue(m, Key(a), QStringLiteral("aUniCounter11"));
            SetMetadataValue(m, Key(a + 1), Normal);
        }
    }
}

} // namespace

QString MetadataValueToText(const QString &tag, const QString &value)
{
    if (tag == QLatin1String("hotswapValue"))
        return value == QLatin1String("zero") ? _("Zero") : _("Keep");
    if (tag == QLatin1String("inputChannelConfig")) {
        // The counters' first editions stored the 1:1 modes without ratio.
        if (value == QLatin1String("aBiCounter") || value == QLatin1String("bBiCounter"))
            return TextOf(InputModes, value + QStringLiteral("11"));
        return TextOf(InputModes, value);
    }
    if (tag == QLatin1String("outputChannelConfig"))
        return TextOf(OutputModes, value);
    return value;
}

// Reverses MetadataValueToText. A stored "aBiCounter" is shown as the 1:1 mode and therefore comes
// back as "aBiCounter11" when that text is saved.
QString MetadataTextToValue(const QString &tag, const QString &text)
{
    if (tag == QLatin1String("boolean"))
        return text == _("true") ? QStringLiteral("true") : QStringLiteral("false");
    if (tag == QLatin1String("hotswapValue"))
        return text == _("Zero") ? QStringLiteral("zero") : QStringLiteral("keep");
    if (tag == QLatin1String("inputChannelConfig"))
        return ValueOf(InputModes, text);
    if (tag == QLatin1String("outputChannelConfig"))
        return ValueOf(OutputModes, text);
    return text;
}

QStringList SplitSuffixes(const QString &text)
{
    // A text without a comma counts as no choice and gives an empty list, not a list of one; "A,B"
    // gives two entries.
    if (!text.contains(QLatin1Char(',')))
        return {};
    return text.split(QLatin1Char(','));
}

QStringList InputChannelTexts(int input, bool counter, bool interruption)
{
    // Normal always comes first and Interruption last. Input 3 with both options offers Normal,
    // the two Z modes and Interruption; inputs above 8 offer Normal alone.
    QStringList list = Texts({0});
    if (input > 8)
        return list;
    if (counter) {
        switch (input) {
        case 1:
        case 4:
            list << Texts({3, 4, 5, 6, 7});
            break;
        case 2:
        case 5:
            list << Texts({8, 9, 10});
            break;
        case 3:
        case 6:
            list << Texts({11, 12});
            break;
        default:
            // Inputs 7 and 8 are left for this branch and get the plain unidirectional counter,
            // which has no B or Z input to couple.
            list << Texts({2});
            break;
        }
    }
    if (interruption)
        list << Texts({1});
    return list;
}

QStringList OutputChannelTexts(int output, bool counter)
{
    QStringList list{_(OutputModes[0].second)};
    if (!counter)
        return list;
    // Outputs 1 and 2 can pulse, with PWM listed before PTO; 7 and 8 can show the status of
    // counter 1 and 2. The rest have Normal only, which the page then makes read-only.
    if (output == 1 || output == 2)
        list << _(OutputModes[2].second) << _(OutputModes[1].second);
    else if (output == 7)
        list << _(OutputModes[3].second);
    else if (output == 8)
        list << _(OutputModes[4].second);
    return list;
}

void CoupleCounterInputs(QStringList &metadata, int input, const QString &value)
{
    if (input < 1 || input > 6)
        return;
    // Inputs 1 to 3 form one counter and 4 to 6 the other. Input 5 gives a = 4 and a difference of
    // 1, so it is handled as the B input of the second counter.
    const int a = input <= 3 ? 1 : 4;
    switch (input - a) {
    case 0:
        CoupleA(metadata, a, value);
        break;
    case 1:
        CoupleB(metadata, a, value);
        break;
    default:
        CoupleZ(metadata, a, value);
        break;
    }
}
