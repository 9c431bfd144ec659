// The track map with its splits on a page of its own: frame and dotted grid, the track as one
// line in the colours of turns and straights, turn numbers, heading mark, a cross at every split placed by
// distance, and the caption lines.

#include "analysis/print/maps/track_splits_printout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/track/tests/printed_track_line.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::maps {
namespace {

using platform::ui::DrawnItem;
namespace test = track::test;

class TrackSplitsPrintoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.Track = test::roundedRectangleTrack(400, 100);
        session.currentFolder().TrackFile = "/home/team/Quorvane/Track/Oulton.MAP";
        auto& outing = session.currentFolder().Outings[0];
        outing.Loaded = core::kTrue;
        outing.DateText = "14/12/2026  10:15:00   ";
    }
    // The page position of track point i, y rounded as the printout places it.
    std::pair<double, double> at(std::size_t i) const {
        const auto& t = session.Track;
        const auto& p = t.TrackPoints[i];
        return {p.PointX * t.TrackScale + static_cast<float>(t.TrackOffsetX + 750),
                std::round(p.PointY * t.TrackScale + static_cast<float>(t.TrackOffsetY + 500))};
    }
    // The centres of the split crosses: pairs of 350-twip lines, across then down.
    std::vector<std::pair<double, double>> crosses() const {
        std::vector<std::pair<double, double>> out;
        const auto lines = page.itemsOf(DrawnItem::Kind::Line);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const auto& a = lines[i];
            const auto& b = lines[i + 1];
            if (a.x2 - a.x1 == 350 && a.y1 == a.y2 && b.y2 - b.y1 == 350 && b.x1 == b.x2)
                out.emplace_back(b.x1, a.y1);
        }
        return out;
    }

    core::AnalysisSession session;
    platform::ui::RecordingSurface page{16000, 11000};
};

TEST_F(TrackSplitsPrintoutTest, PrintsFrameGridColouredPointsTurnNumbersAndCaption) {
    page.setFont({"Arial", 6});
    ASSERT_TRUE(PrintTrackSplits(page, session).ok());
    const auto boxes = page.itemsOf(DrawnItem::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::vector<double>({boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2}),
              std::vector<double>({750, 500, 13900, 8000}));
    EXPECT_EQ(boxes[0].pen.widthPixels, 2);
    // The grid: four dotted rows 1,500 apart, four dotted columns 2,630 apart.
    std::vector<double> rows;
    std::vector<double> columns;
    for (const auto& l : page.itemsOf(DrawnItem::Kind::Line)) {
        if (l.pen.style != platform::ui::DrawStyle::Dot) continue;
        if (l.y1 == l.y2) rows.push_back(l.y1);
        if (l.x1 == l.x2) columns.push_back(l.x1);
    }
    EXPECT_EQ(rows, (std::vector<double>{2000, 3500, 5000, 6500}));
    EXPECT_EQ(columns, (std::vector<double>{3380, 6010, 8640, 11270}));

    // One line through every point with no gap, 4 pixels wide: straights in blue, turns in red.
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::FilledBox).empty()) << "the track was printed as squares";
    EXPECT_TRUE(test::printedAsOneLine(page.itemsOf(DrawnItem::Kind::Polyline), session.Track, 750, 500, 4,
                                       0x0000FF, 0xFF0000));

    // Turn numbers, then the caption lines at columns 10 and 35 from 500 twips below the frame.
    EXPECT_EQ(page.texts(), (std::vector<std::string>{" 1", " 2", " 3", " 4", "Track :", "Date :",
                                                      "Oulton.MAP", "14/12/2026  10:15:00"}));
    const double column = platform::ui::RecordingSurface::kCharWidth * 6 / 8.25;
    const auto* track1 = page.findText("Track :");
    const auto* name = page.findText("Oulton.MAP");
    const auto* date = page.findText("14/12/2026  10:15:00");
    EXPECT_EQ(track1->y1, 8500);
    EXPECT_NEAR(track1->x1, 9 * column, 1e-6);
    EXPECT_NEAR(page.findText("Date :")->x1, 34 * column, 1e-6);
    EXPECT_GT(name->y1, track1->y1);
    EXPECT_NEAR(name->x1, 9 * column, 1e-6);
    EXPECT_EQ(date->y1, name->y1);
    EXPECT_NEAR(date->x1, 34 * column, 1e-6);
}

