#include "analysis/mainwindow/folder_view.h"

#include <cmath>

#include "analysis/core/reference_lap.h"
#include "platform/core/number_rules.h"

namespace analysis::mainwindow {
namespace {

// The window's start and end against a span; `whole` sets the end from the span.
template <class Window, class Whole>
void fitWindow(Window& window, bool history, float span, Whole whole) {
    if (!history || span < window.Start) {
        window.Start = 0;
        window.End = whole(span);
    } else if (span < window.End) {
        window.End = whole(span);
    }
}

}  // namespace

void FitZoomsToReferenceLap(core::FolderRecord& folder) {
    core::ChooseReferenceLap(folder);
    // Time windows are whole milliseconds: the span's nearest, halves to the even one.
    fitWindow(folder.TimeZoomRange, folder.TimeZoomUndoCount > 0, core::GetReferenceLapTime(folder),
              [](float span) { return static_cast<std::int32_t>(platform::roundHalfEven(span)); });
    fitWindow(folder.DistanceZoomRange, folder.DistanceZoomUndoCount > 0,
              core::GetReferenceLapDistance(folder), [](float span) { return span; });
}

}  // namespace analysis::mainwindow
