// Fitting a track onto a drawing area, the degenerate extents included.

#include "analysis/track/track_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/track/track_drawing.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::track {
namespace {

core::TrackState extent(float minX, float minY, float maxX, float maxY) {
    core::TrackState t;
    t.TrackMinX = minX;
    t.TrackMinY = minY;
    t.TrackMaxX = maxX;
    t.TrackMaxY = maxY;
    return t;
}

TEST(TrackScaleTest, FitLeavesHalfTheMarginEachSideOfTheLongerFitAndCentresTheOther) {
    struct Case {
        std::int32_t width, height;
        float spanX, spanY;
        float scale;
        std::int32_t offsetX, offsetY;
    };
    const Case cases[] = {
        {10000, 6000, 100, 50, 88, 600, 800},  // margin 1200: x gives 88, y 96
        {2000, 2400, 100, 100, 15, 250, 450},  // margin 400 raised to 500
        {10000, 6000, 0, 50, 96, 5000, 600},   // no x extent: y alone sets the scale
    };
    for (const Case& c : cases) {
        const auto fit = fitTrack(extent(0, 0, c.spanX, c.spanY), c.width, c.height);
        ASSERT_TRUE(fit) << c.width;
        EXPECT_FLOAT_EQ(fit->Scale, c.scale);
        EXPECT_EQ(fit->OffsetX, c.offsetX);
        EXPECT_EQ(fit->OffsetY, c.offsetY);
    }
    // A track whose extent starts away from 0 is shifted so its minimum lands on the margin.
    const auto shifted = fitTrack(extent(-10, 20, 90, 70), 10000, 6000);
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->OffsetX, 600 + 880);
    EXPECT_EQ(shifted->OffsetY, 800 - 1760);
}

TEST(TrackScaleTest, ExtentsThatGiveNoFiniteScaleOrOffsetAreRefusedAndKeepTheLastFit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const core::TrackState degenerate[] = {
        extent(0, 0, 0, 0),  // a single point, or no track
        extent(5, 5, 5, 5),
        extent(0, 0, inf, 10),               // an infinite extent
        extent(nan, 0, 10, 10),              // not a number
        extent(1, 1, 1.000001f, 1.000001f),  // a scale no offset can hold
    };
    for (const core::TrackState& t : degenerate) {
        EXPECT_FALSE(fitTrack(t, 9000, 6000)) << t.TrackMinX << " " << t.TrackMaxX;
        core::TrackState kept = t;
        kept.TrackScale = 3;
        kept.TrackOffsetX = 7;
        kept.TrackOffsetY = 9;
        EXPECT_FALSE(FitTrackScale(kept, 9000, 6000));
        EXPECT_EQ(kept.TrackScale, 3);
        EXPECT_EQ(kept.TrackOffsetX, 7);
        EXPECT_EQ(kept.TrackOffsetY, 9);
    }
    // Drawing such a track shows the grid only and says so.
    core::TrackState single = extent(0, 0, 0, 0);
    single.TrackPoints.resize(2);
    single.TrackPointCount = 1;
    platform::ui::RecordingSurface picture(9000, 6000);
    EXPECT_FALSE(DrawTrack(picture, single, {}));
    EXPECT_EQ(picture.itemsOf(platform::ui::DrawnItem::Kind::Line).size(), 8u);
    EXPECT_TRUE(picture.itemsOf(platform::ui::DrawnItem::Kind::Polyline).empty());
}

TEST(TrackScaleTest, PixelsRoundTheTwipsThenDropTheRemainder) {
    EXPECT_EQ(devicePixel(29.4), 1);
    EXPECT_EQ(devicePixel(29.5), 2);  // 30 twips
    EXPECT_EQ(devicePixel(-16), -1);
    EXPECT_EQ(devicePixel(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace analysis::track
