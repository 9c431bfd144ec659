// Band colours and the banded drawing of a lap over the track.

#include "analysis/track/banding.h"

#include <gtest/gtest.h>

#include <limits>

#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::track {
namespace {

using platform::ui::DrawnItem;

// Checks how a channel value is turned into a band colour, then how a whole lap is drawn in those
// colours. Six limits bound five bands, and the table test sends single values through them. The
// drawing tests share a fixture with one outing on a circular track and a surface that records
// each item, so pens, points and item counts can be read back after a draw.
TEST(BandingTest, ValueOnASharedLimitTakesTheLowerBandAndValuesOutsideEveryBandTheShadowColour) {
    struct Case {
        std::array<float, 6> limits;
        float value;
        platform::ui::ColorValue colour;
    };
    const std::array<float, 6> defaults{50, 100, 125, 150, 175, 200};
    // NaN compares false with every limit, so it has to end up out of band and not in the first or
    // last band.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {defaults, 49.9f, kOutOfBand},
        {defaults, 50, 65535},
        {defaults, 100, 65535},
        {defaults, 100.5f, 0xFF00FF},
        {defaults, 125, 0xFF00FF},
        {defaults, 150, 65280},
        {defaults, 175, 0xFF0000},
        {defaults, 175.5f, 255},
        {defaults, 200, 255},
        {defaults, 200.5f, kOutOfBand},
        {defaults, nan, kOutOfBand},
        // Limits out of order: colour 2 is never given.
        {{50, 100, 90, 150, 175, 200}, 95, 65535},
        {{50, 100, 90, 150, 175, 200}, 120, 65280},
        // Equal limits 2 and 3: a value on them is colour 1.
        {{50, 100, 100, 150, 175, 200}, 100, 65535},
    };
    core::UserOptions options;
    for (const Case& c : cases) {
        options.BandData = c.limits;
        EXPECT_EQ(GetBandColor(options, c.value), c.colour) << c.value;
    }
}

class BandedDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        track = test::circleTrack(300);
        test::addOuting(ctx.session.currentFolder(), 0, track.TrackLength, 2, 20000, 100);
    }
    test::TrackViewContext ctx;
    core::TrackState track;
    platform::ui::RecordingSurface picture{6000, 6000};
};

TEST_F(BandedDrawingTest, LapIsDrawnInTheBandsOfItsSpeedRisingThroughTheLap) {
    auto& folder = ctx.session.currentFolder();
    ASSERT_TRUE(DrawTrackBanded(picture, track, folder, 0, 1, ctx.session.Options));
    const auto runs = picture.itemsOf(DrawnItem::Kind::Polyline);
    // Speed runs 0 .. 199 over the lap: out of band (below 50), then the five bands in order.
    std::vector<platform::ui::ColorValue> colours;
    for (const auto& r : runs) colours.push_back(r.pen.colour);
    // Comparing the whole list also proves that no band is split into two runs, and that the black
    // start line is not recorded as a polyline.
    EXPECT_EQ(colours,
              (std::vector<platform::ui::ColorValue>{kOutOfBand, 65535, 0xFF00FF, 65280, 0xFF0000, 255}));
    std::size_t stretches = 0;
    for (const auto& r : runs) {
        EXPECT_EQ(r.pen.widthPixels, 4);
        // A run of n points holds n - 1 stretches. The sum reaches 1,999 only if each run starts
        // at the point where the one before ended: 2,000 samples cut into six separate runs would
        // give 1,994.
        stretches += r.points.size() - 1;
    }
    EXPECT_EQ(stretches, 1999u) << "one stretch for each distance sample after the first";
    // The start line closes the drawing, in black.
    EXPECT_EQ(picture.items().back().pen.colour, platform::ui::kBlack);
}

TEST_F(BandedDrawingTest, WithoutDistanceChannelOrChannelOrUsableRatesOnlyTheGridIsDrawn) {
    auto& folder = ctx.session.currentFolder();
    // A channel index of -1 means no channel is chosen. That counts as a finished drawing, hence
    // true, with the 8 items of the grid.
    EXPECT_TRUE(DrawTrackBanded(picture, track, folder, 0, -1, ctx.session.Options));
    EXPECT_TRUE(picture.itemsOf(DrawnItem::Kind::Polyline).empty());
    EXPECT_EQ(picture.items().size(), 8u);

    folder.Outings[0].Channels[0].SampleRate = 0;  // a distance channel of rate 0
    EXPECT_FALSE(DrawTrackBanded(picture, track, folder, 0, 1, ctx.session.Options));
    EXPECT_TRUE(picture.itemsOf(DrawnItem::Kind::Polyline).empty());

    // The rate is still 0 here, yet the result is true again: a missing distance channel is
    // decided before the rates are looked at. The count of 8 also shows that each draw starts from
    // an empty picture.
    folder.Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    EXPECT_TRUE(DrawTrackBanded(picture, track, folder, 0, 1, ctx.session.Options));
    EXPECT_EQ(picture.items().size(), 8u);
}

}  // namespace
}  // namespace analysis::track
