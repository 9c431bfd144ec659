#pragma once
// How the digital inputs' settings of the car file read as the windows show them: the input type
// of a type word's low byte, the trigger edge of its high byte, and the channel id each input is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace shared {

/// The input types by bit of a type word.
inline constexpr std::array<std::string_view, 8> kDigitalTypeNames = {
    "System RPM", "System Speed", "RPM", "Speed", "Frequency", "Pulse Count", "Fuel Used", "Reserved"};
/// The trigger edges, bit 8 then bit 9 of a type word.
inline constexpr std::array<std::string_view, 2> kTriggerEdgeNames = {"Rising", "Falling"};

/// The channel id of digital input `input` (0..7): 64 to 69, then 83 and 84.
std::int16_t digitalInputChannelId(std::size_t input);
/// The type a type word's low byte holds: its lowest set bit; -1 for none.
int digitalTypeBit(std::uint8_t typeBits);
/// The trigger edge a type word's high byte holds: 1 "Falling" when bit 9 alone of the two is
/// set, else 0 "Rising".
int triggerEdgeItem(std::uint8_t edgeBits);
/// The type's name ("RPM"), or "no type".
std::string digitalTypeText(std::uint8_t typeBits);

}  // namespace shared
