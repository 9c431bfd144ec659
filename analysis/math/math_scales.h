#pragma once
// The channel descriptor of a new math channel: when the math editor names a math channel that
// the channel descriptor file does not hold, its display settings ("Math Scalings") are
// appended to the file as a new descriptor, so outings loaded later show it that way.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "shared/channel_descriptors.h"

namespace analysis::math {

/// The settings as typed; numbers are read from the start of each text.
struct MathScales {
    std::string Units;             // cut to 16 characters
    std::string Lower = " 0.000";  // graph scale
    std::string Upper = " 5.000";
    bool AutoScale = true;
    std::string ScreenMin = " 0.000";  // percent of the graph, whole numbers
    std::string ScreenMax = " 100.0";
    std::int16_t Group = 9;     // 0..9
    std::int16_t Decimals = 1;  // 0..4
    std::int16_t Colour = 0;    // palette index 0..19
};

/// True when a descriptor of the table has the name (trailing blanks removed, any case).
bool HasChannelDescriptor(const shared::ChannelDescriptorTable& table, std::string_view name);

/// Appends a descriptor named `name` with the settings in one write and reads the file again;
/// its DescriptorIndex is its own record number. Where the file as it stands at the write holds a
/// descriptor of the name (another program added it since the window showed `shown`), the
/// settings that differ from `shown` go into that one instead. A failure leaves the file and the
/// table as they were, with the text "Unable to write CHANNEL.DSC", then the file and the reason.
platform::Status AddMathChannelDescriptor(std::string_view setupDirectory,
                                          shared::ChannelDescriptorTable& table, std::string_view name,
                                          const MathScales& scales, const MathScales& shown = {});

/// A screen percentage box left: below 0 it shows " 0.000", above 100 " 100.0".
std::string ScreenPercentOnLeave(std::string_view text);

}  // namespace analysis::math
