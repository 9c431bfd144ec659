/*
 * Draws a track in layers on a picture measured in twips. DrawTrack first has startTrackPicture
 * clear the picture, lay the grid and fit the track, then passes the resulting fit to the outline,
 * start line, turn numbers and split marks, which use it to place points on the surface. Turn
 * numbers and split marks find their points by distance through firstPointAtDistance. Pen width,
 * line style and draw mode are state of the picture shared by all the pieces, so a function that
 * changes one of them sets it back before it returns normally.
 */
#include "analysis/track/track_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/number_rules.h"

namespace analysis::track {

namespace {

using platform::ui::DrawStyle;
using platform::ui::PixelPoint;

constexpr double kDegree = 0.01745329277777778;

PixelPoint pixelOf(const SurfacePoint& p) { return {devicePixel(p.X), devicePixel(p.Y)}; }

}  // namespace

void drawTrackGrid(platform::ui::DrawSurface& picture) {
    picture.setDrawStyle(DrawStyle::Dot);
    const double width = picture.Width();
    const double height = picture.Height();
    // Row spacing is rounded to a whole twip while column spacing stays fractional: a height of
    // 1003 gives 201, so the rows lie at 201, 402, 603 and 804.
    const double h = platform::roundHalfEven(height / 5);
    for (int i = 1; i <= 4; ++i) picture.Line(0, i * h, width, i * h, platform::ui::kButtonShadow);
    const double w = width / 5;
    for (int i = 1; i <= 4; ++i) picture.Line(i * w, 0, i * w, height, platform::ui::kButtonShadow);
    picture.setDrawStyle(DrawStyle::Solid);
}

void drawTrackOutline(platform::ui::DrawSurface& picture, const core::TrackState& track, const TrackFit& fit,
                      int widthPixels, const TrackColours& colours,
                      std::optional<platform::ui::ColorValue> single) {
    // The point table may be longer than the count, as it can carry a spare element, so neither
    // number alone bounds the loop.
    const std::int32_t count =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    if (count < 2) return;
    picture.setDrawWidth(widthPixels);
    const auto colourOf = [&](std::int32_t i) {
        if (single) return *single;
        return track.TrackPoints[static_cast<std::size_t>(i)].InTurn != 0 ? colours.Turns : colours.Straights;
    };
    // Stretches of one colour go out as one polyline; each stretch takes its end point's colour.
    std::vector<PixelPoint> run;
    run.reserve(static_cast<std::size_t>(count));
    run.push_back(pixelOf(surfacePoint(fit, track.TrackPoints[0])));
    // Point 0 ends no stretch, so its own turn flag is not used and the first run starts in the
    // colour of point 1.
    platform::ui::ColorValue runColour = colourOf(1);
    for (std::int32_t i = 1; i < count; ++i) {
        const PixelPoint p = pixelOf(surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(i)]));
        const platform::ui::ColorValue colour = colourOf(i);
        // The finished run's last point also opens the next run, otherwise a gap would show where
        // the colour changes. With turn flags 0, 0, 1, 1 the straight colour joins points 0 and 1,
        // and the turn colour joins 1, 2 and 3.
        if (colour != runColour) {
            picture.setForeColor(runColour);
            picture.Polyline(run);
            const PixelPoint last = run.back();
            run.clear();
            run.push_back(last);
            runColour = colour;
        }
        run.push_back(p);
    }
    // The loop draws a run only when the colour changes, so the last one is still waiting here,
    // with at least two points in it.
    picture.setForeColor(runColour);
    picture.Polyline(run);
    picture.setDrawWidth(1);
}

void drawStartLine(platform::ui::DrawSurface& picture, const core::TrackState& track, double x, double y) {
    // The heading is in radians. At heading 0 the angle is -90 degrees, dx is practically 0 and dy
    // is -125, which gives a vertical line across the direction of travel.
    const double a = static_cast<double>(track.TrackRotation) - 90 * kDegree;
    const double dx = 125 * std::cos(a);
    const double dy = platform::roundHalfEven(125 * std::sin(a));
    picture.Line(x + dx, y - dy, x - dx, y + dy, platform::ui::kBlack);
}

