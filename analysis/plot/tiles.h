#pragma once
// Tiles of the stacked layout and the Y of a channel value on a graph picture. Heights and
// positions are twips; the plot area runs from 400 to the picture height - 650.

#include <cstdint>
#include <optional>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

inline constexpr int kPlotLeft = 750;
inline constexpr int kPlotTop = 400;
inline constexpr int kPlotBottomMargin = 650;

/// Height of the plot area of a picture `pictureHeight` twips high.
constexpr int plotHeightOf(int pictureHeight) { return pictureHeight - kPlotBottomMargin - kPlotTop; }

/// How far above the plot bottom the trace's tile begins, twips; 0 when the folder is not
/// tiled. Fails (an index naming nothing, no tiles counted) as nullopt.
std::optional<std::int32_t> GetTileOffset(const PlotContext& context, std::int16_t outing, std::int16_t lap,
                                          std::int16_t channel, std::int32_t height);

/// The Y of a value of a channel of the current outing slot on the time graph of a picture of
/// that height; 0 when an index names nothing.
std::int32_t GetTimeGraphY(const PlotContext& context, double pictureHeight, std::int16_t channel,
                           float value);
/// The Y of a value on the time graph scale and tile of a channel of a given slot and lap.
std::int32_t GetTimeGraphYOf(const PlotContext& context, double pictureHeight, std::int16_t slot,
                             std::int16_t lap, std::int16_t channel, float value);
/// The same on the distance graph's scale.
std::int32_t GetDistanceGraphY(const PlotContext& context, double pictureHeight, std::int16_t channel,
                               float value);

}  // namespace analysis::plot
