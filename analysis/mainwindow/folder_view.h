#pragma once
// The view part of a folder's refresh: after the folder's outings, laps or channels changed,
// its reference lap is chosen again and the time and distance windows are kept within that
// lap's span. The outing tree's refresh runs it before the redraw of the folder's windows;
// the main window runs it itself while no outing tree is there.

#include "analysis/core/outing_records.h"

namespace analysis::mainwindow {

/// Chooses the folder's reference lap and fits its time and distance windows to the lap's
/// span: a window without undo history becomes the whole span; one with history keeps its
/// place unless it starts beyond the span (then the whole span) or ends beyond it (then it
/// ends at the span).
void FitZoomsToReferenceLap(core::FolderRecord& folder);

}  // namespace analysis::mainwindow
