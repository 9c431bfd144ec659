// The contour plot's bands of strokes, its legend and its cursor.

#include "analysis/track/contour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::track {
namespace {

using platform::ui::DrawnItem;

class ContourTest : public ::testing::Test {
protected:
    void SetUp() override {
        track = test::roundedRectangleTrack(400, 100);
        auto& folder = ctx.session.currentFolder();
        test::addOuting(folder, 0, track.TrackLength, 2, 20000, 100);
        folder.TimeZoomRange = {0, 20000};
        folder.CurrentChannel = 1;
    }
    // The strokes (two-point polylines 5 pixels wide) of one colour.
    std::vector<DrawnItem> strokes(platform::ui::ColorValue colour) const {
        std::vector<DrawnItem> out;
        for (const auto& p : picture.itemsOf(DrawnItem::Kind::Polyline)) {
            if (p.pen.widthPixels == 5 && p.pen.colour == colour) out.push_back(p);
        }
        return out;
    }

    test::TrackViewContext ctx;
    core::TrackState track;
    platform::ui::RecordingSurface picture{9000, 7500};
    ContourPlot plot{picture, ctx.context(), track};
};

TEST_F(ContourTest, StrokesStandAcrossTheTrackWithLengthsThatFollowTheValue) {
    ASSERT_FALSE(plot.DrawContourTrack());
    const auto bands = strokes(0x0000FF);
    // One stroke per distance sample of the lap but the first (at distance 0).
    ASSERT_EQ(bands.size(), 1999u);
    // On the first straight (toward +x) a stroke runs straight down from its point, its length
    // the value scaled so that the scale maximum (200) gives 275 twips: sample 300 reads 30,
    // 41.25 twips, 41 \ 15 = 2 pixels.
    const auto& s = bands[299];
    EXPECT_EQ(s.points[1].x, s.points[0].x);
    EXPECT_EQ(s.points[1].y - s.points[0].y, 2);
    // Late in the lap the values near the scale maximum give the longest strokes.
    const auto& late = bands.back();
    const auto length = std::hypot(late.points[1].x - late.points[0].x, late.points[1].y - late.points[0].y);
    EXPECT_NEAR(length, 275.0 / 15, 1.5);
    // The legend names the channels of the shown lap; the caption names the axis channel.
    EXPECT_EQ(picture.texts(), (std::vector<std::string>{"DISTANCE - (m)", "Speed - (km/h)"}));
    EXPECT_EQ(plot.DrawCurrentPlot(), "Contour Plot - Speed");
}

TEST_F(ContourTest, EachOutingIsPlacedByItsOwnDistanceChannelAndOneWithoutIsLeftOut) {
    auto& folder = ctx.session.currentFolder();
    // Outing 1 logs its channels the other way round: distance at index 1.
    test::addOuting(folder, 1, track.TrackLength, 2, 20000, 100);
    auto& other = folder.Outings[1];
    test::swapDistanceAndSpeed(other);
    other.Laps[0].Channels[0].ColourIndex = 5;
    ctx.palette[5] = 0x00AA00;
    // Outing 2 has no distance channel.
    test::addOuting(folder, 2, track.TrackLength, 2, 20000, 100);
    folder.Outings[2].setSpecialChannel(core::ChannelType::Distance, -1);
    folder.Outings[2].Laps[0].Channels[1].ColourIndex = 6;
    ctx.palette[6] = 0xAA0000;

    ASSERT_FALSE(plot.DrawContourTrack());
    const auto own = strokes(0x0000FF);
    const auto second = strokes(0x00AA00);
    ASSERT_EQ(second.size(), own.size());
    for (std::size_t i = 0; i < own.size(); ++i) ASSERT_EQ(second[i].points, own[i].points) << i;
    EXPECT_TRUE(strokes(0xAA0000).empty());
    EXPECT_EQ(picture.texts().size(), 4u) << "legend entries of outings 0 and 1 only";
}

TEST_F(ContourTest, TheScaleMaximumSetsTheLengthsAndOnlyValuesAboveItAreCut) {
    // Sample 300 of the first straight (toward +x) reads 30; the last reads 199.95.
    struct Case {
        float maximum;
        int pixelsDown;     // of sample 300's stroke; negative: up, the other side of the track
        double lastLength;  // pixels
    } cases[] = {
        {200, 2, 275.0 / 15},  // 30 x 275 / 200 = 41.25 twips
        {100, 5, 275.0 / 15},  // 82.5 twips; the last value is cut to 275 twips
        // A negative maximum turns every value to the other side, and values below 0 are not cut:
        // the last stroke is 199.95 x 2.75 = 550 twips long.
        {-100, -5, 550.0 / 15},
    };
    auto& channel = ctx.session.currentFolder().Outings[0].Channels[1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        channel.ScaleMaximum = c.maximum;
        ASSERT_FALSE(plot.DrawContourTrack());
        const auto bands = strokes(0x0000FF);
        ASSERT_EQ(bands.size(), 1999u);
        EXPECT_EQ(bands[299].points[1].x, bands[299].points[0].x);
        EXPECT_EQ(bands[299].points[1].y - bands[299].points[0].y, c.pixelsDown);
        const auto& last = bands.back();
        EXPECT_NEAR(std::hypot(last.points[1].x - last.points[0].x, last.points[1].y - last.points[0].y),
                    c.lastLength, 1.5);
    }
}

TEST_F(ContourTest, ZeroScaleMaximumOrRatesSkipTheBandAndNoDistanceChannelRefusesTheDrawing) {
    auto& folder = ctx.session.currentFolder();
    folder.Outings[0].Channels[1].ScaleMaximum = 0;
    ASSERT_FALSE(plot.DrawContourTrack());
    EXPECT_TRUE(strokes(0x0000FF).empty());
    folder.Outings[0].Channels[1].ScaleMaximum = 200;
    folder.Outings[0].Channels[0].SampleRate = 0;
    ASSERT_FALSE(plot.DrawContourTrack());
    EXPECT_TRUE(strokes(0x0000FF).empty());
    folder.Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    EXPECT_EQ(plot.DrawContourTrack(), std::optional<std::string>("No distance data"));
    EXPECT_TRUE(picture.items().empty());
}

TEST_F(ContourTest, CursorCrossMovesWithTheTimeCursorAndARedrawForgetsIt) {
    ASSERT_FALSE(plot.DrawContourTrack());
    ctx.session.currentFolder().CursorTime = 5000;
    plot.DoTrackCursor();
    const auto point =
        track.TrackPoints[static_cast<std::size_t>(std::lround(5000 * track.TrackLength / 20000.0))];
    EXPECT_EQ(plot.CursorLastY, std::lround(point.PointY * plot.ViewScale + plot.ViewOffsetY));
    EXPECT_NE(plot.CursorLastX, 0);
    ASSERT_FALSE(plot.DrawContourTrack());
    EXPECT_EQ(plot.CursorLastX, 0);
}

}  // namespace
}  // namespace analysis::track
