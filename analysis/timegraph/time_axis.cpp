/*
 * Draws the time axis under the plot for the folder's zoomed time window: ticks, labels in
 * seconds, optional grid lines, the unit, and vertical lines at lap ends when two or more laps are
 * displayed. One scale factor, picture units per millisecond, places both the ticks and the lap
 * lines, so the two stay in step. The window's start falls on the left edge of the plot and its
 * end on the right margin.
 */
#include <algorithm>
#include <cmath>

#include "analysis/plot/axis_ticks.h"
#include "analysis/plot/tiles.h"
#include "analysis/timegraph/time_graph.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::timegraph {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

void TimeGraph::DrawTimeAxis() {
    const core::FolderRecord& folder = m_context.folder();
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const double M = m_context.globals.GraphRightMargin;
    const double base = H - kPlotBottomMargin;
    const platform::ui::ColorValue fore = m_context.globals.GraphForeColor;
    const double S = folder.TimeZoomRange.Start;
    const double E = folder.TimeZoomRange.End;
    const double D = E - S;
    m_picture.setForeColor(fore);
    // Written as a negation so that a window whose bounds are not numbers also ends here, before D
    // is used as a divisor.
    if (!(D > 0) || W - kPlotLeft - M <= 0) {
        m_picture.Line(kPlotLeft, base, W - M, base, fore);
        m_picture.setCurrentX(W - M - 500);
        m_picture.setCurrentY(base + 175);
        m_picture.Print("No time");
        return;
    }
    const float tickStep = plot::timeTickStep(D);
    const char* format = D > 10000 ? "0.0" : D >= 1000 ? "0.00" : "0.000";
    const double f = (W - kPlotLeft - M) / D;
    const double labelLimit = W - M - m_picture.TextWidth("0.00") - 250;
    // Ticks are compared in tenths of a millisecond, and every fifth one gets a label: a step of
    // 100 gives 5000 here, and so does the tick at t = 500. A step small enough to round to 0
    // gives no labels, because the remainder below must not divide by 0.
    const auto labelEvery =
        static_cast<std::int64_t>(platform::roundHalfEven(static_cast<double>(tickStep) * 50));
    double labelY = 0;
    // A label that would run into the one before it or into the unit is left out (in a narrow
    // window); its tick stays.
    plot::LabelRoom labels(kPlotLeft - 1, W - M - 250, m_picture.TextWidth(" "));
    // Ticks lie on multiples of the step counted from 0; the walk starts at the last one before S
    // rather than at 0, so a late, narrow window does not walk the whole lap.
    const double firstTick = std::max(0.0, std::floor(S / tickStep) - 1) * tickStep;
    // For S = 1234 and a step of 100 the walk starts at 1100, skips 1200 and draws 1300 first.
    for (double t = firstTick; t <= E; t += tickStep) {
        if (t < S) continue;
        labelY = platform::roundHalfEven(base + 175);
        const double x = kPlotLeft + (t - S) * f;
        m_picture.setCurrentX(x);
        m_picture.setCurrentY(labelY);
        const auto tenths = static_cast<std::int64_t>(platform::roundHalfEven(t * 10));
        if (labelEvery != 0 && tenths % labelEvery == 0) {
            if (x < labelLimit) {
                const std::string label = std::string(platform::trimLeft(platform::Format(t / 1000, format)));
                if (labels.take(x, m_picture.TextWidth(label))) m_picture.Print(label);
            }
            m_picture.Line(x, base + 150, x, base, fore);
            if (m_context.options.VerticalGrid != 0 && x > kPlotLeft) {
                m_picture.setDrawStyle(platform::ui::DrawStyle::Dot);
                m_picture.Line(x, base, x, kPlotTop, platform::ui::kButtonShadow);
                m_picture.setDrawStyle(platform::ui::DrawStyle::Solid);
            }
        } else {
            m_picture.Line(x, base + 75, x, base, fore);
        }
    }
    m_picture.Line(kPlotLeft, base, W - M, base, fore);
    m_picture.setCurrentX(W - M - 250);
    m_picture.setCurrentY(labelY);
    m_picture.Print("secs");

    if (folder.LapsDisplayed < 2) return;
    const core::OutingRecord* outing = m_context.outing(folder.ReferenceOuting);
    if (!outing) return;
    const std::int16_t first = folder.ReferenceLap;
    std::int32_t last = first + folder.LapsDisplayed;
    if (last > outing->LapCount) last = outing->LapCount;
    // Entry i + 1 begins where lap i ends, so its beacon time, counted from the reference lap's,
    // gives the line's place. Beacons at 100000 and 190000 with S = 0 put the first line at 90000
    // ms.
    for (std::int32_t i = first; i <= last; ++i) {
        if (i + 1 >= static_cast<std::int32_t>(outing->Laps.size()) || first < 0) return;
        const double x =
            kPlotLeft + (static_cast<double>(outing->Laps[static_cast<std::size_t>(i + 1)].BeaconTime) -
                         outing->Laps[static_cast<std::size_t>(first)].BeaconTime - S) *
                            f;
        if (x >= W - M - 1) break;
        if (x > kPlotLeft) m_picture.Line(x, base, x, kPlotTop, fore);
    }
}

}  // namespace analysis::timegraph