std::optional<std::int32_t> firstPointAtDistance(const core::TrackState& track, double distance,
                                                 std::int32_t from) {
    const std::int32_t count =
        std::min<std::int32_t>(track.TrackPointCount, static_cast<std::int32_t>(track.TrackPoints.size()));
    // A plain scan from the front, so the lowest index wins when several points share a distance;
    // a negative start counts as 0.
    for (std::int32_t i = std::max(from, 0); i < count; ++i) {
        if (track.TrackPoints[static_cast<std::size_t>(i)].PointDistance >= distance) return i;
    }
    return std::nullopt;
}

namespace {

// The direction from the track line out of the turn at a point: away from the middle of the
// chord between the points a few places before and after it (the inside of the bend), or, on a
// line too straight to tell, away from the middle of the drawing. Length 1.
struct Direction {
    // The default is itself a unit vector, so a caller can use it unchanged when no direction can
    // be worked out.
    double X = 0;
    double Y = 1;
};

// The caller must have checked that the point count is above 0 and within the table, because the
// index arithmetic here divides by it and does not test it.
Direction outwardAt(const core::TrackState& track, const TrackFit& fit, std::int32_t point) {
    const std::int32_t count = track.TrackPointCount;
    // The span grows with the map within limits: 30 points give 1 place, 200 give 5, and 1000
    // would give 25 but are held to 12.
    const std::int32_t reach = std::clamp<std::int32_t>(count / 40, 1, 12);
    const auto at = [&](std::int32_t i) {
        // Indices wrap round the lap, so points near the start see those near the end. With 200
        // points, index -3 becomes 197; adding the count before the second remainder is what keeps
        // it from being negative.
        return surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(((i % count) + count) % count)]);
    };
    const SurfacePoint p = at(point);
    const SurfacePoint before = at(point - reach);
    const SurfacePoint after = at(point + reach);
    double dx = p.X - (before.X + after.X) / 2;
    double dy = p.Y - (before.Y + after.Y) / 2;
    const double chord = std::hypot(after.X - before.X, after.Y - before.Y);
    // A bulge of at most 2 percent of the chord counts as straight, for example 10 twips on a
    // chord of 500. The comparison includes equality so that coinciding points, with both lengths
    // 0, take this branch too.
    if (std::hypot(dx, dy) <= chord * 0.02) {
        double cx = 0;
        double cy = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const SurfacePoint q = at(i);
            cx += q.X;
            cy += q.Y;
        }
        dx = p.X - cx / count;
        dy = p.Y - cy / count;
    }
    const double length = std::hypot(dx, dy);
    if (length <= 0) return {};
    return {dx / length, dy / length};
}

}  // namespace

void drawTurnNumbers(platform::ui::DrawSurface& picture, const core::TrackState& track, const TrackFit& fit,
                     int lastSegment, double clearance) {
    const auto& bounds = track.TrackSegmentBounds;
    picture.setForeColor(platform::ui::kBlack);
    if (track.TrackPointCount <= 0 ||
        static_cast<std::size_t>(track.TrackPointCount) > track.TrackPoints.size())
        return;
    std::int32_t from = 0;
    // Until some segment's middle is reached, the place used last is taken to be the final point.
    std::int32_t placedAt = track.TrackPointCount - 1;
    for (int k = 0; k <= lastSegment && static_cast<std::size_t>(k + 1) < bounds.size(); ++k) {
        // The difference is taken in double so that it cannot overflow 32 bits. Bounds of 400 and
        // 700 give a middle of 550.
        const double mid =
            platform::roundHalfEven(bounds[static_cast<std::size_t>(k)] +
                                    (static_cast<double>(bounds[static_cast<std::size_t>(k + 1)]) -
                                     bounds[static_cast<std::size_t>(k)]) /
                                        2);
        // This runs for straights as well, before they are skipped, so the search start moves on
        // with each segment that is reached.
        if (const auto point = firstPointAtDistance(track, mid, from)) from = placedAt = *point;
        if (k % 2 == 0) continue;
        // The number's box sits outside the bend, its nearest edge `clearance` from the point.
        const std::string number = platform::strNumber((k + 1) / 2);
        const double width = picture.TextWidth(number);
        const double height = picture.TextHeight(number);
        const SurfacePoint p = surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(placedAt)]);
        const Direction out = outwardAt(track, fit, placedAt);
        // Half the box's extent along the outward direction is added to the clearance. For a box
        // 120 wide and 200 high and a direction straight along x, the reach is 75 + 60 = 135,
        // which leaves the near edge 75 from the point.
        const double reach = clearance + (std::abs(out.X) * width + std::abs(out.Y) * height) / 2;
        picture.setCurrentX(p.X + out.X * reach - width / 2);
        picture.setCurrentY(p.Y + out.Y * reach - height / 2);
        picture.Print(number);
    }
}

