/*
 * Fits the loaded track to a small box, shifts that fit to the box's place on the page and draws
 * everything through it: outline, marker line and turn numbers. The stored fit stays relative to
 * the box, and only a local copy carries the page position. The numbers are placed by distance
 * along the track, so the points must be in order of distance and the segment bounds must use the
 * same unit. Font and pen are set on the page itself, which makes the order of the steps matter.
 */
#include "analysis/print/graphs/track_inset.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/print/graphs/print_frame.h"
#include "analysis/track/track_drawing.h"
#include "analysis/track/track_scale.h"
#include "platform/core/number_rules.h"

namespace analysis::print::graphs {

namespace {

// The inset's track line, pixels.
constexpr int kInsetLineWidth = 2;
// Half the length of the marker line through the last point, twips.
constexpr double kMarkerHalf = 125;
// The quarter turn the marker line is turned by, as the drawing has always used it.
constexpr double kQuarterTurn = 1.57079635;
constexpr const char* kTurnNumberFont = "Arial Narrow";
constexpr double kTurnNumberPoints = 6;

}  // namespace

void PrintTrackInset(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    core::TrackState& track = context.session.Track;
    if (track.Loaded == core::kFalse) return;
    const core::UserOptions& options = context.options;
    page.setDrawWidth(1);
    if (!track::FitTrackScale(track, static_cast<std::int32_t>(kInsetWidth),
                              static_cast<std::int32_t>(kInsetHeight)))
        return;
    const double left = page.Width() - options.PrintRightLegend - kInsetWidth;
    const double top = page.Height() - options.PrintBottomLegend + kInsetBelowPlot;
    // The track's fit moved into the box on the page.
    const track::TrackFit fit{track.TrackScale, track.TrackOffsetX + roundTwips(left),
                              track.TrackOffsetY + roundTwips(top)};
    const auto xOf = [&](const core::TrackPoint& p) {
        return static_cast<double>(track::surfacePoint(fit, p).X);
    };
    const auto yOf = [&](const core::TrackPoint& p) {
        return static_cast<double>(track::surfacePoint(fit, p).Y);
    };
    // The count is held to the points actually stored, and a negative one becomes 0, so indexing
    // below count stays within the vector.
    const auto count = static_cast<std::size_t>(std::max<std::int32_t>(
        0,
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()))));
    // The track as the windows draw it, one line.
    track::drawTrackOutline(page, track, fit, kInsetLineWidth,
                            {options.ColorOfTurns, options.ColorOfStraights});
    double x = 0;
    double y = 0;
    if (count > 0) {
        x = xOf(track.TrackPoints[count - 1]);
        y = yOf(track.TrackPoints[count - 1]);
    }
    page.setDrawWidth(kPrintLineWidth);
    // At a rotation of 0 the sine is -1 and the cosine nearly 0, so dy is -125 and the line is
    // vertical: around y 10,000 it runs from 10,125 to 9,875.
    const double dx = kMarkerHalf * std::cos(track.TrackRotation - kQuarterTurn);
    const double dy = roundTwips(kMarkerHalf * std::sin(track.TrackRotation - kQuarterTurn));
    page.Line(x + dx, y - dy, x - dx, y + dy, platform::ui::kBlack);

    const platform::ui::SurfaceFont before = page.font();
    platform::ui::SurfaceFont narrow = before;
    narrow.name = kTurnNumberFont;
    narrow.pointSize = kTurnNumberPoints;
    page.setFont(narrow);
    page.setForeColor(platform::ui::kBlack);
    const std::vector<std::int32_t>& bounds = track.TrackSegmentBounds;
    std::size_t searchFrom = 0;
    // Stretch i lies between bounds i and i + 1, so n stretches need n + 1 bounds. Even stretches
    // are straights and odd ones turns.
    for (std::int32_t i = 0; i < track.TrackSegmentCount; ++i) {
        // A count beyond the boundaries held ends the numbers there.
        if (static_cast<std::size_t>(i) + 1 >= bounds.size()) return;
        const double low = bounds[static_cast<std::size_t>(i)];
        // The number goes to the first point at or past the middle: bounds 50 and 100 give 75, and
        // with points every 100 units that is the one at 100.
        const double mid = platform::roundHalfEven((bounds[static_cast<std::size_t>(i) + 1] - low) / 2 + low);
        for (std::size_t k = searchFrom; k < count; ++k) {
            const core::TrackPoint& p = track.TrackPoints[k];
            if (p.PointDistance >= mid) {
                page.setCurrentX(xOf(p));
                page.setCurrentY(yOf(p));
                break;
            }
        }
        // The next search skips one point for every two stretches done. This holds only while the
        // point wanted next does not lie before that index.
        searchFrom = static_cast<std::size_t>(i / 2);
        // Only turns are numbered: stretches 1, 3 and 5 print 1, 2 and 3.
        if (i % 2 == 1) page.Print(std::to_string(i / 2 + 1));
    }
    platform::ui::SurfaceFont restored = page.font();
    restored.name = before.name;
    restored.pointSize = platform::roundHalfEven(before.pointSize);
    page.setFont(restored);
}

}  // namespace analysis::print::graphs
