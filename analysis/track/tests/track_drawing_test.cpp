// The track drawn on a picture: outline, start line, turn numbers, split marks, and the track
// map window's cursor cross following the folder's cursor.

#include "analysis/track/track_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/reference_lap.h"
#include "analysis/track/track_cursor.h"
#include "analysis/track/track_map_view.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::track {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

std::vector<DrawnItem> blackLines(const RecordingSurface& s) {
    std::vector<DrawnItem> out;
    for (const auto& l : s.itemsOf(DrawnItem::Kind::Line)) {
        if (l.pen.colour == platform::ui::kBlack && l.pen.mode == platform::ui::DrawMode::CopyPen)
            out.push_back(l);
    }
    return out;
}

TEST(TrackDrawingTest, RoundedRectangleIsDrawnInTheColoursOfItsStraightsAndTurnsWithNumbersAndSplits) {
    core::TrackState track = test::roundedRectangleTrack(400, 100);
    ASSERT_EQ(track.TrackSegmentCount, 8);
    RecordingSurface picture(9000, 7500);
    const TrackColours colours{0x0000FF, 0xFF0000};
    ASSERT_TRUE(DrawTrack(picture, track, colours));

    // The outline: one polyline per run of one colour, 4 pixels wide, joined end to start,
    // through every point.
    const auto runs = picture.itemsOf(DrawnItem::Kind::Polyline);
    ASSERT_EQ(runs.size(), 8u);
    std::size_t points = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].pen.widthPixels, 4);
        EXPECT_EQ(runs[i].pen.colour, i % 2 == 0 ? colours.Straights : colours.Turns) << i;
        if (i > 0) {
            EXPECT_EQ(runs[i].points.front(), runs[i - 1].points.back());
        }
        points += runs[i].points.size() - 1;
    }
    EXPECT_EQ(points + 1, static_cast<std::size_t>(track.TrackPointCount));
    // Point 0 at the origin lies at the offsets; a pixel is 15 twips.
    EXPECT_EQ(runs.front().points.front().x, track.TrackOffsetX / 15);
    EXPECT_EQ(runs.front().points.front().y, track.TrackOffsetY / 15);

    // The start line, 250 twips across the direction of travel (+x) at the origin, then a
    // cross of 160 twips at each of the eight split entries after the start.
    const auto lines = blackLines(picture);
    ASSERT_EQ(lines.size(), 1u + 2 * 8);
    EXPECT_NEAR(lines[0].x1, track.TrackOffsetX, 1e-3);
    EXPECT_NEAR(std::hypot(lines[0].x2 - lines[0].x1, lines[0].y2 - lines[0].y1), 250, 1e-9);
    EXPECT_EQ(lines[1].x2 - lines[1].x1, 160);
    // The four turns are numbered beside the point at the turn's middle, each outside the bend:
    // its box clear of the 4-pixel line everywhere and farther from the track's middle than
    // that point (whichever way the bend turns on the picture).
    EXPECT_EQ(picture.texts(), (std::vector<std::string>{" 1", " 2", " 3", " 4"}));
    const auto placeOf = [&](const core::TrackPoint& q) {
        return std::pair{q.PointX * track.TrackScale + track.TrackOffsetX,
                         q.PointY * track.TrackScale + track.TrackOffsetY};
    };
    double middleX = 0;
    double middleY = 0;
    for (std::int32_t i = 0; i < track.TrackPointCount; ++i) {
        const auto [x, y] = placeOf(track.TrackPoints[static_cast<std::size_t>(i)]);
        middleX += x / track.TrackPointCount;
        middleY += y / track.TrackPointCount;
    }
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(turn);
        const auto* number = picture.findText(" " + std::to_string(turn));
        ASSERT_NE(number, nullptr);
        const auto k = static_cast<std::size_t>(2 * turn - 1);
        const auto middle =
            track.TrackSegmentBounds[k] + (track.TrackSegmentBounds[k + 1] - track.TrackSegmentBounds[k]) / 2;
        const auto [px, py] = placeOf(track.TrackPoints[static_cast<std::size_t>(middle)]);
        const double cx = (number->x1 + number->x2) / 2;
        const double cy = (number->y1 + number->y2) / 2;
        EXPECT_GT(std::hypot(cx - middleX, cy - middleY), std::hypot(px - middleX, py - middleY));
        EXPECT_LT(std::hypot(cx - px, cy - py), 400) << "beside its turn";
        for (std::int32_t i = 0; i < track.TrackPointCount; ++i) {
            const auto [x, y] = placeOf(track.TrackPoints[static_cast<std::size_t>(i)]);
            const double dx = std::max({number->x1 - x, 0.0, x - number->x2});
            const double dy = std::max({number->y1 - y, 0.0, y - number->y2});
            ASSERT_GT(std::hypot(dx, dy), 30) << "on the line at point " << i;
        }
    }
}

