// The track map printout: the frame, a contour band per shown channel of every shown lap placed
// by its own outing's distance channel, the track as one line, turn numbers and heading mark, and
// the page header last; and the guards of the bands.

#include "analysis/print/maps/track_map_printout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/track/tests/printed_track_line.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::maps {
namespace {

using platform::ui::DrawnItem;
namespace test = track::test;

constexpr platform::ui::ColorValue kSpeedColour = 0x0000FF;  // palette entry 3

class TrackMapPrintoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.session.Track = test::roundedRectangleTrack(400, 100);
        auto& folder = ctx.session.currentFolder();
        test::addOuting(folder, 0, ctx.session.Track.TrackLength, 2, 20000, 100);
        folder.TimeZoomRange = {0, 20000};
        folder.CurrentChannel = 1;
    }
    void print() {
        page.setFont({"Arial", 6});
        PrintTrackMap(page, ctx.context());
    }
    // The page header's label line ends the page.
    bool headerPrinted() const { return page.findText("File :") != nullptr; }
    // The ticks of one colour: band lines are the only lines drawn at the band width.
    std::vector<DrawnItem> ticks(platform::ui::ColorValue colour) const {
        std::vector<DrawnItem> out;
        for (const auto& l : page.itemsOf(DrawnItem::Kind::Line)) {
            if (l.pen.widthPixels == kPrintedTickWidth && l.pen.colour == colour) out.push_back(l);
        }
        return out;
    }
    static double length(const DrawnItem& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); }

    test::TrackViewContext ctx;
    platform::ui::RecordingSurface page{16000, 11000};
};

TEST_F(TrackMapPrintoutTest, PrintsFrameBandsTheTrackLineTurnNumbersAndTheHeaderLast) {
    // The band takes the lap channel's colour even when the lap has a colour of its own.
    ctx.session.currentFolder().Outings[0].Laps[0].LapColourIndex = 7;
    print();
    const auto boxes = page.itemsOf(DrawnItem::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::vector<double>({boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2}),
              std::vector<double>({750, 500, 13900, 8000}));

    // One tick per distance sample of the lap but the first (at distance 0), each at most 300
    // twips; on the first straight (toward +x) a tick runs straight down from its point: sample
    // 300 reads 30 of a scale maximum of 200, 45 twips.
    const auto bands = ticks(kSpeedColour);
    ASSERT_EQ(bands.size(), 1999u);
    EXPECT_EQ(bands[299].x2, bands[299].x1);
    EXPECT_EQ(bands[299].y2 - bands[299].y1, 45);
    for (const auto& t : bands) ASSERT_LE(length(t), 300.0 + 1e-6);
    EXPECT_NEAR(length(bands.back()), 300.0 * 199.9 / 200, 1.0);

    // The track as the window draws it: one black line, 4 pixels wide, through every point in
    // order, with no gap, inside the frame, after the bands. Point 0 lies at the fit of the page
    // area moved by the margins.
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::FilledBox).empty()) << "the track was printed as squares";
    const auto& track = ctx.session.Track;
    const auto runs = page.itemsOf(DrawnItem::Kind::Polyline);
    for (const auto& run : runs) {
        EXPECT_EQ(run.pen.colour, platform::ui::kBlack);
        EXPECT_EQ(run.pen.widthPixels, 4);
    }
    const auto line = test::joinedLine(runs);
    ASSERT_TRUE(line) << "the printed track has gaps";
    const track::TrackFit fit{track.TrackScale, track.TrackOffsetX + 750, track.TrackOffsetY + 500};
    EXPECT_EQ(*line, test::trackPixels(track, fit));
    for (const auto& p : *line)
        ASSERT_TRUE(p.x >= 750 / 15 && p.x <= 13900 / 15 && p.y >= 500 / 15 && p.y <= 8000 / 15);

    // The four turns are numbered beside the point reaching their middle, off the printed line;
    // the page header comes last, 500 twips below the frame.
    auto texts = page.texts();
    ASSERT_GT(texts.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{" 1", " 2", " 3", " 4"}));
    EXPECT_EQ(texts[4], "File :");
    EXPECT_EQ(page.findText("File :")->y1, 8500);
    const auto* one = page.findText(" 1");
    const auto& middle = track.TrackPoints[static_cast<std::size_t>(
        std::nearbyint((track.TrackSegmentBounds[1] + track.TrackSegmentBounds[2]) / 2.0))];
    const double middleX = middle.PointX * track.TrackScale + track.TrackOffsetX + 750;
    EXPECT_LT(std::abs((one->x1 + one->x2) / 2 - middleX), 500);
    for (const auto& p : *line) {
        // The line's half width (2 pixels) around each of its points.
        const double x = p.x * 15.0;
        const double y = p.y * 15.0;
        ASSERT_TRUE(one->x2 < x - 30 || x + 30 < one->x1 || one->y2 < y - 30 || y + 30 < one->y1)
            << "the number lies on the line at " << x << "," << y;
    }
    // The heading mark: 250 twips at width 2 through the last point, the last line drawn.
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().pen.widthPixels, 2);
    EXPECT_NEAR(length(lines.back()), 250, 1);
}

