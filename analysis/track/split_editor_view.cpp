/*
 * Draws the split editor's map and maps picture positions back to track points. DrawSplitTrack has
 * to succeed first, since it sets the fit that the split crosses, the cursor and the hit test all
 * use; without a fit they do nothing. Splits are a separate step drawn over the outline. The
 * cursor cross is removed by inverting it a second time, so its last position is shared state that
 * must match what is on the picture.
 */
#include "analysis/track/split_editor_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/number_rules.h"

namespace analysis::track {

namespace {
constexpr double kSplitHalf = 125;
}

bool SplitEditorView::CalcPixelsPerMeter(const core::TrackState& track, std::int32_t width,
                                         std::int32_t height) {
    const auto fit = fitTrack(track, width, height, 4, INT16_MAX);
    Fitted = fit.has_value();
    // A failed fit keeps the old Fit values, so Fitted has to be tested before Fit is used.
    if (fit) Fit = *fit;
    return Fitted;
}

bool SplitEditorView::DrawSplitTrack(const core::TrackState& track, const TrackColours& colours) {
    m_picture.Cls();
    // Clearing the picture also removed the cursor cross. If its position were kept, the next
    // DrawSplitCursor would invert an empty place and leave a stray cross there.
    forgetCursor();
    // Drawn before the fit, so a track that cannot be fitted still shows the grid.
    drawTrackGrid(m_picture);
    if (!CalcPixelsPerMeter(track, static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Width())),
                            static_cast<std::int32_t>(platform::roundHalfEven(m_picture.Height()))))
        return false;
    drawTrackOutline(m_picture, track, Fit, 4, colours);
    if (track.TrackPointCount > 0 &&
        static_cast<std::size_t>(track.TrackPointCount) <= track.TrackPoints.size()) {
        const SurfacePoint last =
            surfacePoint(Fit, track.TrackPoints[static_cast<std::size_t>(track.TrackPointCount - 1)]);
        drawStartLine(m_picture, track, last.X, last.Y);
    }
    return true;
}

void SplitEditorView::drawOneSplit(const core::TrackState& track, std::int32_t p) {
    // Point 0 gets no cross.
    if (p <= 0 || p >= track.TrackPointCount) return;
    const SurfacePoint at = surfacePoint(Fit, track.TrackPoints[static_cast<std::size_t>(p)]);
    const double x = at.X + 2.5;
    const double y = platform::roundHalfEven(at.Y + 2.5);
    m_picture.setDrawWidth(2);
    m_picture.Line(x - kSplitHalf, y, x + kSplitHalf, y, platform::ui::kBlack);
    m_picture.Line(x, y - kSplitHalf, x, y + kSplitHalf, platform::ui::kBlack);
    // The width is surface state, so it goes back to 1 for whatever is drawn next.
    m_picture.setDrawWidth(1);
    forgetCursor();
}

void SplitEditorView::DrawAllSplits(const core::TrackState& track) {
    if (!Fitted || track.TrackSplitCount <= 0) return;
    // Entry 0 is the lap start and is skipped. The single pass relies on ascending splits: with
    // points at 0, 50, 100, 150, splits at 90 and 150 mark points 2 and 3. A point takes at most
    // one split, so splits at 90 and 95 also mark points 2 and 3.
    std::size_t j = 1;
    const std::int32_t count =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    for (std::int32_t p = 0;
         p < count && j <= static_cast<std::size_t>(track.TrackSplitCount) && j < track.TrackSplits.size();
         ++p) {
        if (track.TrackPoints[static_cast<std::size_t>(p)].PointDistance >= track.TrackSplits[j]) {
            drawOneSplit(track, p);
            ++j;
        }
    }
}

std::optional<SplitCursorTexts> SplitEditorView::DrawSplitCursor(const core::TrackState& track,
                                                                 std::int32_t p, bool metric) {
    if (!Fitted || p < 0 || p >= track.TrackPointCount ||
        static_cast<std::size_t>(p) >= track.TrackPoints.size())
        return std::nullopt;
    const core::TrackPoint& point = track.TrackPoints[static_cast<std::size_t>(p)];
    const SurfacePoint at = surfacePoint(Fit, point);
    // Rounded before drawing because the position is remembered in whole numbers; the second,
    // erasing cross must cover exactly the same pixels.
    const double x = platform::roundHalfEven(at.X + 2.5);
    const double y = platform::roundHalfEven(at.Y + 2.5);
    // Removes the old cross before the new one is drawn. An X of 0 stands for no cross on the
    // picture.
    if (CursorLastX != 0) drawCursorCross(m_picture, CursorLastX, CursorLastY, kSplitHalf);
    drawCursorCross(m_picture, x, y, kSplitHalf);
    CursorLastX = static_cast<std::int32_t>(x);
    CursorLastY = static_cast<std::int32_t>(y);
    SplitCursorTexts texts;
    // The flag changes only the unit word; the distance is not converted.
    texts.Distance = "Distance : " + std::to_string(point.PointDistance) + (metric ? " mtrs" : " feet");
    // Positions are stored in ten-millionths of a degree: 521234567 reads 52.1235.
    texts.Latitude = "Lat : " + platform::Format(point.PointLatitude / 10000000.0, "0.0000") + " deg";
    texts.Longitude = "Long : " + platform::Format(point.PointLongitude / 10000000.0, "0.0000") + " deg";
    return texts;
}

std::optional<std::int32_t> SplitEditorView::pointAt(const core::TrackState& track, double x,
                                                     double y) const {
    if (!Fitted) return std::nullopt;
    const std::int32_t count =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    for (std::int32_t i = 0; i < count; ++i) {
        const SurfacePoint p = surfacePoint(Fit, track.TrackPoints[static_cast<std::size_t>(i)]);
        // Returns the first match in track order, not the nearest: a point 30 away wins over a
        // later one 5 away.
        if (std::abs(p.X - x) < 50 && std::abs(p.Y - y) < 50) return i;
    }
    return std::nullopt;
}

}  // namespace analysis::track
