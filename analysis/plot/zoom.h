#pragma once
// The folder's time and distance windows: zoom, scroll, go-to and undo. Each command acts on
// the window of the graph the mouse last moved over (time graph: time window, distance graph:
// distance window) and does nothing for any other window type.

#include <functional>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

/// A percent as the zoom commands use it: one outside 0 < p < 100 takes the default.
float zoomPercentOf(const core::UserOptions& options);
float scrollPercentOf(const core::UserOptions& options);

void PushTimeZoom(core::FolderRecord& folder);
void PushDistanceZoom(core::FolderRecord& folder);

/// What a window change ends with: the range statistics cleared, then the folder redrawn.
using FolderRedraw = std::function<void()>;

void UndoTimeZoom(const PlotContext& context, const FolderRedraw& redraw);
void UndoDistanceZoom(const PlotContext& context, const FolderRedraw& redraw);
/// "&Undo Last": the undo of the window under the mouse.
void UndoLastZoom(const PlotContext& context, const FolderRedraw& redraw);
void ZoomGraphIn(const PlotContext& context, const FolderRedraw& redraw);
void ZoomGraphOut(const PlotContext& context, const FolderRedraw& redraw);
void ZoomGraphAll(const PlotContext& context, const FolderRedraw& redraw);
void ZoomGraphToCursor(const PlotContext& context, const FolderRedraw& redraw);
void ScrollGraphLeft(const PlotContext& context, const FolderRedraw& redraw);
/// Moves the window right, at most to the end of the reference lap; its start never below 0.
void ScrollGraphRight(const PlotContext& context, const FolderRedraw& redraw);
void GotoLapStart(const PlotContext& context, const FolderRedraw& redraw);
/// Ends the window at the end of the reference lap; its start never below 0.
void GotoLapEnd(const PlotContext& context, const FolderRedraw& redraw);

}  // namespace analysis::plot
