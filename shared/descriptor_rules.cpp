#include "shared/descriptor_rules.h"

#include <functional>
#include <vector>

#include "platform/core/field_merge.h"
#include "platform/core/file_util.h"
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

int order(double bottom, double top) { return (top > bottom) - (top < bottom); }

std::string number(double v) { return std::string(platform::trim(FormatValue(static_cast<float>(v)))); }

}  // namespace

std::optional<std::string> brokenDescriptorRule(const std::string& path,
                                                std::span<const platform::RecordWrite> records,
                                                const platform::WriteIntent& intent) {
    auto file = platform::readFile(path);
    if (!file) return std::nullopt;
    for (const auto& r : records) {
        if (!r.layout || r.asRead.size() != ChannelDescriptor::kSize ||
            r.replacement.size() != ChannelDescriptor::kSize ||
            r.offset + ChannelDescriptor::kSize > file->size())
            continue;
        const auto at = file->begin() + static_cast<std::ptrdiff_t>(r.offset);
        const Bytes now(at, at + static_cast<std::ptrdiff_t>(ChannelDescriptor::kSize));
        const auto one = [&](const Bytes& bytes) {
            return std::vector<platform::Record>{r.layout->split(r.name, r.offset, bytes)};
        };
        const auto merge = platform::mergeFields(path, one(r.asRead), one(r.replacement), one(now), intent);
        if (!merge.asked.empty() || merge.refused || merge.merged.size() != 1) continue;
        const auto merged = readRecord<ChannelDescriptor>(r.layout->join(merge.merged[0], now));
        const auto mine = readRecord<ChannelDescriptor>(r.replacement);
        const auto theirs = readRecord<ChannelDescriptor>(now);
        for (const ScalePair& p : scalePairs()) {
            const int result = order(p.bottom(merged), p.top(merged));
            if (result == order(p.bottom(mine), p.top(mine)) ||
                result == order(p.bottom(theirs), p.top(theirs)))
                continue;
            const auto side = [&](const ChannelDescriptor& d) {
                return std::string(p.bottomName) + " " + number(p.bottom(d)) + " and " + p.topName + " " +
                       number(p.top(d));
            };
            return r.name + ": the " + p.name + " would cross: this window sets " + side(mine) +
                   ", the file now holds " + side(theirs);
        }
    }
    return std::nullopt;
}

}  // namespace shared
