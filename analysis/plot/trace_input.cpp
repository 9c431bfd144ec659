// Mouse and keys on a trace graph: the cursor follows the mouse and steps with the arrow keys,
// a drag to the right zooms, a click beside the plot scrolls, the right button pops up the
// menus, a double-click leaves Entire Outing, a dropped channel is shown.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/channel_drop.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_graph.h"
#include "analysis/plot/zoom.h"
#include "platform/core/input_codes.h"
#include "platform/core/number_rules.h"

namespace analysis::plot {

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kLeftButton;
using platform::kRightButton;
using platform::kShift;

// Rounded to a whole number, halves to even (milliseconds or twips).
double whole(double value) { return platform::roundHalfEven(value); }

// The arrow keys' step multiple by the modifiers held: none 1, Shift 100, Ctrl 10, others 0.
double stepMultiple(int shift) {
    const int mods = shift & (kShift | kCtrl | kAlt);
    // The test is for equality, so a combination such as Shift with Ctrl gives 0.
    return mods == 0 ? 1 : mods == kShift ? 100 : mods == kCtrl ? 10 : 0;
}

}  // namespace

// Moves the drawn cursor to the folder's cursor position after a key changed it. With a window of
// 2000 to 6000 and a plot 8000 twips wide, a cursor at 3000 lies 2000 twips right of kPlotLeft.
void TraceGraph::redrawCursor() {
    const core::FolderRecord& folder = m_context.folder();
    const XWindow window = zoomWindowOf(folder, m_axis);
    const double width = m_picture.Width() - kPlotLeft - m_context.globals.GraphRightMargin;
    const double span = window.span();
    // The span is a divisor below; without a width or a span the cursor stays as it was last
    // drawn.
    if (width <= 0 || span <= 0) return;
    // The cursor's way into the window is a 32-bit float, as the cursor itself.
    const float from = cursorPositionOf(folder, m_axis) - static_cast<float>(window.Start);
    const double x = kPlotLeft + from * width / span;
    UpdateCursorValues();
    // The call gets the new x together with the old x and tick, so LastCursorX may only change
    // afterwards.
    LastTickY = DrawGraphCursor(m_context, m_picture, static_cast<std::int32_t>(platform::roundHalfEven(x)),
                                static_cast<std::int32_t>(platform::roundHalfEven(LastCursorX)), LastTickY,
                                m_calls.folderWindows);
    LastCursorX = x;
}

