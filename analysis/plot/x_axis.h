#pragma once
// The x axis a trace graph plots against: the time from each lap's start (ms) or the distance
// travelled since it, each with the folder's own zoom window and cursor position.

#include <cstdint>

#include "analysis/plot/plot_context.h"

namespace analysis::plot {

enum class XAxisKind { TimeMs, Distance };

/// The folder's window on an axis.
struct XWindow {
    double Start = 0;
    double End = 0;
    double span() const { return End - Start; }
};

/// The folder's zoom window on the axis.
XWindow zoomWindowOf(const core::FolderRecord& folder, XAxisKind axis);
/// The folder's cursor on the axis: its time (ms) or its distance.
float cursorPositionOf(const core::FolderRecord& folder, XAxisKind axis);
/// The window type code of the graph over the axis, for the zoom commands.
std::int16_t windowTypeOf(XAxisKind axis);

}  // namespace analysis::plot
