/*
 * Answers lookups of fixed module words by type code, jumper position and channel, mostly from
 * constant tables. Each lookup checks its indexes before it touches a table and gives no value
 * when one is out of range. An entry of 0xFFFF inside a row is different: it comes back as an
 * ordinary value, so callers that test only for a missing value do not notice it.
 */
#include "build/hardware/JumperTables.h"

#include <array>

namespace JumperTables {

namespace {

using TRow = std::array<uint16_t, 8>;
constexpr uint16_t None = 0xFFFF;
constexpr TRow Nothing{None, None, None, None, None, None, None, None};

// Rejects negative values too, which the casts to size_t in the lookups would otherwise turn into
// huge indexes.
bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

// Eight addresses 0x400 apart from `first`, one per select jumper.
constexpr TRow Stepped(uint16_t first)
{
    // Select jumper 3 with a first address of 0x01F0 gives 0x01F0 + 3 * 0x400 = 0x0DF0.
    TRow row{};
    for (int s = 0; s < 8; ++s)
        row[size_t(s)] = uint16_t(first + s * 0x400);
    return row;
}

// Indexed by type, then by channel counted from 0. There are 8 types here but 11 in
// InputAddresses, so types 8 to 10 have an address and no channel word.
constexpr std::array<TRow, 8> InputChannels{{
    {0x0383, 0x0282, 0x0181, 0x0080, None, None, None, None},
    {0x0787, 0x0686, 0x0585, 0x0484, 0x0B8B, 0x0A8A, 0x0989, 0x0888},
    {0x20A0, 0x21A1, 0x22A2, 0x23A3, 0x20A0, 0x21A1, 0x22A2, 0x23A3},
    Nothing,
    Nothing,
    Nothing,
    {0x1393, 0x1292, 0x1191, 0x1090, 0x23A3, 0x22A2, 0x21A1, 0x20A0},
    {0x1393, 0x1292, 0x1191, 0x1090, 0x23A3, 0x22A2, 0x21A1, 0x20A0},
}};

// [type][group jumper]
constexpr std::array<std::array<TRow, 2>, 11> InputAddresses{{
    {Nothing, Stepped(0x01F0)},
    {Stepped(0x0020), Stepped(0x0030)},
    {Nothing, Stepped(0x0010)},
    {Nothing, Nothing},
    {Nothing, Nothing},
    {Nothing, Nothing},
    {Nothing, Stepped(0x0010)},
    {Nothing, Stepped(0x0010)},
    {Nothing, Stepped(0x0010)},
    {Nothing, Stepped(0x0010)},
    {Nothing, Stepped(0x0010)},
}};

// Indexed like InputChannels. Of these types only 3, 4 and 5 also get an address from
// AnalogOutputAddress.
constexpr std::array<TRow, 8> OutputChannels{{
    Stepped(0x0010),
    Nothing,
    Stepped(0x0010),
    {0x0B03, 0x0A02, 0x0901, 0x0800, None, None, None, None},
    {0x0B03, 0x0A02, 0x0901, 0x0800, None, None, None, None},
    {0x0703, 0x0602, 0x0501, 0x0400, 0x0B03, 0x0A02, 0x0901, 0x0800},
    {0x0504, 0x0706, 0x0908, 0x0B0A, 0x0504, 0x0706, 0x0908, 0x0B0A},
    {0x0504, 0x0706, 0x0908, 0x0B0A, None, None, None, None},
}};

using TSelectorRow = std::array<uint8_t, 8>;
constexpr TSelectorRow Crossed{0x03, 0x0B, 0x02, 0x0A, 0x01, 0x09, 0x00, 0x08};
constexpr TSelectorRow NoSelector{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Indexed by type, then by channel; 0xFF fills the types without selectors.
constexpr std::array<TSelectorRow, 8> Selectors{{
    {0x10, 0x00, 0x10, 0x04, 0x10, 0x08, 0x10, 0x0C},
    {0x10, 0x10, 0x10, 0x14, 0x10, 0x18, 0x10, 0x1C},
    Crossed,
    NoSelector,
    Crossed,
    NoSelector,
    {0x03, 0x07, 0x02, 0x06, 0x01, 0x05, 0x00, 0x04},
    Crossed,
}};

std::optional<uint16_t> Pick(const TRow &row, int column)
{
    if (!InRange(column, 8))
        return std::nullopt;
    return row[size_t(column)];
}

} // namespace

std::optional<uint16_t> ModuleAddress(int group, int select)
{
    // Written out because the first address breaks the step: 0x01E0 to 0x05A0 is 0x3C0, while the
    // later ones are 0x400 apart. Group 1 is regular and uses Stepped.
    static constexpr TRow Group0{0x01E0, 0x05A0, 0x09A0, 0x0DA0, 0x11A0, 0x15A0, 0x19A0, 0x1DA0};
    if (!InRange(group, 2))
        return std::nullopt;
    return Pick(group == 0 ? Group0 : Stepped(0x01B0), select);
}

std::optional<uint16_t> AnalogInputChannel(int type, int channel)
{
    if (!InRange(type, int(InputChannels.size())))
        return std::nullopt;
    return Pick(InputChannels[size_t(type)], channel);
}

std::optional<uint16_t> AnalogInputAddress(int type, int group, int select)
{
    if (!InRange(type, int(InputAddresses.size())) || !InRange(group, 2))
        return std::nullopt;
    return Pick(InputAddresses[size_t(type)][size_t(group)], select);
}

std::optional<uint16_t> AnalogOutputChannel(int type, int channel)
{
    if (!InRange(type, int(OutputChannels.size())))
        return std::nullopt;
    return Pick(OutputChannels[size_t(type)], channel);
}

std::optional<uint16_t> AnalogOutputAddress(int type, int group, int select)
{
    if (!InRange(group, 2))
        return std::nullopt;
    // For types 3 and 4, group 0 gives the value 0xFFFF and not an empty result. For type 5, group
    // 1 with select jumper 2 gives 0x0030 + 0x800 = 0x0830.
    if (type == 3 || type == 4)
        return Pick(group == 0 ? Nothing : Stepped(0x0370), select);
    if (type == 5)
        return Pick(group == 0 ? Stepped(0x0020) : Stepped(0x0030), select);
    return std::nullopt;
}

std::optional<uint8_t> ThermocoupleSelector(int type, int channel)
{
    if (!InRange(type, int(Selectors.size())) || !InRange(channel, 8))
        return std::nullopt;
    return Selectors[size_t(type)][size_t(channel)];
}

} // namespace JumperTables
