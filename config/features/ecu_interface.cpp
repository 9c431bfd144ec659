/*
 * Converts the ECU interface settings between flag word, channel count and dialog choice, and
 * renders the telemetry frames as text.
 */
#include "config/features/ecu_interface.h"

#include <algorithm>

#include "platform/core/number_rules.h"

namespace config::features {

EcuChoice loadEcuChoice(std::int16_t flags, std::int16_t ecuChannelCount) {
    EcuChoice c;
    c.Count = std::to_string(ecuChannelCount);
    c.ClearBuffer = (flags & 1) != 0;
    // The first match in table order wins: flags of 192 hold both 128 and 64 and load as option 0,
    // and ecuFlagsOf then gives back 128 alone.
    for (std::size_t k = 0; k < kEcuHardwareBits.size(); ++k) {
        if ((flags & kEcuHardwareBits[k]) != 0) {
            c.Hardware = static_cast<int>(k);
            break;
        }
    }
    return c;
}

std::int16_t ecuFlagsOf(const EcuChoice& choice) {
    int flags = choice.ClearBuffer ? 1 : 0;
    // An index outside the table, such as -1 for none, adds no hardware bit.
    if (choice.Hardware >= 0 && choice.Hardware < static_cast<int>(kEcuHardwareBits.size()))
        flags += kEcuHardwareBits[static_cast<std::size_t>(choice.Hardware)];
    return static_cast<std::int16_t>(flags);
}

std::int16_t ecuCountOf(std::string_view text) {
    // Limited while still a double, so a huge entry is brought to 96 before the narrowing cast.
    const double v = platform::roundHalfEven(platform::Val(text));
    return static_cast<std::int16_t>(std::clamp(v, 0.0, 96.0));
}

std::array<std::array<std::string, 16>, 32> packetTexts(const shared::CarConfig& record) {
    std::array<std::array<std::string, 16>, 32> texts;
    for (std::size_t i = 0; i < 32; ++i) {
        for (std::size_t j = 0; j < 16; ++j)
            texts[i][j] = platform::strNumber(static_cast<std::int16_t>(record.TelemetryFrames[i][j]));
    }
    return texts;
}

}  // namespace config::features
