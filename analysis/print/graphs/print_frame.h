#pragma once
// The page frame every graph printout shares: the plotting area inside the four print margins
// of a printed page (twips, y downwards), the grid pen of printed grid lines, the scale a
// printed axis reads, and the printed trace (its sample step and its first point). The page
// header, track inset and value, tile and channel axes of this folder draw on this frame; the
// time, distance and XY printouts and the chart and map printouts call them.

#include <cstdint>
#include <string>
#include <utility>

#include "analysis/core/options.h"
#include "analysis/core/outing_records.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

using platform::ui::ColorValue;
using platform::ui::DrawSurface;

/// The line width printouts draw traces and axes with (printer pixels).
inline constexpr int kPrintLineWidth = 2;

/// Which of a channel's stored scales a printed axis reads: the distance graph's, or the time
/// graph's (which the XY plot shares).
enum class ScaleKind : std::int16_t { Distance = -1, Time = 0 };

/// The plotting area of a printed page: x from the left margin to page width - right margin,
/// y from the top margin to page height - bottom margin.
struct PrintFrame {
    double PageWidth = 0;
    double PageHeight = 0;
    double Left = 0;
    double Right = 0;
    double Top = 0;
    double Bottom = 0;

    double plotRight() const { return PageWidth - Right; }
    double plotBottom() const { return PageHeight - Bottom; }
    double plotWidth() const { return PageWidth - Right - Left; }
    /// The frame height H the axes divide: page height - top - bottom.
    double plotHeight() const { return PageHeight - Top - Bottom; }
};

/// The frame of `page` with the print margins of the user options.
PrintFrame printFrameOf(const core::UserOptions& options, const DrawSurface& page);

/// The logo's box at the top left of every printed page, twips: from (left margin, 5).
inline constexpr double kLogoTop = 5;
inline constexpr double kLogoWidth = 2000;
inline constexpr double kLogoHeight = 450;

/// Paints the logo picture stretched into its box at (left print margin, 5).
void PrintLogo(const core::UserOptions& options, DrawSurface& page, const platform::ui::SurfacePicture& logo);

/// The divisions of a printed value or channel axis over the plotting height.
inline constexpr int kAxisDivisions = 50;

/// A position rounded to whole twips, halves to the even number.
std::int32_t roundTwips(double value);

/// The scale (minimum, maximum) of a channel that a printed axis of `kind` reads.
std::pair<float, float> printedScaleOf(const core::ChannelRecord& record, ScaleKind kind);

/// The line style of printed grid lines for the setting "PrintGridStyle" (0 solid, 1 dash,
/// 2 dot, 3 dash-dot; any other value solid).
platform::ui::DrawStyle printGridStyle(std::int16_t setting);
/// Draws one printed grid line from (x1, y1) to (x2, y2) in `colour`: in "PrintGridStyle" and
/// width 1, then back to solid lines of width 2.
void printGridLine(DrawSurface& page, const core::UserOptions& options, double x1, double y1, double x2,
                   double y2, ColorValue colour);

/// Prints `text` at (x, y), staying on the line.
void printAt(DrawSurface& page, double x, double y, std::string_view text);
/// The value axis text of a value: FormatValue without its leading blank; a value that rounds to
/// zero shows zero, without a sign.
std::string axisValueText(float value);

/// The sample step of a printed trace of `count` samples: every sample below 2,000, else
/// every n-th, n = count / 2,000 rounded to the nearest whole number with halves to even
/// (3,000 and 5,000 samples: every second; 7,000: every fourth). Nothing is averaged.
std::int32_t printedTraceStep(std::int64_t count);

/// A printed trace drawn point by point: its first point in the page's current pen colour,
/// then a line from each point to the next in the trace colour.
class PrintedTrace {
public:
    PrintedTrace(DrawSurface& page, ColorValue colour) : m_page(page), m_colour(colour) {}
    void to(double x, double y);
    bool started() const { return m_started; }

private:
    DrawSurface& m_page;
    ColorValue m_colour;
    bool m_started = false;
    double m_x = 0;
    double m_y = 0;
};

}  // namespace analysis::print::graphs
