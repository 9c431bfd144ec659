#pragma once
// The axis channel's scale in the left margin of a graph, the graph window's caption and the
// placing of its two band handles; and the value axes of further traces.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot {

enum class GraphKind : std::int16_t { Time = 0, Distance = 1, XY = 2 };

/// Where a band handle goes, twips of the graph picture; Left -20000 is out of sight.
struct BandHandle {
    double Left = -20000;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

/// What the window shows besides the picture after `DrawGraphTitles`.
struct GraphTitles {
    /// The caption, when the graph kind sets one.
    std::optional<std::string> Caption;
    /// The two band handles, when the graph kind places them.
    std::optional<std::array<BandHandle, 2>> Handles;
};

/// Draws the axis channel's scale (unless the traces are in automatic tiles) and returns the
/// window's caption and band handles. `xyAxisIndex` is the XY plot's X channel (-1 none).
GraphTitles DrawGraphTitles(const PlotContext& context, platform::ui::DrawSurface& picture, GraphKind kind,
                            std::int16_t xyAxisIndex = -1);
/// The same into `titles`, whose text keeps its storage from one redraw to the next.
void DrawGraphTitles(const PlotContext& context, platform::ui::DrawSurface& picture, GraphKind kind,
                     GraphTitles& titles, std::int16_t xyAxisIndex = -1);

/// The channel index of the first shown trace of the folder, in slot, lap and channel order,
/// that is neither the axis channel nor one of `skip`; -1 when none. The trace's slot and lap
/// go to `slot` and `lap`.
std::int16_t FindFirstTrace(const PlotContext& context, const std::array<std::int16_t, 3>& skip,
                            std::int16_t& slot, std::int16_t& lap);

/// Value axes of up to three further traces of an untiled graph.
void DrawValueAxis(const PlotContext& context, platform::ui::DrawSurface& picture, bool distance);
/// The value axis of one trace's own tile (automatic tiles only).
void DrawTraceTileAxis(const PlotContext& context, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                       platform::ui::DrawSurface& picture, bool distance);

}  // namespace analysis::plot
