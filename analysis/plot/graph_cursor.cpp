/*
 * Moves the cursor lines of a graph window and redraws a folder's open windows on request. The
 * cursor keeps no state here: the caller holds the last x and the returned tick y and hands both
 * back at the next call, so that the old lines can be erased.
 */
#include "analysis/plot/graph_cursor.h"

#include "analysis/core/outing_open.h"
#include "analysis/plot/tiles.h"

namespace analysis::plot {

using platform::ui::DrawMode;
using platform::ui::kWhite;

std::int32_t DrawGraphCursor(const PlotContext& context, platform::ui::DrawSurface& picture, std::int32_t x,
                             std::int32_t previousX, std::int32_t previousTickY,
                             const FolderWindowCalls& calls) {
    if (context.options.VerticalCursor == 0) return 0;
    const core::FolderRecord& folder = context.folder();
    const double height = picture.Height();
    // Stays at -1000 when the active window is neither a time nor a distance graph.
    std::int32_t tickY = -1000;
    if (context.globals.ActiveWindowType == kTimeGraph) {
        tickY = GetTimeGraphY(context, height, folder.CurrentChannel, folder.CursorValue);
    } else if (context.globals.ActiveWindowType == kDistanceGraph) {
        tickY = GetDistanceGraphY(context, height, folder.CurrentChannel, folder.CursorValue);
    }
    const double bottom = height - kPlotBottomMargin;
    const bool tick = context.options.HorizontalCursor != 0;
    picture.setDrawMode(DrawMode::XorPen);
    // Under XOR, drawing the same line a second time restores the pixels, so the old cursor must
    // be repeated with exactly its former coordinates.
    if (previousX > 0) picture.Line(previousX, bottom, previousX, kPlotTop, kWhite);
    picture.Line(x, bottom, x, kPlotTop, kWhite);
    if (tick) {
        if (previousX > 0)
            picture.Line(previousX - 250, previousTickY, previousX + 250, previousTickY, kWhite);
        picture.Line(x - 250, tickY, x + 250, tickY, kWhite);
    }
    // Later drawing on this picture would otherwise still be combined with what lies under it.
    picture.setDrawMode(DrawMode::CopyPen);
    if (calls.broadcastCursor) calls.broadcastCursor();
    return tickY;
}

void RedrawFolderWindows(const PlotContext& context, const FolderWindowCalls& calls) {
    core::FolderRecord& folder = context.folder();
    // The subtraction is done in 64 bits so that far-apart ends cannot overflow. A window from
    // 5000 to 5004 becomes 5000 to 5010, even when no outing is loaded.
    if (static_cast<std::int64_t>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start < 10) {
        folder.TimeZoomRange.End = folder.TimeZoomRange.Start + 10;
        // The widened window is drawn now, so no window stays on the old one.
    }
    if (!core::IsOutingLoaded(folder)) return;
    if (calls.redrawOpenWindows) calls.redrawOpenWindows();
    // Reached only with an outing loaded; until then the flag stays set and the reports wait.
    if (folder.ReportsOutOfDate != 0) {
        if (calls.refreshOpenReports) calls.refreshOpenReports();
        folder.ReportsOutOfDate = core::kFalse;
    }
}

}  // namespace analysis::plot
