/*
 * Turns a channel's value range into a drawing factor in twips per unit, and keeps the bounds it
 * used in the channel record. Both entry points first settle the bounds, either copied from the
 * fixed scale or measured and rounded by niceScaleOf, and then divide the height by their span.
 * AutoScaleChannel measures through the range statistics of the outing's current lap, while
 * AutoScaleFftChannel scans the spectrum of the lap it is given. A factor of 0 means no usable
 * scale; depending on the path, the stored bounds are then left as they were or set to -1 and 1.
 */
#include "analysis/plot/autoscale.h"

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/range_statistics.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

namespace {

// Expects a range already brought below 10. A bound itself takes the smaller span, so 1.75 gives 1
// and 1.8 gives 2. A range of 0 gives 0.125, so a flat trace still gets a scale.
float spanFactor(float r) {
    if (r < 0) return 0;
    if (r <= 0.25f) return 0.125f;
    if (r <= 0.75f) return 0.5f;
    if (r <= 1.75f) return 1;
    if (r <= 2.25f) return 2;
    if (r <= 3.75f) return 2.5f;
    if (r <= 6.25f) return 5;
    if (r <= 8.75f) return 7.5f;
    return 10;
}

// Sets both pairs, whichever axis was asked for, to a span of 2 that can be divided by.
void failedScale(core::ChannelRecord& record) {
    record.TimeScaleMaximum = 1;
    record.DistanceScaleMaximum = 1;
    record.TimeScaleMinimum = -1;
    record.DistanceScaleMinimum = -1;
}

}  // namespace

// For 12 to 92 the widened range is 100, reduced to 1 with k = 2. The span is then 100 and the
// step 10, and the scale runs from 10 to 110.
NiceScale niceScaleOf(float minimum, float maximum) {
    auto r = static_cast<float>((static_cast<double>(maximum) - minimum) * 1.25);
    int k = 0;
    // Only large ranges are reduced. One below 10 keeps k = 0, so the narrowest span given is
    // 0.125 however small the range.
    while (r >= 10) {
        r = static_cast<float>(r / 10.0);
        ++k;
    }
    NiceScale scale;
    scale.Span = static_cast<float>(spanFactor(r) * std::pow(10.0, k));
    scale.Step = static_cast<float>(scale.Span / 10.0);
    if (scale.Step == 0) return scale;  // a negative range: no scale, the factor comes out 0
    // Rounds down to a whole step, also below zero: -3 with a step of 10 starts at -10.
    scale.Minimum = static_cast<float>(std::floor(minimum / static_cast<double>(scale.Step)) * scale.Step);
    scale.Maximum = static_cast<float>(static_cast<double>(scale.Minimum) + scale.Span);
    return scale;
}

