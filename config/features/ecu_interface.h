#pragma once
// "ECU Interface": the hardware link from the engine control unit, the clear-buffer option
// and the ECU channel count; and "Packet Structure", the raw telemetry frame layouts.

#include <array>
#include <cstdint>
#include <string>

#include "shared/car_config.h"

namespace config::features {

/// The hardware options in index order and their flag bits.
inline constexpr std::array<std::int16_t, 4> kEcuHardwareBits = {128, 64, 32, 16};
inline constexpr std::array<const char*, 4> kEcuHardwareCaptions = {"RS232", "RS422", "RS485", "CAN 2.0"};

struct EcuChoice {
    int Hardware = -1;  // 0..3, -1 none
    bool ClearBuffer = false;
    std::string Count;
};
EcuChoice loadEcuChoice(std::int16_t flags, std::int16_t ecuChannelCount);
/// The ECU interface flags of a choice: the clear bit and at most one hardware bit.
std::int16_t ecuFlagsOf(const EcuChoice& choice);
/// The ECU channel count typed: rounded, limited to 0..96 (a text without a number is 0).
std::int16_t ecuCountOf(std::string_view text);

/// The packet view's texts: column i holds frame i's 16 entries as signed numbers, a blank in
/// front of a non-negative one (-1 an empty slot, 1024 + id a 1-byte channel ...).
std::array<std::array<std::string, 16>, 32> packetTexts(const shared::CarConfig& record);

}  // namespace config::features
