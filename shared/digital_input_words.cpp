/*
 * Turns type word bits and input numbers into list positions, channel ids and names.
 */
#include "shared/digital_input_words.h"

namespace shared {

std::int16_t digitalInputChannelId(std::size_t input) {
    // Input 5 gives 69 and input 6 gives 83 (77 + 6).
    return static_cast<std::int16_t>(input < 6 ? 64 + input : 77 + input);
}

int digitalTypeBit(std::uint8_t typeBits) {
    for (int bit = 0; bit < 8; ++bit) {
        // Scanning upwards lets the lowest bit win: 0x0C gives 2, "RPM".
        if (typeBits & (1u << bit)) return bit;
    }
    return -1;
}

int triggerEdgeItem(std::uint8_t edgeBits) { return (edgeBits & 2) && !(edgeBits & 1) ? 1 : 0; }

std::string digitalTypeText(std::uint8_t typeBits) {
    const int bit = digitalTypeBit(typeBits);
    return bit < 0 ? std::string("no type") : std::string(kDigitalTypeNames[static_cast<std::size_t>(bit)]);
}

}  // namespace shared