float AutoScaleChannel(const PlotContext& context, std::int16_t outingSlot, std::int16_t channel,
                       std::int32_t height, bool tiled, bool distance) {
    core::OutingRecord* outing = context.outing(outingSlot);
    core::ChannelRecord* record = channelOf(context, outingSlot, channel);
    if (!outing || !record) return 0;
    // A fixed scale fills the time and distance pairs alike, while the measured branch writes only
    // the pair asked for.
    if (record->AutoScale != core::kTrue) {
        record->TimeScaleMaximum = record->ScaleMaximum;
        record->TimeScaleMinimum = record->ScaleMinimum;
        record->DistanceScaleMaximum = record->ScaleMaximum;
        record->DistanceScaleMinimum = record->ScaleMinimum;
    } else {
        const std::int16_t lap = outing->CurrentLap;
        core::LapChannelRecord* lapChannel = core::lapChannelAt(*outing, lap, channel);
        if (!lapChannel) {
            failedScale(*record);
            return 0;
        }
        core::FolderRecord& folder = context.folder();
        core::RangeStatistics* statistics = nullptr;
        if (distance) {
            core::CalcDistanceRangeStatistics(folder, outingSlot, lap, channel,
                                              [&folder](std::int16_t s, std::int16_t l, float d) {
                                                  return core::GetTimeAtDistance(folder, s, l, d);
                                              });
            statistics = &lapChannel->DistanceStatistics;
        } else {
            core::CalcTimeRangeStatistics(folder, outingSlot, lap, channel);
            statistics = &lapChannel->TimeStatistics;
        }
        if (statistics->Valid == 0 || statistics->Empty != 0) {
            // No sample in the window: no scale, and the bounds keep what they held.
            return 0;
        }
        const NiceScale scale = niceScaleOf(statistics->Minimum, statistics->Maximum);
        (distance ? record->DistanceScaleMinimum : record->TimeScaleMinimum) = scale.Minimum;
        (distance ? record->DistanceScaleMaximum : record->TimeScaleMaximum) = scale.Maximum;
    }
    const double d = distance
                         ? static_cast<double>(record->DistanceScaleMaximum) - record->DistanceScaleMinimum
                         : static_cast<double>(record->TimeScaleMaximum) - record->TimeScaleMinimum;
    // A height of 3000 over a scale from -50 to 100 gives 20 twips per unit.
    float factor = d == 0 ? 0.0f : static_cast<float>(height / d);
    // With automatic tiles the height is shared equally: a factor of 20 over 4 tiles becomes 5.
    if (context.tiled() && tiled) {
        if (context.autoTiles()) {
            // No tiles counted yet: no share to give.
            factor = context.globals.TileCount == 0
                         ? 0.0f
                         : static_cast<float>(factor / static_cast<double>(context.globals.TileCount));
        } else {
            // Without automatic tiles the trace has its own band in percent of the height: from 50
            // to 75 the band is 25, and a factor of 20 becomes 5.
            const auto band = static_cast<std::int16_t>(record->TileTopPercent - record->TileBottomPercent);
            factor = static_cast<float>(static_cast<double>(band) * factor / 100.0);
        }
    }
    return factor;
}

float AutoScaleFftChannel(const PlotContext& context, std::int16_t outingSlot, std::int16_t lap,
                          std::int32_t pointCount, std::int16_t channel, std::int32_t height) {
    core::ChannelRecord* record = channelOf(context, outingSlot, channel);
    if (!record) return 0;
    if (record->FftAutoScale != core::kTrue) {
        record->FftScaleInUseMaximum = record->FftScaleMaximum;
        record->FftScaleInUseMinimum = record->FftScaleMinimum;
    } else {
        core::LapChannelRecord* lapChannel = lapChannelOf(context, outingSlot, lap, channel);
        // Leaves a span that can be divided by and reports no scale, for a lap without this
        // channel or with too few spectrum points.
        const auto fail = [record] {
            record->FftScaleInUseMaximum = 1;
            record->FftScaleInUseMinimum = -1;
            return 0.0f;
        };
        if (!lapChannel) return fail();
        float maximum = 0;
        float minimum = 1000000;
        // The point index is 32-bit, so spectra of 65,536 points and more scale like any other.
        const auto last = static_cast<std::int64_t>(platform::roundHalfEven(pointCount / 2.0 - 1));
        // With 1024 points the last index is 511, so the spectrum must hold at least 512 values.
        if (last >= static_cast<std::int64_t>(lapChannel->Spectrum.size())) return fail();
        for (std::int64_t i = 0; i <= last; ++i) {
            const float v = lapChannel->Spectrum[static_cast<std::size_t>(i)];
            if (v > maximum) maximum = v;
            if (v < minimum) minimum = v;
        }
        const NiceScale scale = niceScaleOf(minimum, maximum);
        // Reached when no point was scanned, as for a point count of 0: the starting values
        // 1000000 and 0 then make a negative range. The bounds in use stay as they were.
        if (scale.Step == 0) return 0;
        record->FftScaleInUseMinimum = scale.Minimum;
        record->FftScaleInUseMaximum = scale.Maximum;
    }
    const double d = static_cast<double>(record->FftScaleInUseMaximum) - record->FftScaleInUseMinimum;
    return d == 0 ? 0.0f : static_cast<float>(height / d);
}

}  // namespace analysis::plot
