#pragma once

#include <cstdint>
#include <optional>

// The fixed words of the jumper-addressed controller line: module
// addresses by group and select jumper, and, by analog type code, the
// analog channel words, analog jumper addresses and thermocouple selector
// bytes. A combination the line does not have gives no value.
namespace JumperTables {

std::optional<uint16_t> ModuleAddress(int group, int select);
std::optional<uint16_t> AnalogInputChannel(int type, int channel);
std::optional<uint16_t> AnalogInputAddress(int type, int group, int select);
std::optional<uint16_t> AnalogOutputChannel(int type, int channel);
std::optional<uint16_t> AnalogOutputAddress(int type, int group, int select);
std::optional<uint8_t> ThermocoupleSelector(int type, int channel);

} // namespace JumperTables
