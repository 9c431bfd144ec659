// The histogram window's mouse, keys and channel drop: the read-outs and cursor line under the
// mouse, the right button's pop-up, the axis channel steps and a channel dropped from the tree.

#include <cmath>

#include "analysis/histogram/histogram_graph.h"
#include "analysis/plot/channel_drop.h"
#include "analysis/plot/graph_cursor.h"
#include "analysis/plot/value_text.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::histogram {

namespace {

std::int32_t wholeTwips(double value) {
    const double r = platform::roundHalfEven(value);
    return r > 2147483647.0 ? 2147483647 : r < -2147483648.0 ? -2147483647 - 1 : static_cast<std::int32_t>(r);
}

}  // namespace

void HistogramGraph::MouseMove(int button, int /*shift*/, double x, double y) {
    m_context.globals.ActiveWindowType = plot::kHistogram;
    if (!(x > kPlotLeft && x < plotRight()) || button == 1) return;
    const core::FolderRecord& folder = m_context.folder();
    const std::int16_t slot = m_context.session.CurrentOuting;
    const std::int16_t axis = folder.CurrentChannel;
    // The value axis runs from the axis channel's fixed minimum at the left edge to its fixed
    // maximum at the right.
    if (const core::ChannelRecord* channel = plot::channelOf(m_context, slot, axis)) {
        const double share = (x - kPlotLeft) / (plotRight() - kPlotLeft);
        const auto value =
            static_cast<float>(channel->ScaleMinimum +
                               share * (static_cast<double>(channel->ScaleMaximum) - channel->ScaleMinimum));
        m_readouts.Value = plot::FormatChannelValue(m_context, slot, axis, value);
    } else {
        m_readouts.Value = plot::FormatChannelValue(m_context, slot, axis, 0);
    }
    // The height follows the scale the left axis shows.
    const double share = (baseline() - y) / (m_picture.Height() - kPlotTop - kPlotBottomMargin);
    if (m_context.options.HistoTimeScale != 0) {
        double span = static_cast<double>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start;
        if (m_context.options.HistoTotal != 0) span *= TotalOutingCount;
        m_readouts.Height = shared::FormatMinutesSeconds(wholeTwips(span * share));
    } else {
        const double top = m_context.options.HistoAutoScale != 0
                               ? 100.0 * folder.HistoMaxFraction
                               : static_cast<double>(folder.Options.HistoScale);
        m_readouts.Height = shared::FormatValue(static_cast<float>(share * top));
    }
    CursorTickY =
        plot::DrawGraphCursor(m_context, m_picture, wholeTwips(x), wholeTwips(CursorX), CursorTickY, {});
    CursorX = x;
}

bool HistogramGraph::MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/) {
    if (button != 2) return false;
    if (m_context.options.VerticalCursor != 0) {
        m_picture.setDrawMode(platform::ui::DrawMode::XorPen);
        m_picture.Line(CursorX, baseline(), CursorX, kPlotTop, platform::ui::kWhite);
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    if (m_context.options.HorizontalCursor != 0) {
        m_picture.setDrawMode(platform::ui::DrawMode::XorPen);
        m_picture.Line(CursorX - 250, CursorTickY, CursorX + 250, CursorTickY, platform::ui::kWhite);
        m_picture.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    CursorX = -1000;
    return true;
}

void HistogramGraph::KeyDown(plot::GraphKey key, int /*shift*/) {
    if (key == plot::GraphKey::Up) plot::PreviousAxisChannel(m_context, m_calls.axisStep);
    if (key == plot::GraphKey::Down) plot::NextAxisChannel(m_context, m_calls.axisStep);
}

void HistogramGraph::DragDrop(const std::string& tag) {
    if (!plot::showDroppedChannel(m_context, tag)) return;
    if (m_calls.loadTreeData) m_calls.loadTreeData();
}

}  // namespace analysis::histogram
