// The XY plot's X axis under the plot: 50 ticks in the X channel's trace colour, every fifth
// labelled with its value (while the label fits before the right margin) and, with the vertical
// grid on, a dotted grid line up the plot; the channel's units at the right.

#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/xy3d/xy_plot.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::xy3d {

using platform::ui::DrawStyle;
using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

// Both the scale and the plot width are cut into 50 steps, and tick i pairs the i-th position with
// the i-th value. On a scale from 0 to 100 the value step is 2, so tick 5 is labelled with 10.
// Without an X channel, or without its record in the current outing, the axis is left untouched.
void XYPlot::DrawBottomAxis() {
    if (XChannelIndex < 0) return;
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::OutingRecord* outing = m_context.outing(slot);
    const core::ChannelRecord* record = plot::channelOf(m_context, slot, XChannelIndex);
    if (!outing || !record) return;
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const double right = plotRight();
    const double axisY = H - kPlotBottomMargin;
    const platform::ui::ColorValue colour =
        plot::GetTraceColor(m_context, slot, outing->CurrentLap, XChannelIndex);
    // Clears the whole band below the plot, out to the picture's right edge, so that old labels
    // and units do not show through.
    m_picture.Box(kPlotLeft, axisY, W, H, m_context.globals.GraphBackColor, true);
    const auto valueStep =
        static_cast<float>((static_cast<double>(record->TimeScaleMaximum) - record->TimeScaleMinimum) / 50);
    // The step is a whole number of twips, so the ticks can end short of the right margin: 5020
    // twips give a step of 100, which puts tick 49 at 4900 from the left edge and not at 4919.6.
    const auto twipStep = platform::cint((W - kPlotLeft - m_context.globals.GraphRightMargin) / 50);
    if (!twipStep) return;
    m_picture.setForeColor(colour);
    // Keeps the width of a sample label and 250 twips more free on the right, where the units are
    // printed.
    const double labelLimit = right - m_picture.TextWidth("00.000") - 250;
    const double textY = platform::roundHalfEven(axisY + 175);
    for (int i = 0; i < 50; ++i) {
        const auto x = platform::cint(static_cast<double>(*twipStep) * i + kPlotLeft);
        if (!x) return;
        m_picture.setCurrentX(*x);
        m_picture.setCurrentY(textY);
        // Ticks between the labelled ones are half as long, 75 twips against 150, and get no grid
        // line.
        if (i % 5 != 0) {
            m_picture.Line(*x, axisY + 75, *x, axisY, colour);
            continue;
        }
        // Only the label depends on the room left; the long tick and the grid line are drawn
        // either way.
        if (*x < labelLimit) {
            const auto value = static_cast<float>(static_cast<float>(static_cast<float>(i) * valueStep) +
                                                  record->TimeScaleMinimum);
            m_picture.Print(platform::trimLeft(platform::unsignedZero(shared::FormatValue(value))));
        }
        m_picture.Line(*x, axisY + 150, *x, axisY, colour);
        // Tick 0 stands on the plot's left edge, so it gets no grid line.
        if (m_context.options.VerticalGrid != 0 && *x > kPlotLeft) {
            m_picture.setDrawStyle(DrawStyle::Dot);
            m_picture.Line(*x, axisY, *x, kPlotTop, platform::ui::kButtonShadow);
            // Back to solid, or the ticks that follow and the axis line would be dotted too.
            m_picture.setDrawStyle(DrawStyle::Solid);
        }
    }
    m_picture.setCurrentX(right - 250);
    m_picture.setCurrentY(textY);
    m_picture.Print(platform::Utf8Field(record->Units).view());
    m_picture.Line(kPlotLeft, axisY, right, axisY, colour);
    m_picture.setForeColor(m_context.globals.GraphForeColor);
}

}  // namespace analysis::xy3d