TEST_F(TrackMapPrintoutTest, EachOutingsBandIsPlacedByItsOwnDistanceChannel) {
    auto& folder = ctx.session.currentFolder();
    // Outing 1 logs its channels the other way round: its distance channel has index 1, and
    // index 0 (the current outing's distance channel) is its speed.
    test::addOuting(folder, 1, ctx.session.Track.TrackLength, 2, 20000, 100);
    auto& other = folder.Outings[1];
    test::swapDistanceAndSpeed(other);
    other.Laps[0].Channels[0].ColourIndex = 5;
    ctx.palette[5] = 0x00AA00;
    // Outing 2 has no distance channel: no band of its own.
    test::addOuting(folder, 2, ctx.session.Track.TrackLength, 2, 20000, 100);
    folder.Outings[2].setSpecialChannel(core::ChannelType::Distance, -1);
    folder.Outings[2].Laps[0].Channels[1].ColourIndex = 6;
    ctx.palette[6] = 0xAA0000;

    print();
    const auto own = ticks(kSpeedColour);
    const auto second = ticks(0x00AA00);
    ASSERT_EQ(second.size(), own.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        ASSERT_EQ(std::vector<double>({second[i].x1, second[i].y1, second[i].x2, second[i].y2}),
                  std::vector<double>({own[i].x1, own[i].y1, own[i].x2, own[i].y2}))
            << i;
    }
    EXPECT_TRUE(ticks(0xAA0000).empty());
}

TEST_F(TrackMapPrintoutTest, BandsNeedATrackAndTheCurrentOutingsDistanceChannel) {
    struct Case {
        const char* name;
        bool loaded;
        std::int16_t distance;
        bool bands;
        bool track;
    };
    const Case cases[] = {
        {"track and distance", true, 0, true, true},
        {"no distance channel", true, -1, false, true},
        {"no track", false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ctx.session.Track.Loaded = c.loaded ? core::kTrue : core::kFalse;
        ctx.session.currentFolder().Outings[0].setSpecialChannel(core::ChannelType::Distance, c.distance);
        page.Cls();
        print();
        EXPECT_EQ(!ticks(kSpeedColour).empty(), c.bands);
        EXPECT_EQ(!page.itemsOf(DrawnItem::Kind::Polyline).empty(), c.track);
        // The frame and the page header are printed whatever the data.
        EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Box).size(), 1u);
        EXPECT_TRUE(headerPrinted());
    }
}

// A scale maximum of 0 has no finite tick factor: the band is left out, and the rest of the
// page is printed. A negative one turns the ticks to the other side of the track.
TEST_F(TrackMapPrintoutTest, ScaleMaximumOfZeroLeavesTheBandOutAndANegativeOneTurnsIt) {
    struct Case {
        float maximum;
        bool band;
    } cases[] = {{0.0f, false}, {-50.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        ctx.session.currentFolder().Outings[0].Channels[1].ScaleMaximum = c.maximum;
        page.Cls();
        print();
        const auto bands = ticks(kSpeedColour);
        EXPECT_EQ(!bands.empty(), c.band);
        // On the first straight (toward +x) a positive value ticks down the page; over a
        // negative maximum it ticks up, as a negative value does.
        if (c.band) {
            EXPECT_LT(bands[10].y2 - bands[10].y1, 0);
        }
        EXPECT_TRUE(test::joinedLine(page.itemsOf(DrawnItem::Kind::Polyline)));
        EXPECT_TRUE(headerPrinted());
    }
}

// Negative values tick on the other side of the track, and are not cut to the longest tick.
TEST_F(TrackMapPrintoutTest, NegativeValuesTickOnTheLeftWhateverTheirLength) {
    auto& lap = ctx.session.currentFolder().Outings[0].Laps[0];
    std::vector<float> values(lap.Channels[1].Samples.view().size(), -1000.0f);
    lap.Channels[1].Samples = core::SampleArray(std::move(values));
    print();
    const auto bands = ticks(kSpeedColour);
    ASSERT_FALSE(bands.empty());
    // -1000 x 300 / 200.
    for (const auto& t : bands) ASSERT_NEAR(length(t), 1500.0, 1.0);
    // On the first straight (toward +x) the left-hand side is up the page.
    EXPECT_EQ(bands[10].y2 - bands[10].y1, -1500);
}

// Distances beyond the third-last point find no point whose successor but one exists: the
// tick stays at the place of the last tick found, never directed at the entry after the last
// track point.
TEST_F(TrackMapPrintoutTest, DistancesPastTheThirdLastPointKeepTheLastPlace) {
    auto& track = ctx.session.Track;
    // The spare entry after the last point holds nothing of the track.
    track.TrackPoints.back().PointX = 90000;
    track.TrackPoints.back().PointY = -90000;
    // The lap runs on to the full track length.
    ctx.session.currentFolder().TimeZoomRange = {0, 20000};
    print();
    const auto bands = ticks(kSpeedColour);
    ASSERT_FALSE(bands.empty());
    const auto n = static_cast<std::size_t>(track.TrackPointCount);
    const double lastX = track.TrackPoints[n - 2].PointX * track.TrackScale + track.TrackOffsetX + 750;
    for (const auto& t : bands) {
        ASSERT_LE(length(t), 300.0 + 1e-6);
        ASSERT_GT(std::abs(t.x1 - lastX) +
                      std::abs(t.y1 - std::round(track.TrackPoints[n - 2].PointY * track.TrackScale +
                                                 track.TrackOffsetY + 500)),
                  0.5);
    }
}

TEST_F(TrackMapPrintoutTest, BandsOnATrackOfFewerThanThreePointsDrawNothing) {
    auto& track = ctx.session.Track;
    track.TrackPointCount = 2;
    track.TrackPoints.resize(3);
    test::setExtent(track);
    track.TrackMaxY = 10;
    print();
    EXPECT_TRUE(ticks(kSpeedColour).empty());
    const auto line = test::joinedLine(page.itemsOf(DrawnItem::Kind::Polyline));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), 2u);
}

}  // namespace
}  // namespace analysis::print::maps
