/*
 * Picks the folder's time or distance fields for an axis; each function tests for Distance and
 * treats any other kind as time, so a new kind needs its own case in all three.
 */
#include "analysis/plot/x_axis.h"

namespace analysis::plot {

XWindow zoomWindowOf(const core::FolderRecord& folder, XAxisKind axis) {
    if (axis == XAxisKind::Distance) return {folder.DistanceZoomRange.Start, folder.DistanceZoomRange.End};
    return {static_cast<double>(folder.TimeZoomRange.Start), static_cast<double>(folder.TimeZoomRange.End)};
}

float cursorPositionOf(const core::FolderRecord& folder, XAxisKind axis) {
    return axis == XAxisKind::Distance ? folder.CursorDistance : folder.CursorTime;
}

std::int16_t windowTypeOf(XAxisKind axis) {
    return axis == XAxisKind::Distance ? kDistanceGraph : kTimeGraph;
}

}  // namespace analysis::plot
