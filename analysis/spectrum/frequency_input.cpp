// The frequency window's mouse, keys and drops: the cursor follows the mouse over the plot, a
// left-button drag to the right zooms the frequency range, the arrow keys step the cursor and the
// axis channel, and a channel dropped from the outing tree is shown.

#include <cmath>

#include "analysis/plot/channel_drop.h"
#include "analysis/plot/tiles.h"
#include "analysis/spectrum/frequency_graph.h"
#include "platform/core/input_codes.h"
#include "platform/core/number_rules.h"

namespace analysis::spectrum {

namespace {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

using platform::kAlt;
using platform::kCtrl;
using platform::kLeftButton;
using platform::kRightButton;
using platform::kShift;
// The see-through yellow of the stretch a drag will zoom to.
constexpr platform::ui::ColorValue kZoomBand = 0x80FFFF;

std::int32_t whole(double value) { return static_cast<std::int32_t>(platform::roundHalfEven(value)); }

// Half-hertz units a key press moves the cursor: 1, with Shift 5, with Ctrl 2, else none.
float keyStep(int shift) {
    const int mods = shift & (kShift | kCtrl | kAlt);
    return mods == 0 ? 1.0f : mods == kShift ? 5.0f : mods == kCtrl ? 2.0f : 0.0f;
}

}  // namespace

void FrequencyGraph::MouseMove(int button, int, double x, double y) {
    m_context.globals.ActiveWindowType = plot::kFrequency;
    const bool inside = x > kPlotLeft && x < plotRight();
    if (button != kLeftButton && inside) {
        m_context.folder().CursorTime = static_cast<float>(frequencyAt(x));
        UpdateCursorValues();
        TickY = MoveFreqCursor(whole(x), whole(CursorX), TickY);
        CursorX = x;
        CursorY = y;
    } else if (button == kLeftButton && x > CursorX && CursorX > 0) {
        m_picture.setDrawMode(platform::ui::DrawMode::MaskPen);
        m_picture.Box(CursorX, m_picture.Height() - kPlotBottomMargin, x, kPlotTop, kZoomBand, true);
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    LastMouseX = x;
    LastMouseY = y;
    if (m_context.options.AutoMoveTrack != 0 && m_calls.trackWindow && m_calls.moveTrackWindow) {
        if (const auto place = m_calls.trackWindow()) {
            if (const auto left = plot::trackLeftAwayFromMouse(place->GraphLeft + x, *place))
                m_calls.moveTrackWindow(*left);
        }
    }
}

void FrequencyGraph::MouseUp(int button, int, double x, double) {
    const bool inside = x > kPlotLeft && x < plotRight();
    if (button == kLeftButton) {
        if (!inside || CursorX <= 0) return;
        if (x - CursorX > m_picture.Width() / 100) {
            core::FolderRecord& folder = m_context.folder();
            const double end = frequencyAt(x);
            if (std::abs(end - folder.CursorTime) > 0) {
                folder.FreqRangeStart = folder.CursorTime;
                folder.FreqRangeEnd = static_cast<float>(end);
                folder.FreqRangeSet = core::kTrue;
            }
        }
        DrawFreqGraphs();
        return;
    }
    if (button != kRightButton) return;
    if (m_context.options.VerticalCursor != 0) {
        m_picture.setDrawMode(platform::ui::DrawMode::XorPen);
        m_picture.Line(CursorX, m_picture.Height() - kPlotBottomMargin, CursorX, kPlotTop,
                       platform::ui::kWhite);
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    CursorX = -1000;
    CursorY = -1000;
    if (x < kPlotLeft && m_calls.popup) m_calls.popup(plot::GraphPopup::CurrentAxis);
}

void FrequencyGraph::KeyDown(plot::GraphKey key, int shift) {
    core::FolderRecord& folder = m_context.folder();
    switch (key) {
    case plot::GraphKey::Left:
    case plot::GraphKey::Right: {
        const float step = keyStep(shift);
        if (CursorX <= 0) return;
        if (key == plot::GraphKey::Left) {
            if (!(folder.FreqRangeStart < folder.CursorTime - step)) return;
            folder.CursorTime -= step;
        } else {
            if (!(folder.FreqRangeEnd > folder.CursorTime + step)) return;
            folder.CursorTime += step;
        }
        const double x = xOfFrequency(folder.CursorTime);
        UpdateCursorValues();
        // The cursor drawing tells the other windows; this one has moved its cursor itself.
        m_handingOver = true;
        TickY = plot::DrawGraphCursor(m_context, m_picture, whole(x), whole(CursorX), TickY,
                                      m_calls.folderWindows);
        m_handingOver = false;
        CursorX = x;
        return;
    }
    case plot::GraphKey::Up:
        plot::PreviousAxisChannel(m_context, m_calls.axisSteps);
        UpdateCursorValues();
        return;
    case plot::GraphKey::Down:
        plot::NextAxisChannel(m_context, m_calls.axisSteps);
        UpdateCursorValues();
        return;
    default: return;
    }
}

void FrequencyGraph::DragDrop(const std::string& tag) {
    if (plot::showDroppedChannel(m_context, tag) && m_calls.loadTreeData) m_calls.loadTreeData();
}

void FrequencyGraph::CursorMoved() {
    if (m_handingOver) return;
    const core::FolderRecord& folder = m_context.folder();
    if (!(folder.FreqRangeEnd > folder.FreqRangeStart)) return;
    // The folder's cursor field is this window's frequency cursor: its line stands where that
    // frequency lies in the plot, and nowhere when it lies outside.
    const double x = xOfFrequency(folder.CursorTime);
    UpdateCursorValues();
    if (x > kPlotLeft && x < plotRight()) {
        TickY = MoveFreqCursor(whole(x), whole(CursorX), TickY);
        CursorX = x;
    } else if (CursorX > 0) {
        MoveFreqCursor(whole(CursorX), -1000, TickY);
        CursorX = -1000;
    }
}

}  // namespace analysis::spectrum