TEST(TrackDrawingTest, MapWindowMarksSplitsOnlyForTwoSectorsOrMoreAndNoNumbersForOneSegment) {
    core::TrackState circle = test::circleTrack(300);
    RecordingSurface picture(6000, 6000);
    TrackMapView view(picture);
    ASSERT_TRUE(view.DrawTrack(circle, {}));
    EXPECT_EQ(blackLines(picture).size(), 1u) << "start line only: one sector, one segment";
    EXPECT_TRUE(picture.texts().empty());
    circle.TrackSplits = {0, 500, circle.TrackLength};
    circle.TrackSplitCount = 2;
    ASSERT_TRUE(view.DrawTrack(circle, {}));
    EXPECT_EQ(blackLines(picture).size(), 1u + 2 * 2) << "the split point and the lap end";
}

class TrackCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        track = test::circleTrack(300);
        track.Loaded = core::kTrue;
        test::addOuting(ctx.session.currentFolder(), 0, track.TrackLength, 3, 20000, 100);
        ASSERT_TRUE(view.DrawTrack(track, {}));
    }
    std::vector<DrawnItem> xorLines() const {
        std::vector<DrawnItem> out;
        for (const auto& l : picture.itemsOf(DrawnItem::Kind::Line)) {
            if (l.pen.mode == platform::ui::DrawMode::XorPen) out.push_back(l);
        }
        return out;
    }
    SurfacePoint placeOf(std::int32_t distance) const {
        return surfacePoint(view.view(), track.TrackPoints[static_cast<std::size_t>(distance)]);
    }

    test::TrackViewContext ctx;
    core::TrackState track;
    RecordingSurface picture{6000, 6000};
    TrackMapView view{picture};
};

TEST_F(TrackCursorTest, CrossFollowsTheTimeCursorErasingTheOldOneAndWalksOnToTheLapThatHoldsIt) {
    const double perMs = track.TrackLength / 20000.0;
    struct Step {
        float cursorMs;
        std::int16_t currentLap;
        std::int32_t distance;  // the point the cross lands on
    };
    const Step steps[] = {
        {5000, 0, static_cast<std::int32_t>(std::lround(5000 * perMs))},
        {12000, 0, static_cast<std::int32_t>(std::lround(12000 * perMs))},
        // 25 s from the start of lap 0 lies 5 s into lap 1.
        {25000, 0, static_cast<std::int32_t>(std::lround(5000 * perMs))},
        {7500, 1, static_cast<std::int32_t>(std::lround(7500 * perMs))},
    };
    std::size_t drawn = 0;
    for (const Step& s : steps) {
        ctx.session.currentFolder().CursorTime = s.cursorMs;
        ctx.session.currentFolder().Outings[0].CurrentLap = s.currentLap;
        view.DoTrackCursor(ctx.context(), track);
        const SurfacePoint at = placeOf(s.distance);
        EXPECT_EQ(view.CursorLastX, std::lround(at.X)) << s.cursorMs;
        EXPECT_EQ(view.CursorLastY, at.Y) << s.cursorMs;
        const auto lines = xorLines();
        // Each move after the first erases the old cross: two lines more.
        EXPECT_EQ(lines.size(), drawn + (drawn == 0 ? 2u : 4u));
        drawn = lines.size();
        EXPECT_EQ(lines.back().x1, view.CursorLastX);
        EXPECT_EQ(lines.back().y2 - lines.back().y1, 350);
    }
    // The cursor at the lap's opening beacon moves no cross, and a redraw forgets it.
    ctx.session.currentFolder().CursorTime = 0;
    const auto before = view.CursorLastX;
    view.DoTrackCursor(ctx.context(), track);
    EXPECT_EQ(view.CursorLastX, before);
    ASSERT_TRUE(view.DrawTrack(track, {}));
    EXPECT_EQ(view.CursorLastX, 0);
}