// Split values are distances along the lap. On a map whose points lie 20 distance units apart
// (as a built map is thinned when saved), each cross stands at the first point that reaches its
// split, and the lap end (the last entry) gets one too.
TEST_F(TrackSplitsPrintoutTest, CrossesStandAtTheFirstPointReachingEachSplitDistanceLapEndIncluded) {
    core::TrackState& track = session.Track;
    std::vector<core::TrackPoint> thinned;
    for (std::int32_t i = 0; i < track.TrackPointCount; ++i) {
        if (i % 20 == 0 || i == track.TrackPointCount - 1)
            thinned.push_back(track.TrackPoints[static_cast<std::size_t>(i)]);
    }
    ASSERT_EQ(thinned.back().PointDistance, track.TrackLength);
    track.TrackPointCount = static_cast<std::int32_t>(thinned.size());
    thinned.emplace_back();
    track.TrackPoints = thinned;
    ASSERT_EQ(track.TrackSplitCount, 8);

    ASSERT_TRUE(PrintTrackSplits(page, session).ok());
    std::vector<std::pair<double, double>> expected;
    for (int k = 0; k <= track.TrackSplitCount; ++k) {
        std::size_t p = 0;
        while (track.TrackPoints[p].PointDistance < track.TrackSplits[static_cast<std::size_t>(k)]) ++p;
        expected.push_back(at(p));
    }
    const auto drawn = crosses();
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NEAR(drawn[i].first, expected[i].first, 1e-3) << i;
        EXPECT_EQ(drawn[i].second, expected[i].second) << i;
    }
    // The lap end lies on the last point, the start on the first.
    EXPECT_EQ(drawn.back(), at(static_cast<std::size_t>(track.TrackPointCount - 1)));
    EXPECT_EQ(drawn.front(), at(0));
}

// The track builder prints the track it has built before it is saved and loaded.
TEST_F(TrackSplitsPrintoutTest, ATrackNotYetLoadedIsPrintedFromItsPoints) {
    session.Track.Loaded = core::kFalse;
    ASSERT_TRUE(PrintTrackSplits(page, session).ok());
    const auto line = test::joinedLine(page.itemsOf(DrawnItem::Kind::Polyline));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size(), static_cast<std::size_t>(session.Track.TrackPointCount));
}

TEST_F(TrackSplitsPrintoutTest, SplitCountsAndTurnCounts) {
    struct Case {
        const char* name;
        std::int16_t splits;
        std::int16_t segments;
        std::size_t crosses;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"no split table", 0, 8, 0, {" 1", " 2", " 3", " 4"}},
        {"start and end only", 1, 1, 2, {}},
        {"five segments", 8, 5, 9, {" 1", " 2"}},
        {"six segments", 8, 6, 9, {" 1", " 2", " 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto& track = session.Track;
        if (c.splits == 1) track.TrackSplits = {0, track.TrackLength};
        track.TrackSplitCount = c.splits;
        track.TrackSegmentCount = c.segments;
        page.Cls();
        ASSERT_TRUE(PrintTrackSplits(page, session).ok());
        EXPECT_EQ(crosses().size(), c.crosses);
        auto texts = page.texts();
        texts.resize(texts.size() - 4);  // the caption
        EXPECT_EQ(texts, c.numbers);
    }
}

TEST_F(TrackSplitsPrintoutTest,
       WithoutTrackPointsOrTheirExtentOnlyFrameAndGridArePrintedAndTheFailureIsSaid) {
    session.Track.TrackPointCount = 0;
    const auto none = PrintTrackSplits(page, session);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Box).size(), 1u);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Line).size(), 8u);
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::Polyline).empty());

    SetUp();
    auto& track = session.Track;
    track.TrackMinX = track.TrackMaxX = track.TrackMinY = track.TrackMaxY = 0;
    page.Cls();
    EXPECT_FALSE(PrintTrackSplits(page, session).ok());
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::Polyline).empty());
}

}  // namespace
}  // namespace analysis::print::maps