// Arrow keys change the folder's cursor first and then have redrawCursor show it. The zoom and lap
// commands get the redraw as a callback instead.
void TraceGraph::KeyDown(GraphKey key, int shift) {
    core::FolderRecord& folder = m_context.folder();
    const FolderRedraw redraw = [this] { RedrawFolderWindows(m_context, m_calls.folderWindows); };
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::ChannelRecord* channel = channelOf(m_context, slot, folder.CurrentChannel);
    // Without a current channel the rate is 0, which makes every Left or Right step 0.
    const float rate = channel ? channel->SampleRate : 0.0f;
    // The slot and lap as they stand now: an axis step may have moved them to another outing.
    const auto timeAtCursorDistance = [&] {
        const std::int16_t now = m_context.session.CurrentOuting;
        const core::OutingRecord* outing = m_context.outing(now);
        folder.CursorTime =
            outing ? core::GetTimeAtDistance(folder, now, outing->CurrentLap, folder.CursorDistance) : 0.0f;
    };
    switch (key) {
    case GraphKey::Left:
    case GraphKey::Right: {
        // LastCursorX is negative until a cursor has been drawn and again after a right click;
        // there is then nothing to step.
        if (LastCursorX <= 0) return;
        const bool left = key == GraphKey::Left;
        if (m_axis == XAxisKind::Distance) {
            // Whole distance units; a step that would reach the window's edge does nothing.
            const double s = rate > 0 ? stepMultiple(shift) : 0;
            // Both edges are excluded: in a window of 100 to 500, a cursor at 101 does not move on
            // a plain Left, as 100 is not greater than the start.
            const double moved = left ? folder.CursorDistance - s : folder.CursorDistance + s;
            if (left ? !(moved > folder.DistanceZoomRange.Start) : !(moved < folder.DistanceZoomRange.End))
                return;
            folder.CursorDistance = static_cast<float>(moved);
            // Reads the CursorDistance just stored, so it has to follow that assignment and come
            // before the redraw.
            timeAtCursorDistance();
            redrawCursor();
            return;
        }
        // The time cursor steps along the sample grid of the current channel.
        double d = 0;
        double n = 0;
        double u = 0;
        double v = 0;
        if (rate > 0) {
            // The rate is in samples a millisecond, so d is the sample spacing in whole
            // milliseconds. Above 2 samples a millisecond it rounds to 0, and the remainder is
            // then not taken, as fmod by 0 is not a number.
            d = whole(1.0 / rate);
            const double c = whole(folder.CursorTime);
            const double m = d == 0 ? 0 : std::fmod(c, d);
            // Off the grid, v is the way back to the grid point before the cursor and u the way on
            // to the next. With d = 20 and the cursor at 47, v is 7 and u is 13.
            if (m != 0) {
                u = d - m;
                v = m;
            }
            n = stepMultiple(shift);
        }
        if (left) {
            // From 47 with d = 20, a plain step is 20 - 13 = 7 and lands on 40; with Shift it is
            // 2000 - 13 = 1987. A step that would reach or pass the window's start is dropped, not
            // shortened.
            const double s = whole(n * d - u);
            if (folder.TimeZoomRange.Start < folder.CursorTime - s)
                folder.CursorTime = static_cast<float>(folder.CursorTime - s);
        } else {
            // From 47 with d = 20, a plain step is 20 - 7 = 13 and lands on 60, the next grid
            // point.
            const double s = whole(n * d - v);
            if (folder.CursorTime + s < folder.TimeZoomRange.End)
                folder.CursorTime = static_cast<float>(folder.CursorTime + s);
        }
        redrawCursor();
        break;
    }
    case GraphKey::Up:
    case GraphKey::Down:
        if (key == GraphKey::Up) {
            PreviousAxisChannel(m_context, m_calls.axisSteps);
        } else {
            NextAxisChannel(m_context, m_calls.axisSteps);
        }
        // The axis step can change the current outing, and the same distance is reached at another
        // time there.
        if (m_axis == XAxisKind::Distance) timeAtCursorDistance();
        redrawCursor();
        break;
    case GraphKey::Enter:
        if ((shift & (kShift | kCtrl | kAlt)) != 0) {
            ZoomGraphOut(m_context, redraw);
        } else {
            ZoomGraphToCursor(m_context, redraw);
        }
        break;
    case GraphKey::Home: GotoLapStart(m_context, redraw); break;
    case GraphKey::End: GotoLapEnd(m_context, redraw); break;
    case GraphKey::Other: break;
    }
}

