#include "analysis/math/math_scales.h"

#include <algorithm>
#include <cmath>

#include "shared/math/math_text.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::math {
namespace {

std::string upperTrimmed(std::string_view s) { return platform::upperCase(platform::trimRight(s)); }

// A 16-bit field takes the number rounded to the nearest whole number, halves to even.
std::int16_t wholeOf(std::string_view text) {
    const double v = std::nearbyint(platform::Val(text));
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace

bool HasChannelDescriptor(const shared::ChannelDescriptorTable& table, std::string_view name) {
    const std::string key = upperTrimmed(name);
    return std::any_of(table.Descriptors.begin(), table.Descriptors.end(), [&](const auto& d) {
        return upperTrimmed(platform::fetchText(d.ChannelName)) == key;
    });
}

platform::Status AddMathChannelDescriptor(std::string_view setupDirectory,
                                          shared::ChannelDescriptorTable& table, std::string_view name,
                                          const MathScales& scales) {
    // The new record takes the defaults of a new descriptor (event level 5, spectrum scale
    // 0 to 100, cut-offs 500 and 1000, ...) and the dialog's settings in one write, so a
    // failure leaves no descriptor of defaults behind; the fields no one sets (the words at
    // 74 and 76, the spare text) are written as zeros.
    shared::ChannelDescriptor d;
    platform::storeText(d.ChannelName, name);
    const auto dialogSettings = [&scales](shared::ChannelDescriptor& s) {
        platform::storeText(s.ChannelUnits, scales.Units.substr(0, 16));
        s.LowerScale = static_cast<float>(platform::Val(scales.Lower));
        s.UpperScale = static_cast<float>(platform::Val(scales.Upper));
        s.GroupIndex = scales.Group;
        s.AutoScale = scales.AutoScale ? -1 : 0;
        s.GraphDecimals = scales.Decimals;
        s.ColourIndex = scales.Colour;
        s.ScreenMin = wholeOf(scales.ScreenMin);
        s.ScreenMax = wholeOf(scales.ScreenMax);
    };
    if (auto added = shared::AddDefaultChannelDescriptor(setupDirectory, table, d, dialogSettings); !added) {
        return platform::Status::fail(
            platform::ErrorCode::Io,
            std::string(shared::kUnableToWriteDescriptorText) + "\n\n" + added.message());
    }
    return {};
}

std::string ScreenPercentOnLeave(std::string_view text) {
    return plot::clampScreenText(text).value_or(std::string(text));
}

}  // namespace analysis::math