void drawSplitMarks(platform::ui::DrawSurface& picture, const core::TrackState& track, const TrackFit& fit,
                    int minimumCount, double half, int firstEntry) {
    if (track.TrackSplitCount < minimumCount || track.TrackSplitCount < 1) return;
    for (int k = std::max(firstEntry, 0);
         k <= track.TrackSplitCount && static_cast<std::size_t>(k) < track.TrackSplits.size(); ++k) {
        // Each entry is searched for from point 0, so the crosses do not depend on the entries
        // being in ascending order.
        const auto point = firstPointAtDistance(track, track.TrackSplits[static_cast<std::size_t>(k)]);
        if (!point) continue;
        const SurfacePoint p = surfacePoint(fit, track.TrackPoints[static_cast<std::size_t>(*point)]);
        picture.Line(p.X - half, p.Y, p.X + half, p.Y, platform::ui::kBlack);
        picture.Line(p.X, p.Y - half, p.X, p.Y + half, platform::ui::kBlack);
    }
}

std::optional<TrackFit> startTrackPicture(platform::ui::DrawSurface& picture, core::TrackState& track) {
    picture.Cls();
    drawTrackGrid(picture);
    const auto width = static_cast<std::int32_t>(platform::roundHalfEven(picture.Width()));
    const auto height = static_cast<std::int32_t>(platform::roundHalfEven(picture.Height()));
    // The fit is written into the track itself, so the scale and offsets can be read only after
    // this call succeeds; on failure the grid stays on the picture.
    if (!FitTrackScale(track, width, height)) return std::nullopt;
    return TrackFit{track.TrackScale, track.TrackOffsetX, track.TrackOffsetY};
}

bool DrawTrack(platform::ui::DrawSurface& picture, core::TrackState& track, const TrackColours& colours) {
    const auto started = startTrackPicture(picture, track);
    if (!started) return false;
    const TrackFit fit = *started;
    drawTrackOutline(picture, track, fit, 4, colours);
    drawStartLine(picture, track, fit.OffsetX, fit.OffsetY);
    // A count of 5 passes segment 4 as the last, so segments 1 and 3 get the numbers 1 and 2.
    if (track.TrackSegmentCount > 1) drawTurnNumbers(picture, track, fit, track.TrackSegmentCount - 1);
    drawSplitMarks(picture, track, fit, 1);
    return true;
}

void drawCursorCross(platform::ui::DrawSurface& picture, double x, double y, double half) {
    // Drawing white with the XOR pen inverts the pixels beneath, so a second call restores them
    // only with the same place and size and an unchanged picture. The copy pen must come back
    // afterwards, or later drawing would invert as well.
    picture.setDrawMode(platform::ui::DrawMode::XorPen);
    picture.Line(x - half, y, x + half, y, platform::ui::kWhite);
    picture.Line(x, y - half, x, y + half, platform::ui::kWhite);
    picture.setDrawMode(platform::ui::DrawMode::CopyPen);
}

}  // namespace analysis::track