// Without the left button the cursor follows the mouse inside the plot. With it held the cursor
// stays put and marks where the zoom starts, while a box is painted from it to the mouse; MouseUp
// then zooms to that stretch.
void TraceGraph::MouseMove(int button, int, double x, double y) {
    m_context.globals.ActiveWindowType = windowTypeOf(m_axis);
    const double right = plotRight();
    if (button != kLeftButton && x > kPlotLeft && x < right) {
        followMouse(x, y);
    } else if (button == kLeftButton && x > LastCursorX && LastCursorX > 0) {
        // The mask pen combines the box with what is drawn, so traces stay visible and painting
        // over the same area again changes nothing. Later drawing expects the copy pen, so it is
        // put back at once.
        m_picture.setDrawMode(platform::ui::DrawMode::MaskPen);
        m_picture.Box(LastCursorX, m_picture.Height() - kPlotBottomMargin, x, kPlotTop, 0x80FFFF, true);
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    // Stored for positions outside the plot too; DblClick checks the range itself, and
    // DrawDatumPoint takes its x from here.
    LastMouseX = x;
    LastMouseY = y;
    // Both callbacks are tested because calling an empty std::function throws.
    if (m_context.options.AutoMoveTrack != 0 && m_calls.trackWindow && m_calls.moveTrackWindow) {
        if (const auto place = m_calls.trackWindow()) {
            // The mouse x counts from the graph, so the graph's left is added to compare it with
            // the track window in the main window's client area.
            if (const auto left = trackLeftAwayFromMouse(place->GraphLeft + x, *place))
                m_calls.moveTrackWindow(*left);
        }
    }
}

std::optional<std::int32_t> trackLeftAwayFromMouse(double g, const TrackWindowPlace& place) {
    const double left = place.TrackLeft;
    const double width = place.TrackWidth;
    // With the track window at 6000 and 4000 wide, a mouse at 6600 gives 6600 - 4000 - 500 = 2100,
    // so its right edge ends 500 twips left of the mouse. A negative result becomes 0.
    if (left + 500 < g && g < left + 750)
        return static_cast<std::int32_t>(std::max(0.0, whole(g - width - 500)));
    // With the track window at 1000 and 4000 wide, a mouse at 4400 gives 4900. In a main window
    // 8000 wide that would overhang, so the left becomes 8000 - 4000 = 4000.
    if (left + width - 750 < g && g < left + width - 500) {
        double newLeft = whole(g + 500);
        if (newLeft + width > place.MainWidth) newLeft = whole(place.MainWidth - width);
        return static_cast<std::int32_t>(newLeft);
    }
    return std::nullopt;
}

// Maps the mouse x to the axis in proportion: 2000 twips into a plot 8000 wide, over a window of
// 2000 to 6000, gives 3000. It expects x inside the plot, as MouseMove ensures, so the divisor is
// positive. Both cursor time and cursor distance are set, so they describe the same place
// whichever axis the graph has.
void TraceGraph::followMouse(double x, double y) {
    core::FolderRecord& folder = m_context.folder();
    const XWindow window = zoomWindowOf(folder, m_axis);
    const double S = window.Start;
    const double E = window.End;
    const std::int16_t slot = m_context.session.CurrentOuting;
    if (m_axis == XAxisKind::Distance) {
        folder.CursorDistance = static_cast<float>(S + (E - S) * (x - kPlotLeft) / (plotRight() - kPlotLeft));
        const core::OutingRecord* outing = m_context.outing(slot);
        folder.CursorTime =
            outing ? core::GetTimeAtDistance(folder, slot, outing->CurrentLap, folder.CursorDistance) : 0.0f;
    } else {
        const auto offset = static_cast<float>((E - S) * (x - kPlotLeft) / (plotRight() - kPlotLeft));
        folder.CursorTime = static_cast<float>(S + offset);
        folder.CursorDistance = core::GetDistanceAtTime(folder, slot, folder.CursorTime);
    }
    UpdateCursorValues();
    LastTickY = DrawGraphCursor(m_context, m_picture, static_cast<std::int32_t>(platform::roundHalfEven(x)),
                                static_cast<std::int32_t>(platform::roundHalfEven(LastCursorX)), LastTickY,
                                m_calls.folderWindows);
    LastCursorX = x;
    LastCursorY = y;
}

// The new window runs from the cursor, which stood still during the drag, to the release point. It
// must be more than 10 ms or distance units wide, otherwise the window and the stored zooms stay
// untouched.
void TraceGraph::zoomToDrag(double x) {
    core::FolderRecord& folder = m_context.folder();
    const XWindow window = zoomWindowOf(folder, m_axis);
    const double S = window.Start;
    const double E = window.End;
    const double reach = (x - kPlotLeft) * (E - S) / (plotRight() - kPlotLeft);
    if (m_axis == XAxisKind::Distance) {
        const double newEnd = S + reach;
        if (!(std::abs(newEnd - folder.CursorDistance) > 10)) return;
        // The current window is pushed before it is overwritten; in the other order the former
        // range would be lost.
        PushDistanceZoom(folder);
        folder.DistanceZoomRange.Start = folder.CursorDistance;
        folder.DistanceZoomRange.End = static_cast<float>(newEnd);
    } else {
        // The time window is whole milliseconds.
        const double newEnd = S + whole(reach);
        if (!(std::abs(newEnd - folder.CursorTime) > 10)) return;
        PushTimeZoom(folder);
        folder.TimeZoomRange.Start = static_cast<std::int32_t>(whole(folder.CursorTime));
        folder.TimeZoomRange.End = static_cast<std::int32_t>(newEnd);
    }
    core::ClearRangeStatistics(folder);
}

// A left release zooms or scrolls depending on where it happens, a right release takes the cursor
// away and opens a menu. A release exactly on either edge of the plot does neither scroll nor zoom
// nor open a menu.
void TraceGraph::MouseUp(int button, int, double x, double) {
    const double W = m_picture.Width();
    const double right = plotRight();
    const FolderRedraw redraw = [this] { RedrawFolderWindows(m_context, m_calls.folderWindows); };
    if (button == kLeftButton) {
        if (x > kPlotLeft && x < right) {
            if (LastCursorX <= 0) return;
            // The drag must cover more than a hundredth of the picture's width, 90 twips of 9000,
            // so a slight slip during a click does not zoom. The redraw follows in either case.
            if (x - LastCursorX > W / 100) zoomToDrag(x);
            redraw();
        } else if (x < kPlotLeft) {
            ScrollGraphLeft(m_context, redraw);
        } else if (x > right) {
            ScrollGraphRight(m_context, redraw);
        }
        return;
    }
    if (button != kRightButton) return;
    if (m_context.options.VerticalCursor != 0) {
        // Drawing in XOR mode a second time over lines drawn that way brings back the pixels
        // beneath, so the cursor goes without a redraw of the traces.
        m_picture.setDrawMode(platform::ui::DrawMode::XorPen);
        m_picture.Line(LastCursorX, m_picture.Height() - kPlotBottomMargin, LastCursorX, kPlotTop,
                       platform::ui::kWhite);
        if (m_context.options.HorizontalCursor != 0) {
            m_picture.Line(LastCursorX - 250, LastTickY, LastCursorX + 250, LastTickY, platform::ui::kWhite);
        }
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    // A negative x means that no cursor is shown: Left and Right, the drag box and a left release
    // in the plot do nothing until one is drawn again.
    LastCursorX = -1000;
    LastCursorY = -1000;
    if (!m_calls.popup) return;
    if (x > kPlotLeft && x < right) {
        m_calls.popup(GraphPopup::ZoomTools);
    } else if (x < kPlotLeft) {
        m_calls.popup(GraphPopup::CurrentAxis);
    }
}

// Finds the lap whose start lies before the cursor and whose successor starts after it. With
// starts at 0, 60000 and 115000, a cursor at 70000 picks lap 1. Both comparisons are strict, so a
// cursor exactly on a lap's start picks none.
void TraceGraph::DblClick() {
    const core::FolderRecord& folder = m_context.folder();
    if (!(LastMouseX > kPlotLeft && LastMouseX < plotRight()) || folder.LapsDisplayed != core::kEntireOuting)
        return;
    core::OutingRecord* outing = m_context.currentOuting();
    if (!outing) return;
    // The cursor measured from the outing's start, and each lap's start on the same axis.
    const bool distance = m_axis == XAxisKind::Distance;
    const auto startOf = [&](std::size_t lap) {
        const core::LapRecord& record = outing->Laps[lap];
        return distance ? static_cast<double>(record.BeaconDistance) : static_cast<double>(record.BeaconTime);
    };
    for (std::int16_t l = 0; l < outing->LapCount; ++l) {
        // Each lap ends where the next entry starts, so the last entry of Laps can serve only as
        // an end.
        if (static_cast<std::size_t>(l) + 1 >= outing->Laps.size()) return;
        const double a = startOf(0) + cursorPositionOf(folder, m_axis);
        if (startOf(static_cast<std::size_t>(l)) < a && a < startOf(static_cast<std::size_t>(l) + 1)) {
            // Set before the callback, which shows the remembered lap.
            outing->RememberedLap = l;
            if (m_calls.toggleEntireOuting) m_calls.toggleEntireOuting();
            return;
        }
    }
}

void TraceGraph::DragDrop(const std::string& tag) {
    // The tree is rebuilt only when the drop was accepted; the order of the test matters, as the
    // drop must be handled even without a callback.
    if (showDroppedChannel(m_context, tag) && m_calls.loadTreeData) m_calls.loadTreeData();
}

}  // namespace analysis::plot
