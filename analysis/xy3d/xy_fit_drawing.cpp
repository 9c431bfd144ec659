// The XY plot's fits as the window draws them: the fitted line with its two handles, the curve
// of 101 points, the line moved by hand, and their equations in the title band.

#include <cmath>

#include "analysis/plot/autoscale.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/xy3d/xy_plot.h"
#include "analysis/xy3d/xy_points.h"
#include "platform/core/number_rules.h"

namespace analysis::xy3d {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

namespace {

// A whole twip position; none when the value cannot be one.
std::optional<std::int32_t> wholeTwips(double value) {
    // The conversion gives no value when the number does not fit, and callers then stop instead of
    // drawing at a false position.
    const auto whole = platform::clng(value);
    if (!whole) return std::nullopt;
    return *whole;
}

}  // namespace

// The three equation texts take their numbers from here, so a change of number format reaches all
// of them.
std::string fitNumberText(float value) { return platform::cstr(value); }

std::string lineEquationText(float slope, float intercept, float correlation) {
    // The plus sign is fixed text and a negative intercept brings its own sign after it, as in "+
    // -3".
    return "Y = (" + fitNumberText(slope) + ")X  + " + fitNumberText(intercept) +
           "     Correlation Coeff = " + fitNumberText(correlation);
}

std::string curveEquationText(float a, float b, float c, float correlation) {
    return "Y = (" + fitNumberText(a) + ")X\u00B2 + (" + fitNumberText(b) + ")X  + " + fitNumberText(c) +
           "     Correlation Coeff = " + fitNumberText(correlation);
}

// Carries no correlation, since a line placed by hand is not computed from the samples.
std::string movedLineText(float slope, float intercept) {
    return "Y = (" + fitNumberText(slope) + ")X  + " + fitNumberText(intercept);
}

// Gathers what both fits work on: the current lap's samples of the X channel and of the folder's
// current channel, with the window of samples to use. The window follows from the two sample
// rates, the time zoom and the X trace's upper bound. If any record is missing or no window
// results, there is nothing to fit and the callers return.
std::optional<PairedSamples> XYPlot::axisTraceSamples() const {
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return std::nullopt;
    const std::int16_t axis = m_context.folder().CurrentChannel;
    const core::ChannelRecord* xRecord = plot::channelOf(m_context, slot, XChannelIndex);
    const core::ChannelRecord* yRecord = plot::channelOf(m_context, slot, axis);
    const core::LapChannelRecord* xLap =
        plot::lapChannelOf(m_context, slot, outing->CurrentLap, XChannelIndex);
    const core::LapChannelRecord* yLap = plot::lapChannelOf(m_context, slot, outing->CurrentLap, axis);
    if (!xRecord || !yRecord || !xLap || !yLap) return std::nullopt;
    const core::TimeZoom zoom = m_context.folder().TimeZoomRange;
    const auto window = fitWindowOf(xRecord->SampleRate, yRecord->SampleRate, zoom.Start, zoom.End,
                                    xLap->Samples.upperBound());
    if (!window) return std::nullopt;
    return PairedSamples{xLap->Samples.view(), yLap->Samples.view(), *window};
}

std::optional<XYPlot::FitScales> XYPlot::fitScales() const {
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return std::nullopt;
    const std::int16_t axis = m_context.folder().CurrentChannel;
    // The usable height is the picture less the top and bottom margins; the same figure goes into
    // the Y scale and the tile offset, so the two agree.
    const std::int32_t plotHeight = nearest32(m_picture.Height() - kPlotBottomMargin - kPlotTop);
    FitScales scales;
    scales.X = plot::AutoScaleChannel(
        m_context, slot, XChannelIndex,
        nearest32(m_picture.Width() - kPlotLeft - m_context.globals.GraphRightMargin), false, false);
    scales.Y = plot::AutoScaleChannel(m_context, slot, axis, plotHeight, true, false);
    const auto tile = plot::GetTileOffset(m_context, slot, outing->CurrentLap, axis, plotHeight);
    // Without a tile offset the line could not be placed over its trace, so no scales are handed
    // back at all.
    if (!tile) return std::nullopt;
    scales.TileOffset = *tile;
    return scales;
}

// Replaces whatever stands in the title band, so with both fits on, the one drawn last shows its
// equation. The text takes the trace colour of the folder's current channel, which ties it to the
// trace it describes, and a copy stays in m_equation.
void XYPlot::printEquation(std::string text) {
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::OutingRecord* outing = m_context.outing(slot);
    m_picture.Box(0, 0, m_picture.Width(), kPlotTop, m_picture.BackColor(), true);
    m_picture.setForeColor(plot::GetTraceColor(m_context, slot, outing ? outing->CurrentLap : std::int16_t{0},
                                               m_context.folder().CurrentChannel));
    m_picture.setCurrentX(1250);
    m_picture.setCurrentY(100);
    m_picture.Print(text);
    // Moved only after printing, because the text is no longer usable afterwards.
    m_equation = std::move(text);
}

// Erases the old line, fits the samples, turns the result into twips, cuts it to the plot and
// draws it with its handles and equation. The slope, intercept and correlation are stored before
// the scales are known, so they are updated even when the line cannot be drawn.
void XYPlot::LinearRegression() {
    if (m_context.folder().Options.XYLineFit == 0) return;
    const platform::ui::ColorValue back = m_context.globals.GraphBackColor;
    // An X of 0 means that no line has been drawn yet. The old line is erased by drawing it again
    // in the background colour, ahead of the early returns, so a fit that can no longer be made
    // leaves no stale line. The Drawn fields are kept apart because PolynomialRegression also
    // writes LineX1 and LineY1.
    if (DrawnLineX1 != 0) {
        m_picture.Line(DrawnLineX1, DrawnLineY1, DrawnLineX2, DrawnLineY2, back);
        m_picture.Circle(DrawnLineX1, DrawnLineY1, 50, back);
        m_picture.Circle(DrawnLineX2, DrawnLineY2, 50, back);
    }
    const std::optional<PairedSamples> samples = axisTraceSamples();
    if (!samples) return;
    const std::optional<LineFit> fit = fitStraightLine(*samples);
    if (!fit) return;
    LineSlope = fit->Slope;
    LineIntercept = fit->Intercept;
    CorrelationCoeff = fit->Correlation;
    const std::optional<FitScales> scales = fitScales();
    if (!scales) return;
    XFactor = scales->X;
    YFactor = scales->Y;
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::ChannelRecord* xRecord = plot::channelOf(m_context, slot, XChannelIndex);
    const core::ChannelRecord* yRecord = plot::channelOf(m_context, slot, m_context.folder().CurrentChannel);
    if (!xRecord || !yRecord) return;
    const float a = LineSlope;
    const float b = LineIntercept;
    const float xMin = xRecord->TimeScaleMinimum;
    const float xMax = xRecord->TimeScaleMaximum;
    const float yMin = yRecord->TimeScaleMinimum;
    const float yMax = yRecord->TimeScaleMaximum;
    const double bottom = m_picture.Height() - kPlotBottomMargin;
    // Turns an X value into the line's height in twips. Positions grow downwards, so the scaled
    // value is taken from the bottom: with the bottom at 4000, a minimum of 0 and a scale of 20
    // twips per unit, a line value of 50 lies at 3000.
    const auto yOf = [&](float x) {
        return bottom - (static_cast<double>(static_cast<float>(a * x + b)) - yMin) * scales->Y;
    };
    double x1 = kPlotLeft;
    double y1 = yOf(xMin);
    if (y1 > bottom) {
        // A line entering below the plot starts where it crosses the Y scale's minimum.
        if (a == 0) return;
        // Solves the equation for the X at which the line reaches the minimum. With slope 2,
        // intercept -10, both minimums 0 and 50 twips per X unit, that is X = 5, or 250 twips
        // right of the plot's left edge.
        x1 = kPlotLeft + ((static_cast<double>(yMin) - b) / a - xMin) * scales->X;
        y1 = bottom;
    }
    double x2 = plotRight();
    double y2 = yOf(xMax);
    // A smaller Y is higher up, so this is a right end above the plot; it is moved to the X at
    // which the line reaches the Y scale's maximum.
    if (y2 < kPlotTop) {
        if (a == 0) return;
        x2 = kPlotLeft + ((static_cast<double>(yMax) - b) / a - xMin) * scales->X;
        y2 = kPlotTop;
    }
    // The offset comes after the cutting, because the limits above are those of the plot without
    // tiling.
    y1 -= scales->TileOffset;
    y2 -= scales->TileOffset;
    // Both conversions have to succeed before any end point is stored or drawn, so a failure
    // leaves the stored points as they were.
    const auto endX = wholeTwips(x2);
    const auto endY = wholeTwips(y2);
    if (!endX || !endY) return;
    // These ends are what ManualRegression later computes a moved line from, while the Drawn
    // copies below serve the next erase.
    LineX1 = static_cast<float>(x1);
    LineY1 = static_cast<float>(y1);
    LineX2 = static_cast<float>(x2);
    LineY2 = static_cast<float>(y2);
    DrawnLineX1 = static_cast<float>(x1);
    DrawnLineY1 = static_cast<float>(y1);
    DrawnLineX2 = *endX;
    DrawnLineY2 = *endY;
    const platform::ui::ColorValue fore = m_context.globals.GraphForeColor;
    m_picture.Line(x1, y1, x2, y2, fore);
    m_picture.Circle(x1, y1, 50, fore);
    m_picture.Circle(x2, y2, 50, fore);
    printEquation(lineEquationText(a, b, CorrelationCoeff));
}

// Follows the same path as LinearRegression: erase, fit, scale, draw, print. Both methods write
// CorrelationCoeff, so it belongs to whichever fit ran last.
void XYPlot::PolynomialRegression() {
    if (m_context.folder().Options.XYCurveFit == 0) return;
    // A first point with X 0 means that no curve has been stored yet. Otherwise the old curve is
    // retraced segment by segment in the background colour before the new points overwrite it.
    if (CurvePoints[0].x != 0) {
        const platform::ui::ColorValue back = m_context.globals.GraphBackColor;
        m_picture.PSet(CurvePoints[0].x, CurvePoints[0].y, back);
        for (std::size_t k = 1; k < CurvePoints.size(); ++k)
            m_picture.Line(CurvePoints[k - 1].x, CurvePoints[k - 1].y, CurvePoints[k].x, CurvePoints[k].y,
                           back);
    }
    const std::optional<PairedSamples> samples = axisTraceSamples();
    if (!samples) return;
    const std::optional<CurveFit> fit = fitCurve(*samples);
    if (!fit) return;
    CurveA = fit->A;
    CurveB = fit->B;
    CurveC = fit->C;
    CorrelationCoeff = fit->Correlation;
    const std::optional<FitScales> scales = fitScales();
    if (!scales) return;
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::ChannelRecord* xRecord = plot::channelOf(m_context, slot, XChannelIndex);
    const core::ChannelRecord* yRecord = plot::channelOf(m_context, slot, m_context.folder().CurrentChannel);
    if (!xRecord || !yRecord) return;
    const float xMin = xRecord->TimeScaleMinimum;
    const float yMin = yRecord->TimeScaleMinimum;
    // 101 points enclose 100 steps, so the last point falls on the scale's maximum: a scale from 0
    // to 50 has a step of 0.5, and k = 100 gives 50.
    const auto step = static_cast<float>((static_cast<double>(xRecord->TimeScaleMaximum) - xMin) / 100);
    const double bottom = m_picture.Height() - kPlotBottomMargin;
    const platform::ui::ColorValue fore = m_context.globals.GraphForeColor;
    for (std::size_t k = 0; k < CurvePoints.size(); ++k) {
        const auto xk = static_cast<float>(static_cast<float>(static_cast<float>(k) * step) + xMin);
        const double yk = fit->A * (static_cast<double>(xk) * xk) + static_cast<float>(fit->B * xk) +
                          static_cast<double>(fit->C);
        const auto px =
            static_cast<float>(kPlotLeft + static_cast<float>(static_cast<float>(xk - xMin) * scales->X));
        const auto py = wholeTwips(bottom - (yk - yMin) * scales->Y);
        const auto pxWhole = wholeTwips(px);
        // A point that cannot be placed ends the curve there, and the title band keeps its former
        // text.
        if (!py || !pxWhole) return;
        const std::int32_t y = *py - scales->TileOffset;
        if (k == 0) {
            m_picture.PSet(px, y, fore);
        } else {
            // Starts from the point stored in the pass before, so the segments join up; point k
            // itself still holds the old curve's position until the next statement.
            m_picture.Line(CurvePoints[k - 1].x, CurvePoints[k - 1].y, px, y, fore);
        }
        CurvePoints[k] = {*pxWhole, y};
        LineX1 = xk;
        LineY1 = yk;
    }
    printEquation(curveEquationText(fit->A, fit->B, fit->C, CorrelationCoeff));
}

// Ends the drag of one of the line's handles: the line through the two stored ends is turned back
// into an equation in channel units, and a handle is drawn at the drop position. It does nothing
// unless a drag is under way.
void XYPlot::ManualRegression(std::int32_t x, std::int32_t y) {
    if (!DragEnd1 && !DragEnd2) return;
    const std::int16_t slot = m_context.session.CurrentOuting;
    const core::ChannelRecord* xRecord = plot::channelOf(m_context, slot, XChannelIndex);
    const core::ChannelRecord* yRecord = plot::channelOf(m_context, slot, m_context.folder().CurrentChannel);
    std::optional<LineFit> moved;
    if (xRecord && yRecord) {
        const double plotWidth = m_picture.Width() - kPlotLeft - m_context.globals.GraphRightMargin;
        const double plotHeight = m_picture.Height() - kPlotBottomMargin - kPlotTop;
        // Here the factors are channel units per twip, the inverse of the twips per unit that
        // LinearRegression stores in the same fields. A range of 100 over 5000 twips gives 0.02.
        XFactor = static_cast<float>(
            (static_cast<double>(xRecord->TimeScaleMaximum) - xRecord->TimeScaleMinimum) / plotWidth);
        YFactor = static_cast<float>(
            (static_cast<double>(yRecord->TimeScaleMaximum) - yRecord->TimeScaleMinimum) / plotHeight);
        // A vertical line, or a plot without width or height, has no equation: the line stays
        // where it was dropped and the last equation stands.
        moved = lineThrough(LineX1, LineY1, LineX2, LineY2, XFactor, YFactor, xRecord->TimeScaleMinimum,
                            yRecord->TimeScaleMinimum, m_picture.Height() - kPlotBottomMargin);
    }
    m_picture.Circle(x, y, 50, m_context.globals.GraphForeColor);
    // The flags are cleared before the return below, so the drag is over even when the dropped
    // line has no equation.
    DragEnd1 = false;
    DragEnd2 = false;
    if (!moved) return;
    LineSlope = moved->Slope;
    LineIntercept = moved->Intercept;
    printEquation(movedLineText(LineSlope, LineIntercept));
}

}  // namespace analysis::xy3d
