/*
 * Turns channel values into vertical picture positions in twips, measured downwards from the top.
 * The public Y functions choose slot, lap and the time or distance scale, then share one
 * calculation, which asks GetTileOffset where the trace's tile begins and shrinks the scale to fit
 * that tile. Failed lookups end as 0 in the Y functions, which a caller cannot tell from a real
 * position of 0, while GetTileOffset reports them as nullopt.
 */
#include "analysis/plot/tiles.h"

#include "platform/core/number_rules.h"

namespace analysis::plot {

namespace {

std::int32_t graphY(const PlotContext& context, double pictureHeight, std::int16_t slot, std::int16_t lap,
                    std::int16_t channel, float value, bool distance) {
    core::ChannelRecord* record = channelOf(context, slot, channel);
    if (!record) return 0;
    const float top = distance ? record->DistanceScaleMaximum : record->TimeScaleMaximum;
    const float bottom = distance ? record->DistanceScaleMinimum : record->TimeScaleMinimum;
    const double range = static_cast<double>(top) - bottom;
    float factor = 0;
    double offset = 0;
    // An empty, reversed or NaN scale skips this block. Factor and offset stay 0, so a finite
    // value lands on the plot bottom, even in a tiled folder.
    if (range > 0) {
        const double plotHeight = pictureHeight - kPlotBottomMargin - kPlotTop;
        factor = static_cast<float>(plotHeight / range);
        const auto tile = GetTileOffset(context, slot, lap, channel,
                                        static_cast<std::int32_t>(platform::roundHalfEven(plotHeight)));
        if (!tile) return 0;
        offset = *tile;
        if (context.tiled()) {
            if (context.autoTiles()) {
                if (context.globals.TileCount == 0) return 0;
                factor = static_cast<float>(factor / static_cast<double>(context.globals.TileCount));
            } else {
                const auto band =
                    static_cast<std::int16_t>(record->TileTopPercent - record->TileBottomPercent);
                // The band is the share of the plot height the channel takes: from 25 to 75 % it
                // is 50, which halves the factor.
                factor = static_cast<float>(factor * static_cast<double>(band) / 100.0);
            }
        }
    }
    const double y =
        pictureHeight - kPlotBottomMargin - offset - (static_cast<double>(value) - bottom) * factor;
    const double rounded = platform::roundHalfEven(y);
    // Written as a negation so that NaN, which fails both comparisons, is caught too. Converting
    // such a value to an integer would be undefined.
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) return 0;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::optional<std::int32_t> GetTileOffset(const PlotContext& context, std::int16_t outing, std::int16_t lap,
                                          std::int16_t channel, std::int32_t height) {
    // Tested before any lookup, so an untiled folder gives 0 even for indices that name nothing.
    if (!context.tiled()) return 0;
    if (!context.autoTiles()) {
        core::ChannelRecord* record = channelOf(context, outing, channel);
        if (!record) return std::nullopt;
        return static_cast<std::int32_t>(
            platform::roundHalfEven(static_cast<double>(record->TileBottomPercent) * height / 100.0));
    }
    // Only automatic tiles depend on the lap, because the tile number is kept per lap and channel.
    core::LapChannelRecord* lapChannel = lapChannelOf(context, outing, lap, channel);
    const std::int16_t count = context.globals.TileCount;
    if (!lapChannel || count == 0) return std::nullopt;
    // Counts the tiles between this one and the plot bottom, as tile 0 is the topmost.
    const auto above = static_cast<std::int16_t>(count - lapChannel->TileNumber - 1);
    const std::int32_t product = static_cast<std::int32_t>(above) * height;
    // Dividing last keeps the fraction until the rounding: tile 0 of 3 at height 4000 gives 8000 /
    // 3, rounded to 2667, not twice 1333.
    return static_cast<std::int32_t>(platform::roundHalfEven(static_cast<double>(product) / count));
}

namespace {

std::int16_t currentLapOf(const PlotContext& context) {
    const core::OutingRecord* outing = context.currentOuting();
    // Without a current outing, lap 0 is passed on and the lookups in graphY decide the result.
    return outing ? outing->CurrentLap : std::int16_t{0};
}

}  // namespace

std::int32_t GetTimeGraphY(const PlotContext& context, double pictureHeight, std::int16_t channel,
                           float value) {
    return graphY(context, pictureHeight, context.session.CurrentOuting, currentLapOf(context), channel,
                  value, false);
}

std::int32_t GetTimeGraphYOf(const PlotContext& context, double pictureHeight, std::int16_t slot,
                             std::int16_t lap, std::int16_t channel, float value) {
    return graphY(context, pictureHeight, slot, lap, channel, value, false);
}

// Differs from the time graph only in the scale limits. The tile and its offset are the same for
// both.
std::int32_t GetDistanceGraphY(const PlotContext& context, double pictureHeight, std::int16_t channel,
                               float value) {
    return graphY(context, pictureHeight, context.session.CurrentOuting, currentLapOf(context), channel,
                  value, true);
}

}  // namespace analysis::plot
