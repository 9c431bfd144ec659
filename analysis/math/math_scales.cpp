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
                                          const MathScales& scales, const MathScales& shown) {
    // The new record takes the defaults of a new descriptor (event level 5, spectrum scale
    // 0 to 100, cut-offs 500 and 1000, ...) and the dialog's settings in one write, so a
    // failure leaves no descriptor of defaults behind; the fields no one sets (the words at
    // 74 and 76, the spare text) are written as zeros.
    const auto withSettings = [name](const MathScales& set) {
        shared::ChannelDescriptor s;
        platform::storeText(s.ChannelName, name);
        shared::SetDefaultDescriptorSettings(s);
        platform::storeText(s.ChannelUnits, set.Units.substr(0, 16));
        s.LowerScale = static_cast<float>(platform::Val(set.Lower));
        s.UpperScale = static_cast<float>(platform::Val(set.Upper));
        s.GroupIndex = set.Group;
        s.AutoScale = set.AutoScale ? -1 : 0;
        s.GraphDecimals = set.Decimals;
        s.ColourIndex = set.Colour;
        s.ScreenMin = wholeOf(set.ScreenMin);
        s.ScreenMax = wholeOf(set.ScreenMax);
        s.DescriptorIndex = 0;
        return s;
    };
    // Another program may have added a descriptor of the name since the window opened: the
    // settings the user changed go into it, and no second one is appended.
    shared::ChannelDescriptor d = withSettings(scales);
    if (auto added = shared::WriteNewChannelDescriptor(setupDirectory, table, d, withSettings(shown));
        !added) {
        // The message names the record being added, "000" when the failure came before it was
        // taken, then the file and the reason.
        return platform::Status::fail(
            platform::ErrorCode::Io,
            std::string(shared::kUnableToWriteDescriptorText) + "\n\nError adding configuration - " +
                platform::Format(d.DescriptorIndex, "000") + "\n\n" + added.error().message);
    }
    return {};
}

std::string ScreenPercentOnLeave(std::string_view text) {
    return plot::clampScreenText(text).value_or(std::string(text));
}

}  // namespace analysis::math
