/*
 * Holds the helpers the graph printouts share: the frame built from page size and margins,
 * rounding to twips, the grid pen, text placement and the thinning of traces. printAt and
 * printGridLine set the position or pen they need before drawing, while PrintedTrace remembers its
 * last point so that callers hand over one point at a time.
 */
#include "analysis/print/graphs/print_frame.h"

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::print::graphs {

using platform::ui::DrawStyle;

PrintFrame printFrameOf(const core::UserOptions& options, const DrawSurface& page) {
    // The values are matched to PrintFrame's members by position, so reordering those members
    // would swap margins without a compile error.
    return PrintFrame{page.Width(),
                      page.Height(),
                      static_cast<double>(options.PrintLeftLegend),
                      static_cast<double>(options.PrintRightLegend),
                      static_cast<double>(options.PrintTopLegend),
                      static_cast<double>(options.PrintBottomLegend)};
}

void PrintLogo(const core::UserOptions& options, DrawSurface& page,
               const platform::ui::SurfacePicture& logo) {
    page.PaintPicture(logo, options.PrintLeftLegend, kLogoTop, kLogoWidth, kLogoHeight);
}

// The rounded value must fit 32 bits; PrintDistancePlot tests its y for this before calling.
std::int32_t roundTwips(double value) { return static_cast<std::int32_t>(platform::roundHalfEven(value)); }

std::pair<float, float> printedScaleOf(const core::ChannelRecord& record, ScaleKind kind) {
    return kind == ScaleKind::Distance ? std::pair{record.DistanceScaleMinimum, record.DistanceScaleMaximum}
                                       : std::pair{record.TimeScaleMinimum, record.TimeScaleMaximum};
}

DrawStyle printGridStyle(std::int16_t setting) {
    switch (setting) {
    case 1: return DrawStyle::Dash;
    case 2: return DrawStyle::Dot;
    case 3: return DrawStyle::DashDot;
    default: return DrawStyle::Solid;
    }
}

void printGridLine(DrawSurface& page, const core::UserOptions& options, double x1, double y1, double x2,
                   double y2, ColorValue colour) {
    page.setDrawStyle(printGridStyle(options.PrintGridStyle));
    page.setDrawWidth(1);
    page.Line(x1, y1, x2, y2, colour);
    page.setDrawStyle(DrawStyle::Solid);
    page.setDrawWidth(kPrintLineWidth);
}

void printAt(DrawSurface& page, double x, double y, std::string_view text) {
    page.setCurrentX(x);
    page.setCurrentY(y);
    page.Print(text, platform::ui::PrintEnd::StayOnLine);
}

std::string axisValueText(float value) {
    return std::string(platform::trimLeft(platform::unsignedZero(shared::FormatValue(value))));
}

std::int32_t printedTraceStep(std::int64_t count) {
    // Zero and negative counts also leave here with 1, so a loop that adds the step still
    // advances.
    if (count < 2000) return 1;
    // Thinning begins at 3,000 samples, since 2,999 / 2,000 still rounds to 1.
    const auto step = static_cast<std::int32_t>(platform::roundHalfEven(static_cast<double>(count) / 2000.0));
    return step < 1 ? 1 : step;
}

// The first call sets a single dot, so a trace of one point still shows; later calls draw from the
// point kept in m_x and m_y, so points must arrive in drawing order.
void PrintedTrace::to(double x, double y) {
    if (!m_started) {
        m_page.PSet(x, y, m_page.ForeColor());
        m_started = true;
    } else {
        m_page.Line(m_x, m_y, x, y, m_colour);
    }
    m_x = x;
    m_y = y;
}

}  // namespace analysis::print::graphs
