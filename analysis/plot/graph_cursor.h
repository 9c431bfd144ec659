#pragma once
// The cursor of a graph window, drawn in XOR so the next drawing removes it, and the one redraw
// entry point of a folder's windows.

#include <cstdint>
#include <functional>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::plot {

/// What the main window does for the folder's open windows.
struct FolderWindowCalls {
    /// Redraws every open window of the current folder in the fixed order (time graph first).
    std::function<void()> redrawOpenWindows;
    /// Reruns the open spreadsheet reports.
    std::function<void()> refreshOpenReports;
    /// Tells the open track view, contour, bit indicator and numeric windows of the new cursor.
    std::function<void()> broadcastCursor;
};

/// Draws the cursor at x (and its tick at the axis channel's cursor value), first removing the
/// one at `previousX` when that is above 0, then tells the cursor-following windows. Returns
/// the tick's y; 0 without drawing when the vertical cursor is off.
std::int32_t DrawGraphCursor(const PlotContext& context, platform::ui::DrawSurface& picture, std::int32_t x,
                             std::int32_t previousX, std::int32_t previousTickY,
                             const FolderWindowCalls& calls);

/// Redraws the open windows of the current folder. A time window narrower than 10 ms is only
/// widened to 10 ms and the windows come at the next request.
void RedrawFolderWindows(const PlotContext& context, const FolderWindowCalls& calls);

}  // namespace analysis::plot