TEST_F(TrackCursorTest, EitherGraphsCursorBringsTheCrossOntoTheLapThatHoldsIt) {
    // Laps of 20 s and 2,000 samples; the cursor stands 600 samples (6 s) into lap 0 or lap 1.
    struct Case {
        std::int16_t active;  // the graph that moved the cursor
        std::int16_t lapsDisplayed;
        std::int16_t cursorLap;
    };
    const std::int16_t views[] = {1, 2, core::kEntireOuting};
    std::vector<Case> cases;
    for (std::int16_t active : {plot::kTimeGraph, plot::kDistanceGraph}) {
        for (std::int16_t shown : views) {
            for (std::int16_t lap : {0, 1}) cases.push_back({active, shown, lap});
        }
    }
    core::FolderRecord& folder = ctx.session.currentFolder();
    core::OutingRecord& outing = folder.Outings[0];
    const double perSample = track.TrackLength / 2000.0;
    const auto expected = static_cast<std::int32_t>(std::lround(600 * perSample));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.active == plot::kTimeGraph ? "time graph" : "distance graph") << ", laps shown "
                     << c.lapsDisplayed << ", cursor in lap " << c.cursorLap);
        // One lap shown: the lap that holds the cursor is the current one. Else the span starts at
        // lap 0 and runs on over lap 1.
        const std::int16_t current = c.lapsDisplayed == 1 ? c.cursorLap : std::int16_t{0};
        folder.LapsDisplayed = c.lapsDisplayed;
        outing.CurrentLap = current;
        for (std::size_t k = 0; k < outing.Laps.size(); ++k)
            outing.Laps[k].Shown = k == static_cast<std::size_t>(current) ? core::kTrue : core::kFalse;
        core::ChooseReferenceLap(folder);
        ctx.globals.ActiveWindowType = c.active;
        const int lapsOn = c.cursorLap - current;
        if (c.active == plot::kTimeGraph) {
            folder.CursorTime = static_cast<float>(lapsOn * 20000 + 6000);
            folder.CursorDistance = core::GetDistanceAtTime(folder, 0, folder.CursorTime);
        } else {
            // As the distance graph's cursor sets the time cursor.
            folder.CursorDistance = static_cast<float>(lapsOn * track.TrackLength + 600 * perSample);
            folder.CursorTime = core::GetTimeAtDistance(folder, 0, current, folder.CursorDistance);
        }
        for (CursorSample sample : {CursorSample::MapWindow, CursorSample::Contour}) {
            const auto distance = trackCursorDistance(ctx.context(), track, sample);
            ASSERT_TRUE(distance);
            EXPECT_NEAR(*distance, expected, 1) << (sample == CursorSample::MapWindow ? "map" : "contour");
        }
        ASSERT_TRUE(view.DrawTrack(track, {}));
        view.DoTrackCursor(ctx.context(), track);
        const SurfacePoint at = placeOf(*trackCursorDistance(ctx.context(), track, CursorSample::MapWindow));
        EXPECT_EQ(view.CursorLastX, std::lround(at.X)) << "the cross is drawn there";
        EXPECT_EQ(view.CursorLastY, at.Y);
    }
}

TEST_F(TrackCursorTest, ClicksFindTheNearestEarlierPoint) {
    const SurfacePoint p = placeOf(1000);
    const auto hit = view.pointAt(track, p.X + 10, p.Y - 10);
    ASSERT_TRUE(hit);
    // The first point in lap order within 50 twips is the one hit: one before point 1000.
    EXPECT_LT(*hit, 1000);
    EXPECT_LT(std::abs(placeOf(*hit).X - (p.X + 10)), 50);
    EXPECT_LT(std::abs(placeOf(*hit).Y - (p.Y - 10)), 50);
    EXPECT_FALSE(view.pointAt(track, placeOf(*hit - 1).X + 10, placeOf(*hit - 1).Y - 10) > *hit);
    EXPECT_FALSE(view.pointAt(track, 1, 1));
}

}  // namespace
}  // namespace analysis::track
