#include "analysis/print/graphs/track_inset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/print/graphs/tests/print_fixture.h"
#include "analysis/track/tests/printed_track_line.h"

namespace analysis::print::graphs {
namespace {

using test::DrawnItem;
using test::PrintFixture;
using test::RecordingSurface;

// A square track of 100 x 100 units, its corners alternately on straights and in turns, on a
// page of 16,000 x 11,000 with the default margins: the inset box spans x 11,150 to 13,900
// and y 8,250 to 10,250; the fit's scale is 15 with offsets 625 and 250.
struct TrackInsetTest : PrintFixture, ::testing::Test {
    void SetUp() override {
        core::TrackState& t = session.Track;
        t.Loaded = core::kTrue;
        t.TrackMaxX = 100;
        t.TrackMaxY = 100;
        const float corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        t.TrackPoints.assign(5, core::TrackPoint{});
        for (std::size_t i = 0; i < 4; ++i) {
            t.TrackPoints[i].PointX = corners[i][0];
            t.TrackPoints[i].PointY = corners[i][1];
            t.TrackPoints[i].InTurn = i % 2 == 1 ? 65535 : 0;
            t.TrackPoints[i].PointDistance = static_cast<std::int32_t>(100 * i);
        }
        t.TrackPointCount = 4;
        t.TrackSegmentCount = 7;
        t.TrackSegmentBounds = {0, 50, 100, 150, 200, 250, 300, 350};
        auto font = page.font();
        font.pointSize = 7.5;
        page.setFont(font);
    }
};

TEST_F(TrackInsetTest, DrawsTheTrackLineTheMarkerAndTheTurnNumbersInTheBox) {
    PrintTrackInset(context, page);
    // The track as the windows draw it: one line through the points with no gap, each stretch
    // in the colour of the point it ends at; a marker of 65535 is a turn like any non-zero one.
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::FilledBox).empty()) << "the track was printed as squares";
    const auto runs = page.itemsOf(DrawnItem::Kind::Polyline);
    const auto line = track::test::joinedLine(runs);
    ASSERT_TRUE(line) << "the printed track has gaps";
    const double expected[4][2] = {{11775, 8500}, {13275, 8500}, {13275, 10000}, {11775, 10000}};
    ASSERT_EQ(line->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*line)[i].x, static_cast<int>(expected[i][0]) / 15) << i;
        EXPECT_EQ((*line)[i].y, static_cast<int>(expected[i][1]) / 15) << i;
    }
    ASSERT_EQ(runs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].pen.widthPixels, 2);
        EXPECT_EQ(runs[i].pen.colour, i % 2 == 0 ? 255 : 16711680) << i;
    }
    // A heading of 0 gives a vertical marker 250 twips long, centred on the last point.
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 11775, 0.01);
    EXPECT_NEAR(lines[0].x2, 11775, 0.01);
    EXPECT_EQ(lines[0].y1, 10125);
    EXPECT_EQ(lines[0].y2, 9875);
    EXPECT_EQ(lines[0].pen.colour, platform::ui::kBlack);
    EXPECT_EQ(lines[0].pen.widthPixels, 2);
    // Stretches 1, 3 and 5 are the turns, numbered at the first points reaching their middles.
    EXPECT_EQ(page.texts(), (std::vector<std::string>{"1", "2", "3"}));
    const double numbered[3][2] = {{13275, 8500}, {13275, 10000}, {11775, 10000}};
    const auto texts = page.itemsOf(DrawnItem::Kind::Text);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(texts[i].x1, numbered[i][0]) << i;
        EXPECT_DOUBLE_EQ(texts[i].y1, numbered[i][1]) << i;
        EXPECT_EQ(texts[i].font.name, "Arial Narrow");
        EXPECT_EQ(texts[i].font.pointSize, 6);
    }
    // The font comes back, its size rounded half to even.
    EXPECT_EQ(page.font().name, "Arial");
    EXPECT_EQ(page.font().pointSize, 8);
    // The inset's fit stays in the track's drawing scale.
    EXPECT_EQ(session.Track.TrackScale, 15);
    EXPECT_EQ(session.Track.TrackOffsetX, 625);
    EXPECT_EQ(session.Track.TrackOffsetY, 250);
}

TEST_F(TrackInsetTest, NoTrackLoadedDrawsNothingAndChangesNoSetting) {
    session.Track.Loaded = core::kFalse;
    page.setDrawWidth(3);
    PrintTrackInset(context, page);
    EXPECT_TRUE(page.items().empty());
    EXPECT_EQ(page.DrawWidth(), 3);
    EXPECT_EQ(page.font().pointSize, 7.5);
}

TEST_F(TrackInsetTest, AnEmptyTurnTableLeavesTheNumbersOut) {
    session.Track.TrackSegmentCount = 0;
    session.Track.TrackSegmentBounds = {0};
    PrintTrackInset(context, page);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Polyline).size(), 3u);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Line).size(), 1u);
    EXPECT_TRUE(page.texts().empty());
}

// A count beyond the boundaries held ends the inset there, in the numbers' font.
TEST_F(TrackInsetTest, ATurnCountBeyondItsBoundariesEndsTheInset) {
    session.Track.TrackSegmentBounds = {0, 50, 100};
    PrintTrackInset(context, page);
    EXPECT_EQ(page.texts(), std::vector<std::string>{"1"});
    EXPECT_EQ(page.font().name, "Arial Narrow");
}

// The marker line turns with the track's heading: a quarter turn gives a horizontal one.
TEST_F(TrackInsetTest, TheMarkerLineFollowsTheHeading) {
    session.Track.TrackRotation = static_cast<float>(M_PI / 2);
    PrintTrackInset(context, page);
    const auto lines = page.itemsOf(DrawnItem::Kind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 11775 + 125, 0.01);
    EXPECT_NEAR(lines[0].x2, 11775 - 125, 0.01);
    EXPECT_EQ(lines[0].y1, 10000);
    EXPECT_EQ(lines[0].y2, 10000);
}

}  // namespace
}  // namespace analysis::print::graphs
