/*
 * Builds the check that a merge at the field runs on a channel descriptor record. The returned
 * closure decodes three versions of the record (merged, the window's, the file's) and compares how
 * bottom and top are ordered in each pair of a fixed table. An order that neither side had gives a
 * text with both sides' numbers; otherwise the result is empty. The closure owns its name and
 * window bytes, so it may outlive the caller's.
 */
#include "shared/descriptor_rules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "shared/car_field_io.h"
#include "shared/channel_descriptors.h"
#include "shared/format_helpers.h"

namespace shared {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A pair of a descriptor's fields that keep their order: a bottom and a top.
struct ScalePair {
    const char* name;
    std::function<double(const ChannelDescriptor&)> bottom, top;
    const char* bottomName;
    const char* topName;
};

// Built at the first call and kept. The order of the rows matters: the check returns at the first
// pair that crosses, so the graph scale is reported before the tile.
const std::vector<ScalePair>& scalePairs() {
    static const std::vector<ScalePair> pairs = {
        {"graph scale", [](const ChannelDescriptor& d) { return d.LowerScale; },
         [](const ChannelDescriptor& d) { return d.UpperScale; }, "lower scale", "upper scale"},
        {"spectrum scale", [](const ChannelDescriptor& d) { return d.FftScaleMin; },
         [](const ChannelDescriptor& d) { return d.FftScaleMax; }, "lower scale", "upper scale"},
        {"tile", [](const ChannelDescriptor& d) { return d.ScreenMin; },
         [](const ChannelDescriptor& d) { return d.ScreenMax; }, "bottom", "top"},
    };
    return pairs;
}

// 1 when the top is above the bottom, -1 when below, 0 when equal; a NaN on either side also gives
// 0, as both comparisons are false.
int order(double bottom, double top) { return (top > bottom) - (top < bottom); }

std::string number(double v) { return std::string(platform::trim(FormatValue(static_cast<float>(v)))); }

}  // namespace

platform::RecordRule descriptorRule(std::string name, std::vector<std::uint8_t> window) {
    return [name = std::move(name),
            window = std::move(window)](const platform::MergeMade& made) -> std::optional<std::string> {
        constexpr std::size_t size = ChannelDescriptor::kSize;
        // The window must be exactly one record; the other two may be longer, as only their first
        // kSize bytes are decoded.
        if (window.size() != size || made.now.size() < size || made.bytes.size() < size) return std::nullopt;
        const auto merged = readRecord<ChannelDescriptor>(made.bytes.first(size));
        const auto mine = readRecord<ChannelDescriptor>(window);
        const auto theirs = readRecord<ChannelDescriptor>(made.now.first(size));
        for (const ScalePair& p : scalePairs()) {
            const int result = order(p.bottom(merged), p.top(merged));
            // Matching either side is enough, so a scale one side deliberately holds upside down
            // passes. With 60 to 100 in the window and 0 to 50 in the file, a merge to 60 and 50
            // gives -1 against 1 and 1, and is refused.
            if (result == order(p.bottom(mine), p.top(mine)) ||
                result == order(p.bottom(theirs), p.top(theirs)))
                continue;
            const auto side = [&](const ChannelDescriptor& d) {
                return std::string(p.bottomName) + " " + number(p.bottom(d)) + " and " + p.topName + " " +
                       number(p.top(d));
            };
            return name + ": the " + p.name + " would cross: this window sets " + side(mine) +
                   ", the file now holds " + side(theirs);
        }
        return std::nullopt;
    };
}

}  // namespace shared
