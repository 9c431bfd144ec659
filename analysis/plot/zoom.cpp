/*
 * Changes the folder's time or distance window, picked by ActiveWindowType, and keeps a stack of
 * earlier windows for each. The zoom, scroll and go-to commands other than ZoomGraphAll read the
 * window, push it, store the new one and call finish(), which clears the range statistics before
 * the redraw. The push must precede the store, because it saves the folder's range as it stands at
 * that moment. ZoomGraphAll pushes nothing and empties the stack. UndoTimeZoom and
 * UndoDistanceZoom act on their own window whatever the active type is.
 */
#include "analysis/plot/zoom.h"

#include <algorithm>
#include <cmath>

#include "analysis/core/channel_caches.h"
#include "analysis/core/reference_lap.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

namespace {

constexpr float kDefaultZoomPercent = 50;
constexpr float kDefaultScrollPercent = 25;

// Both ends are shut out: 100 percent would shrink the window to nothing in ZoomGraphIn and divide
// by zero in ZoomGraphOut, and 0 would change nothing.
float percentOr(float percent, float fallback) { return percent > 0 && percent < 100 ? percent : fallback; }

// One window of the folder, seen as start and end in double precision.
struct Window {
    double start = 0;
    double end = 0;
    double width() const { return end - start; }
};

// The selected window kind: 0 time, 1 distance; anything else selects none.
bool selected(const PlotContext& context) {
    return context.globals.ActiveWindowType == kTimeGraph ||
           context.globals.ActiveWindowType == kDistanceGraph;
}

// Any type but the time graph counts as distance in the helpers below, so a command must test
// selected() first.
bool isTime(const PlotContext& context) { return context.globals.ActiveWindowType == kTimeGraph; }

Window windowOf(const PlotContext& context) {
    const core::FolderRecord& f = context.folder();
    return isTime(context)
               ? Window{static_cast<double>(f.TimeZoomRange.Start), static_cast<double>(f.TimeZoomRange.End)}
               : Window{f.DistanceZoomRange.Start, f.DistanceZoomRange.End};
}

double endLimit(const PlotContext& context) {
    return isTime(context) ? core::GetReferenceLapTime(context.folder())
                           : core::GetReferenceLapDistance(context.folder());
}

void push(const PlotContext& context) {
    if (isTime(context)) {
        PushTimeZoom(context.folder());
    } else {
        PushDistanceZoom(context.folder());
    }
}

std::int16_t& undoCount(const PlotContext& context) {
    core::FolderRecord& f = context.folder();
    return isTime(context) ? f.TimeZoomUndoCount : f.DistanceZoomUndoCount;
}

// The clamp comes before the cast, since converting a double outside the int32 range is undefined.
std::int32_t wholeMs(double value) {
    const double rounded = platform::roundHalfEven(value);
    return static_cast<std::int32_t>(
        std::clamp(rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void store(const PlotContext& context, double start, double end) {
    core::FolderRecord& f = context.folder();
    if (isTime(context)) {
        f.TimeZoomRange = {wholeMs(start), wholeMs(end)};
    } else {
        f.DistanceZoomRange = {static_cast<float>(start), static_cast<float>(end)};
    }
}

void finish(const PlotContext& context, const FolderRedraw& redraw) {
    core::ClearRangeStatistics(context.folder());
    // An empty FolderRedraw is allowed and skipped; calling one would throw.
    if (redraw) redraw();
}

template <class Zoom, class Undo>
void pushInto(std::array<Zoom, core::kZoomUndoDepth>& stack, std::int16_t& count, Zoom entry) {
    // The count is also the index of the next free slot.
    if (count < core::kZoomUndoDepth) {
        stack[static_cast<std::size_t>(count)] = entry;
        ++count;
        return;
    }
    // On a full stack the entries move down by one, the oldest is lost and the count stays at the
    // depth.
    std::move(stack.begin() + 1, stack.end(), stack.begin());
    stack.back() = entry;
}

}  // namespace

float zoomPercentOf(const core::UserOptions& options) {
    return percentOr(options.ZoomPercent, kDefaultZoomPercent);
}

float scrollPercentOf(const core::UserOptions& options) {
    return percentOr(options.ScrollPercent, kDefaultScrollPercent);
}

void PushTimeZoom(core::FolderRecord& folder) {
    pushInto<core::TimeZoom, void>(folder.TimeZoomUndo, folder.TimeZoomUndoCount, folder.TimeZoomRange);
}

void PushDistanceZoom(core::FolderRecord& folder) {
    // The distance stack keeps whole numbers.
    const core::DistanceZoom whole{
        static_cast<float>(platform::roundHalfEven(folder.DistanceZoomRange.Start)),
        static_cast<float>(platform::roundHalfEven(folder.DistanceZoomRange.End))};
    // An undo therefore brings back the rounded window: a start of 1234.5 returns as 1234.
    pushInto<core::DistanceZoom, void>(folder.DistanceZoomUndo, folder.DistanceZoomUndoCount, whole);
}

void UndoTimeZoom(const PlotContext& context, const FolderRedraw& redraw) {
    core::FolderRecord& f = context.folder();
    if (f.TimeZoomUndoCount <= 0) return;
    // The count goes down first, as it points one past the newest entry. The entry stays in the
    // array until a later push overwrites it.
    --f.TimeZoomUndoCount;
    f.TimeZoomRange = f.TimeZoomUndo[static_cast<std::size_t>(f.TimeZoomUndoCount)];
    finish(context, redraw);
}

void UndoDistanceZoom(const PlotContext& context, const FolderRedraw& redraw) {
    core::FolderRecord& f = context.folder();
    if (f.DistanceZoomUndoCount <= 0) return;
    --f.DistanceZoomUndoCount;
    f.DistanceZoomRange = f.DistanceZoomUndo[static_cast<std::size_t>(f.DistanceZoomUndoCount)];
    finish(context, redraw);
}

void UndoLastZoom(const PlotContext& context, const FolderRedraw& redraw) {
    if (context.globals.ActiveWindowType == kTimeGraph) UndoTimeZoom(context, redraw);
    if (context.globals.ActiveWindowType == kDistanceGraph) UndoDistanceZoom(context, redraw);
}

void ZoomGraphIn(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    const double p = zoomPercentOf(context.options) / 100.0;
    push(context);
    // The share p of the width goes, half at each side: at 50 percent, 1000 to 3000 gives m = 500
    // and becomes 1500 to 2500.
    const auto m = static_cast<float>((w.width() - (1 - p) * w.width()) / 2);
    const double start = w.start + m;
    store(context, start, start + w.width() - 2.0 * m);
    finish(context, redraw);
}

void ZoomGraphOut(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    const double p = zoomPercentOf(context.options) / 100.0;
    push(context);
    // The reverse of ZoomGraphIn, as the width grows to width / (1 - p): at 50 percent, 1500 to
    // 2500 gives m = 500 and becomes 1000 to 3000.
    const auto m = static_cast<float>((w.width() / (1 - p) - w.width()) / 2);
    double start = w.start - m;
    if (start < 0) start = 0;
    // Measured from the limited start, so a window stopped at 0 still gets its full new width: 200
    // to 1200 at 50 percent becomes 0 to 2000 if the lap is that long.
    double end = start + w.width() + 2.0 * m;
    const double limit = endLimit(context);
    if (end > limit) {
        end = limit;
        undoCount(context) = 0;
    } else {
        // The push above raised the count by one if the stack had room; this sets it back.
        --undoCount(context);
    }
    store(context, start, end);
    finish(context, redraw);
}

void ZoomGraphAll(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    store(context, 0, endLimit(context));
    undoCount(context) = 0;
    finish(context, redraw);
}

void ZoomGraphToCursor(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    const double p = zoomPercentOf(context.options) / 100.0;
    const double limit = endLimit(context);
    push(context);
    const auto m = static_cast<float>((w.width() - (1 - p) * w.width()) / 2);
    const core::FolderRecord& f = context.folder();
    const double cursor = isTime(context) ? f.CursorTime : f.CursorDistance;
    // Each end is limited by itself, so the window comes out narrower near an end of the lap: a
    // cursor at 200 with m = 500 gives 0 to 700, not 0 to 1000.
    store(context, std::max(cursor - m, 0.0), std::min(cursor + m, limit));
    finish(context, redraw);
}

void ScrollGraphLeft(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    const auto d = static_cast<float>(scrollPercentOf(context.options) / 100.0 * w.width());
    push(context);
    // The start is limited first and the end follows from it, which keeps the width: 100 to 1100
    // scrolled by 25 percent becomes 0 to 1000.
    const double start = std::max(w.start - d, 0.0);
    store(context, start, start + w.width());
    finish(context, redraw);
}

void ScrollGraphRight(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    const auto d = static_cast<float>(scrollPercentOf(context.options) / 100.0 * w.width());
    const double limit = endLimit(context);
    push(context);
    // Here the end is limited first: in a lap of 5000, 4000 to 4900 scrolled by 25 percent would
    // end at 5125, so it becomes 4100 to 5000.
    const double end = std::min(w.end + d, limit);
    // A window wider than the lap keeps its start at 0 rather than before the lap.
    store(context, std::max(end - w.width(), 0.0), end);
    finish(context, redraw);
}

void GotoLapStart(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    push(context);
    store(context, 0, w.width());
    finish(context, redraw);
}

void GotoLapEnd(const PlotContext& context, const FolderRedraw& redraw) {
    if (!selected(context)) return;
    const Window w = windowOf(context);
    const double limit = endLimit(context);
    push(context);
    // In a lap of 5000, 1000 to 3000 becomes 3000 to 5000, while a window wider than the lap is
    // cut to 0 to 5000.
    store(context, std::max(limit - w.width(), 0.0), limit);
    finish(context, redraw);
}

}  // namespace analysis::plot
