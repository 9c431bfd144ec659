/*
 * Turns the print margins into a page area and places the frame, grid and track on it. The area
 * comes first, since the other helpers take it or a fit made from it; printHeadingMark needs the
 * fit that fitTrackToPage returns, not the one kept in the track. The grid and the heading mark
 * leave their line width set, so later drawing inherits it unless it sets its own.
 */
#include "analysis/print/maps/map_page.h"

#include <cmath>

#include "analysis/print/graphs/print_frame.h"
#include "analysis/track/track_drawing.h"
#include "platform/core/number_rules.h"

namespace analysis::print::maps {

using platform::ui::DrawStyle;
using platform::ui::kBlack;

std::int32_t PageArea::width() const {
    return static_cast<std::int32_t>(platform::roundHalfEven(Right - Left));
}

// Heights up to 32,767 pass unchanged; 40,000 would wrap to -25,536.
std::int32_t PageArea::height() const {
    return platform::wrapInt16(static_cast<std::int32_t>(platform::roundHalfEven(Bottom - Top)));
}

PageArea pageArea(const platform::ui::DrawSurface& page, const core::UserOptions& options) {
    const graphs::PrintFrame frame = graphs::printFrameOf(options, page);
    return {frame.Left, frame.Top, frame.plotRight(), frame.plotBottom()};
}

void printFrame(platform::ui::DrawSurface& page, const PageArea& area) {
    page.Box(area.Left, area.Top, area.Right, area.Bottom, kBlack, false);
}

void printGrid(platform::ui::DrawSurface& page, const PageArea& area) {
    page.setDrawStyle(DrawStyle::Dot);
    page.setDrawWidth(1);
    // A height of 10,003 gives a step of 2,001 instead of 2,000.6, so the fourth row line stands
    // 8,004 below the top, not 8,002.4.
    const double rowStep = platform::roundHalfEven(static_cast<double>(area.height()) / 5);
    for (int i = 1; i <= 4; ++i)
        page.Line(area.Left, area.Top + i * rowStep, area.Right, area.Top + i * rowStep, kBlack);
    const double columnStep = static_cast<double>(area.width()) / 5;
    for (int i = 1; i <= 4; ++i)
        page.Line(area.Left + i * columnStep, area.Top, area.Left + i * columnStep, area.Bottom, kBlack);
    page.setDrawStyle(DrawStyle::Solid);
}

std::optional<track::TrackFit> fitTrackToPage(core::TrackState& track, const PageArea& area) {
    if (track.TrackPointCount <= 0 || !track::FitTrackScale(track, area.width(), area.height()))
        return std::nullopt;
    // Page positions: the fit's offsets moved by the margins, both whole twips.
    return track::TrackFit{track.TrackScale, track.TrackOffsetX + static_cast<std::int32_t>(area.Left),
                           track.TrackOffsetY + static_cast<std::int32_t>(area.Top)};
}

void printHeadingMark(platform::ui::DrawSurface& page, const core::TrackState& track,
                      const track::TrackFit& fit) {
    // The count serves as an index into the points below, so it must be positive and no larger
    // than their number.
    if (track.TrackPointCount <= 0 ||
        static_cast<std::size_t>(track.TrackPointCount) > track.TrackPoints.size())
        return;
    page.setDrawWidth(2);
    const track::SurfacePoint last =
        track::surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(track.TrackPointCount - 1)]);
    track::drawStartLine(page, track, last.X, last.Y);
}

}  // namespace analysis::print::maps
