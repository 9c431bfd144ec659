/*
 * Reads the active window's range into a min/max pair, lets a dialog edit it and writes it back in
 * the units the folder or channel keeps. Reading and writing each switch on the window type, so
 * their conversions must stay inverse: time is held in milliseconds but edited in seconds, and
 * frequency is held doubled. A cancelled dialog changes nothing.
 */
#include "analysis/plot/graph_parameters.h"

#include <algorithm>

#include "analysis/core/channel_caches.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/plot/zoom.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

namespace {

std::int32_t msFromSeconds(double seconds) {
    // Rounding rather than truncating matters for single-precision input: 0.7 arrives as
    // 0.69999999 and still gives 700, not 699.
    return static_cast<std::int32_t>(platform::roundHalfEven(seconds * 1000));
}

void setScales(core::OutingRecord& outing, std::int16_t channel, ParameterRange range) {
    // An index outside the outing's channels, negative ones included, leaves that outing
    // unchanged.
    if (channel < 0 || static_cast<std::size_t>(channel) >= outing.Channels.size()) return;
    outing.Channels[static_cast<std::size_t>(channel)].ScaleMinimum = range.ParameterMin;
    outing.Channels[static_cast<std::size_t>(channel)].ScaleMaximum = range.ParameterMax;
}

}  // namespace

std::optional<ParameterRange> graphParametersOf(const PlotContext& context,
                                                std::optional<std::int16_t> windowType,
                                                const std::string& axisXYChannel) {
    if (!windowType) return std::nullopt;
    const core::FolderRecord& f = context.folder();
    const auto seconds = [&f] {
        return ParameterRange{static_cast<float>(f.TimeZoomRange.Start / 1000.0),
                              static_cast<float>(f.TimeZoomRange.End / 1000.0)};
    };
    switch (*windowType) {
    case kDistanceGraph: return ParameterRange{f.DistanceZoomRange.Start, f.DistanceZoomRange.End};
    case kXYPlot:
    case kHistogram: {
        core::OutingRecord* outing = context.currentOuting();
        if (!outing) return std::nullopt;
        const std::int16_t channel =
            *windowType == kXYPlot ? FindChannel(*outing, axisXYChannel) : f.CurrentChannel;
        const core::ChannelRecord* record = core::channelAt(*outing, channel);
        if (!record) return std::nullopt;
        return ParameterRange{record->TimeScaleMinimum, record->TimeScaleMaximum};
    }
    // Halved for display because applyGraphParameters stores twice the typed value: 50 typed is
    // kept as 100 and shown as 50 again.
    case kFrequency: return ParameterRange{f.FreqRangeStart / 2, f.FreqRangeEnd / 2};
    // The time graph has no case of its own and lands here.
    default: return seconds();
    }
}

void applyGraphParameters(const PlotContext& context, std::int16_t windowType, ParameterRange range,
                          const std::string& axisXYChannel) {
    // Written as a negated comparison so that a NaN at either end is rejected along with equal or
    // reversed ends.
    if (!(range.ParameterMax > range.ParameterMin)) return;
    core::FolderRecord& f = context.folder();
    float low = range.ParameterMin;
    float high = range.ParameterMax;
    switch (windowType) {
    case kTimeGraph: {
        // Called while the folder still holds the old range, before the new one overwrites it.
        PushTimeZoom(f);
        const auto r = static_cast<float>(core::GetReferenceLapTime(f) / 1000.0);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. With a reference lap of 90 s, a typed 10 to 200 becomes 10000 to 90000 ms.
        low = std::clamp(low, 0.0f, std::max(r, 0.0f));
        high = high < 0 || high > r ? r : high;
        f.TimeZoomRange = {msFromSeconds(low), msFromSeconds(high)};
        break;
    }
    case kDistanceGraph: {
        PushDistanceZoom(f);
        const float r = core::GetReferenceLapDistance(f);
        // Both ends are held within 0 and the reference lap's distance, so a range typed wholly
        // beyond the lap collapses to its end.
        low = low < 0 ? 0 : low > r ? r : low;
        high = high < 0 ? 0 : high > r ? r : high;
        f.DistanceZoomRange = {low, high};
        break;
    }
    case kXYPlot:
        for (auto& outing : f.Outings) {
            // Looked up by name in each outing, since the same channel may have a different index
            // there.
            if (outing.Loaded != 0) setScales(outing, FindChannel(outing, axisXYChannel), range);
        }
        break;
    case kHistogram:
        for (auto& outing : f.Outings) {
            if (outing.Loaded == 0) continue;
            // The current index is resolved in each outing on its own; an outing with no channel
            // there is skipped.
            const core::ChannelRecord* named = core::channelAt(outing, f.CurrentChannel);
            if (!named) continue;
            setScales(outing,
                      FindChannel(outing, std::string(named->ShortName.data(), named->ShortName.size())),
                      range);
        }
        break;
    case kFrequency:
        // The limit applies to the typed value before doubling, so 1200 is cut to 1000 and stored
        // as 2000.
        f.FreqRangeStart = 2 * std::clamp(low, 0.0f, 1000.0f);
        f.FreqRangeEnd = 2 * std::clamp(high, 0.0f, 1000.0f);
        f.FreqRangeSet = core::kTrue;
        break;
    default: break;
    }
}

void EditGraphParameters(const PlotContext& context, std::optional<std::int16_t> windowType,
                         const std::string& axisXYChannel, const std::function<bool(ParameterRange&)>& dialog,
                         const std::function<void()>& redraw) {
    std::optional<ParameterRange> range = graphParametersOf(context, windowType, axisXYChannel);
    // The dialog edits this local copy, so nothing is stored until it returns true. A filled range
    // also means windowType has a value, which makes the dereference below valid.
    if (!range || !dialog || !dialog(*range)) return;
    applyGraphParameters(context, *windowType, *range, axisXYChannel);
    // Cleared before the redraw, so that it does not meet statistics gathered over the former
    // range.
    core::ClearRangeStatistics(context.folder());
    if (redraw) redraw();
}

}  // namespace analysis::plot
