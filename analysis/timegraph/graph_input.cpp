/*
 * Turns key presses, mouse moves, clicks and drops on the time graph into changes of the folder's
 * cursor time, zoom window and current channel. A move without the left button sets the cursor
 * from x; during a left drag the cursor stays where it was and becomes the start of the new
 * window, with the release giving its end. LastCursorX ties the handlers together: it is the x the
 * cursor was last drawn at, and zero or less means there is no cursor to step or drag from.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/core/channel_caches.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/zoom.h"
#include "analysis/timegraph/time_graph.h"
#include "platform/core/number_rules.h"

namespace analysis::timegraph {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Rounded to a whole number, halves to even (milliseconds or twips).
double wholeMs(double value) { return platform::roundHalfEven(value); }

}  // namespace

// Works out x from CursorTime, the reverse of followMouse, for changes that come from the
// keyboard. Without plot width or with an empty zoom window it returns before the division,
// leaving LastCursorX as it was.
void TimeGraph::redrawCursor() {
    const core::FolderRecord& folder = m_context.folder();
    const double width = m_picture.Width() - kPlotLeft - m_context.globals.GraphRightMargin;
    const double span = static_cast<double>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start;
    if (width <= 0 || span <= 0) return;
    const double x = kPlotLeft + (folder.CursorTime - folder.TimeZoomRange.Start) * width / span;
    UpdateCursorValues();
    LastTickY = plot::DrawGraphCursor(
        m_context, m_picture, static_cast<std::int32_t>(platform::roundHalfEven(x)),
        static_cast<std::int32_t>(platform::roundHalfEven(LastCursorX)), LastTickY, m_calls.folderWindows);
    // Replaced only after the draw, which is handed the old x as well as the new one.
    LastCursorX = x;
}

void TimeGraph::KeyDown(GraphKey key, int shift) {
    core::FolderRecord& folder = m_context.folder();
    const plot::FolderRedraw redraw = [this] { plot::RedrawFolderWindows(m_context, m_calls.folderWindows); };
    // The cursor steps along the sample grid of the current channel.
    double d = 0;
    double n = 0;
    double u = 0;
    double v = 0;
    const core::ChannelRecord* channel =
        plot::channelOf(m_context, m_context.session.CurrentOuting, folder.CurrentChannel);
    const float rate = channel ? channel->SampleRate : 0.0f;
    if (rate > 0) {
        // SampleRate counts samples per millisecond: 100 a second is 0.1, which makes d 10 ms.
        // From two samples a millisecond upwards d rounds to 0, and the test below keeps fmod from
        // dividing by it.
        d = wholeMs(1.0 / rate);
        const double c = wholeMs(folder.CursorTime);
        const double m = d == 0 ? 0 : std::fmod(c, d);
        // Off the grid, u is the way on to the next sample and v the way back to the previous one,
        // so a step ends on the grid. At 10,004 ms with d 10, v is 4 and u is 6: Left goes 10 - 6
        // = 4 back to 10,000, Right 10 - 4 = 6 on to 10,010, and Ctrl+Right 100 - 4 = 96 on to
        // 10,100.
        if (m != 0) {
            u = d - m;
            v = m;
        }
        const int mods = shift & (kShift | kCtrl | kAlt);
        n = mods == 0 ? 1 : mods == kShift ? 100 : mods == kCtrl ? 10 : 0;
    }
    switch (key) {
    case GraphKey::Left: {
        if (LastCursorX <= 0) return;
        const double s = wholeMs(n * d - u);
        // A step that would reach or pass the window's edge is dropped whole, not shortened; the
        // cursor is then redrawn at its old time.
        if (folder.TimeZoomRange.Start < folder.CursorTime - s)
            folder.CursorTime = static_cast<float>(folder.CursorTime - s);
        redrawCursor();
        break;
    }
    case GraphKey::Right: {
        if (LastCursorX <= 0) return;
        const double s = wholeMs(n * d - v);
        if (folder.CursorTime + s < folder.TimeZoomRange.End)
            folder.CursorTime = static_cast<float>(folder.CursorTime + s);
        redrawCursor();
        break;
    }
    case GraphKey::Up:
        plot::PreviousAxisChannel(m_context, m_calls.axisSteps);
        redrawCursor();
        break;
    case GraphKey::Down:
        plot::NextAxisChannel(m_context, m_calls.axisSteps);
        redrawCursor();
        break;
    case GraphKey::Enter:
        if ((shift & (kShift | kCtrl | kAlt)) != 0) {
            plot::ZoomGraphOut(m_context, redraw);
        } else {
            plot::ZoomGraphToCursor(m_context, redraw);
        }
        break;
    case GraphKey::Home: plot::GotoLapStart(m_context, redraw); break;
    case GraphKey::End: plot::GotoLapEnd(m_context, redraw); break;
    case GraphKey::Other: break;
    }
}

void TimeGraph::MouseMove(int button, int, double x, double y) {
    m_context.globals.ActiveWindowType = plot::kTimeGraph;
    const double right = plotRight();
    if (button != kLeftButton && x > kPlotLeft && x < right) {
        followMouse(x, y);
    } else if (button == kLeftButton && x > LastCursorX && LastCursorX > 0) {
        // CursorTime is not touched during the drag, because MouseUp takes it as the new Start.
        // The pen goes back to CopyPen straight after the box so that later drawing is not masked.
        m_picture.setDrawMode(platform::ui::DrawMode::MaskPen);
        m_picture.Box(LastCursorX, m_picture.Height() - kPlotBottomMargin, x, kPlotTop, 0x80FFFF, true);
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    // Kept for DblClick, which is given no position of its own.
    LastMouseX = x;
    LastMouseY = y;
    if (m_context.options.AutoMoveTrack != 0 && m_calls.trackWindow && m_calls.moveTrackWindow) {
        if (const auto place = m_calls.trackWindow()) {
            if (const auto left = trackLeftAwayFromMouse(place->GraphLeft + x, *place))
                m_calls.moveTrackWindow(*left);
        }
    }
}

// Acts only when g lies in a strip 500 to 750 inside the track window's left or right edge;
// elsewhere the window stays. With left 4,000 and width 3,000, g 4,600 gives 4,600 - 3,000 - 500 =
// 1,100, and g 6,400 gives 6,900. In a main window 9,000 wide that second place is pulled back to
// 6,000, which keeps the right edge inside.
std::optional<std::int32_t> trackLeftAwayFromMouse(double g, const TrackWindowPlace& place) {
    const double left = place.TrackLeft;
    const double width = place.TrackWidth;
    if (left + 500 < g && g < left + 750)
        return static_cast<std::int32_t>(std::max(0.0, wholeMs(g - width - 500)));
    if (left + width - 750 < g && g < left + width - 500) {
        double newLeft = wholeMs(g + 500);
        if (newLeft + width > place.MainWidth) newLeft = wholeMs(place.MainWidth - width);
        return static_cast<std::int32_t>(newLeft);
    }
    return std::nullopt;
}

// Needs x strictly between the plot's edges, as MouseMove checks; that also keeps the divisor
// above zero. Halfway across a window of 5,000 to 15,000 gives 10,000 ms.
void TimeGraph::followMouse(double x, double y) {
    core::FolderRecord& folder = m_context.folder();
    const double S = folder.TimeZoomRange.Start;
    const double E = folder.TimeZoomRange.End;
    const auto offset = static_cast<float>((E - S) * (x - kPlotLeft) / (plotRight() - kPlotLeft));
    folder.CursorTime = static_cast<float>(S + offset);
    folder.CursorDistance =
        core::GetDistanceAtTime(folder, m_context.session.CurrentOuting, folder.CursorTime);
    UpdateCursorValues();
    LastTickY = plot::DrawGraphCursor(
        m_context, m_picture, static_cast<std::int32_t>(platform::roundHalfEven(x)),
        static_cast<std::int32_t>(platform::roundHalfEven(LastCursorX)), LastTickY, m_calls.folderWindows);
    LastCursorX = x;
    LastCursorY = y;
}

void TimeGraph::MouseUp(int button, int, double x, double) {
    core::FolderRecord& folder = m_context.folder();
    const double W = m_picture.Width();
    const double right = plotRight();
    const plot::FolderRedraw redraw = [this] { plot::RedrawFolderWindows(m_context, m_calls.folderWindows); };
    if (button == kLeftButton) {
        if (x > kPlotLeft && x < right) {
            if (LastCursorX <= 0) return;
            // Only a drag to the right by more than a hundredth of the picture's width zooms. With
            // 0 to 20,000 in view and the cursor at 5,000, a release three quarters across gives
            // 5,000 to 15,000.
            if (x - LastCursorX > W / 100) {
                const double S = folder.TimeZoomRange.Start;
                const double E = folder.TimeZoomRange.End;
                const double newEnd = S + wholeMs((x - kPlotLeft) * (E - S) / (right - kPlotLeft));
                if (std::abs(newEnd - folder.CursorTime) > 10) {
                    // Comes before the range is overwritten, while the folder still holds the old
                    // window.
                    plot::PushTimeZoom(folder);
                    folder.TimeZoomRange.Start = static_cast<std::int32_t>(wholeMs(folder.CursorTime));
                    folder.TimeZoomRange.End = static_cast<std::int32_t>(newEnd);
                    core::ClearRangeStatistics(folder);
                }
            }
            // Runs even when nothing was zoomed, since the drag may have left its box on the
            // picture.
            redraw();
        } else if (x < kPlotLeft) {
            plot::ScrollGraphLeft(m_context, redraw);
        } else if (x > right) {
            plot::ScrollGraphRight(m_context, redraw);
        }
        return;
    }
    if (button != kRightButton) return;
    if (m_context.options.VerticalCursor != 0) {
        // Inverting the same pixels twice restores them, so the lines must go exactly where the
        // cursor last stood, before LastCursorX is reset below.
        m_picture.setDrawMode(platform::ui::DrawMode::XorPen);
        m_picture.Line(LastCursorX, m_picture.Height() - kPlotBottomMargin, LastCursorX, kPlotTop,
                       platform::ui::kWhite);
        if (m_context.options.HorizontalCursor != 0) {
            m_picture.Line(LastCursorX - 250, LastTickY, LastCursorX + 250, LastTickY, platform::ui::kWhite);
        }
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    // Puts the cursor out of play: Left, Right and dragging do nothing until a mouse move or
    // another redraw sets a positive x.
    LastCursorX = -1000;
    LastCursorY = -1000;
    if (!m_calls.popup) return;
    if (x > kPlotLeft && x < right) {
        m_calls.popup(GraphPopup::ZoomTools);
    } else if (x < kPlotLeft) {
        m_calls.popup(GraphPopup::CurrentAxis);
    }
}

void TimeGraph::DblClick() {
    const core::FolderRecord& folder = m_context.folder();
    if (!(LastMouseX > kPlotLeft && LastMouseX < plotRight()) || folder.LapsDisplayed != core::kEntireOuting)
        return;
    core::OutingRecord* outing = m_context.currentOuting();
    if (!outing) return;
    for (std::int16_t l = 0; l < outing->LapCount; ++l) {
        if (static_cast<std::size_t>(l) + 1 >= outing->Laps.size()) return;
        // Cursor time counts from the first beacon, so adding that beacon's time makes it
        // comparable with the others. With beacons at 1,000, 41,000 and 83,000, a cursor at 50,000
        // becomes 51,000 and picks lap 1. A time exactly on a beacon matches no lap.
        const double a = static_cast<double>(outing->Laps[0].BeaconTime) + folder.CursorTime;
        if (outing->Laps[static_cast<std::size_t>(l)].BeaconTime < a &&
            a < outing->Laps[static_cast<std::size_t>(l) + 1].BeaconTime) {
            // Set before the callback so that the chosen lap is already in place when the display
            // switches.
            outing->RememberedLap = l;
            if (m_calls.toggleEntireOuting) m_calls.toggleEntireOuting();
            return;
        }
    }
}

// Takes the tag as a channel number, except for an empty tag or a single letter A to H. Nothing is
// written until the number, the outing and the channel's record in the current lap have all been
// found.
void TimeGraph::DragDrop(const std::string& tag) {
    if (tag.empty() || (tag.size() == 1 && tag[0] >= 'A' && tag[0] <= 'H')) return;
    const auto c = platform::cint(platform::Val(tag));
    if (!c) return;
    core::OutingRecord* outing = m_context.currentOuting();
    if (!outing) return;
    core::LapChannelRecord* record = core::lapChannelAt(*outing, outing->CurrentLap, *c);
    if (!record) return;
    record->Shown = core::kTrue;
    m_context.folder().CurrentChannel = *c;
    if (m_calls.loadTreeData) m_calls.loadTreeData();
}

}  // namespace analysis::timegraph
