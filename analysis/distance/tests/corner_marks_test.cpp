// Corner bars along the top of the distance graph and the lines between laps shown end to end.

#include "analysis/distance/corner_marks.h"

#include <gtest/gtest.h>

#include "analysis/core/outing_records.h"

namespace analysis::distance {
namespace {

// A plot 750 .. 8,250 twips wide over 0 .. 1,000 m: 7.5 twips a metre. A lap of 1,000 m that
// starts on a straight, with corners 200 .. 300 and 600 .. 700.
CornerFrame frame() {
    CornerFrame f;
    f.ZoomStart = 0;
    f.ZoomEnd = 1000;
    f.PlotRight = 8250;
    f.LapStarts = {0, 1000, 2000, 3000};
    f.ReferenceLap = 0;
    f.LapsDisplayed = 1;
    f.LapCount = 3;
    f.Corners = CornerBoundaries{{0, 200, 300, 600, 700, 1000}, 0, 5};
    return f;
}

TEST(CornerMarks, OneLapShowsItsNumberedCornersAndNoSeparator) {
    const CornerMarks marks = cornerMarks(frame());
    ASSERT_EQ(marks.Bars.size(), 2u);
    EXPECT_EQ(marks.Bars[0], (CornerBar{2250, 3000, 1}));
    EXPECT_EQ(marks.Bars[1], (CornerBar{5250, 6000, 2}));
    EXPECT_TRUE(marks.Band);
    EXPECT_TRUE(marks.Separators.empty());
}

TEST(CornerMarks, LapsShownEndToEndRepeatTheCornersAndAreSeparated) {
    CornerFrame f = frame();
    f.LapsDisplayed = 2;
    f.ZoomEnd = 2000;  // 3.75 twips a metre
    const CornerMarks marks = cornerMarks(f);
    ASSERT_EQ(marks.Bars.size(), 4u);
    EXPECT_EQ(marks.Bars[2], (CornerBar{750 + 1200 * 3.75, 750 + 1300 * 375 / 100, 1}))
        << "the second lap's corners shifted by its start distance";
    // The separator after the last shown lap falls on the plot's right edge and ends them.
    ASSERT_EQ(marks.Separators.size(), 1u);
    EXPECT_EQ(marks.Separators[0], 750 + 1000 * 375 / 100);
}

TEST(CornerMarks, BarsAreCutToThePlotAndLeftOutBesideIt) {
    const struct {
        const char* what;
        float start;
        float end;
        std::vector<CornerBar> bars;
    } cases[] = {
        {"a corner starting left of the window starts at the plot's edge",
         250,
         750,
         {{750, 1500, 1}, {6000, 7500, 2}}},
        {"a corner ending right of the window ends at the plot's edge",
         0,
         650,
         {{750 + 200 * 7500.0 / 650, 4212, 1}, {750 + 600 * 7500.0 / 650, 8250, 2}}},
        {"corners wholly outside the window are not drawn", 350, 550, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CornerFrame f = frame();
        f.ZoomStart = c.start;
        f.ZoomEnd = c.end;
        const CornerMarks marks = cornerMarks(f);
        ASSERT_EQ(marks.Bars.size(), c.bars.size());
        for (std::size_t i = 0; i < c.bars.size(); ++i) {
            EXPECT_NEAR(marks.Bars[i].X0, c.bars[i].X0, 0.01) << i;
            EXPECT_EQ(marks.Bars[i].X1, c.bars[i].X1) << i;
            EXPECT_EQ(marks.Bars[i].Number, c.bars[i].Number) << i;
        }
    }
}

TEST(CornerMarks, ALapStartingInACornerNumbersItsFirstPartOne) {
    // Boundary 1 is 0: the lap opens inside a corner that boundary 2 closes; the lap ends
    // inside the corner that boundary 5 opens, so no bar closes it.
    CornerFrame f = frame();
    f.Corners = CornerBoundaries{{0, 0, 100, 500, 600, 900, 1000}, 1, 6};
    const CornerMarks marks = cornerMarks(f);
    ASSERT_EQ(marks.Bars.size(), 2u);
    EXPECT_EQ(marks.Bars[0], (CornerBar{750, 1500, 1}));
    EXPECT_EQ(marks.Bars[1], (CornerBar{4500, 5250, 2}));
}

TEST(CornerMarks, TheLoadedTracksSegmentTableGivesTheBoundaries) {
    // A track that starts on a straight uses its table from boundary 0; one that starts in a
    // turn (segment 0 empty) from boundary 1. A count past the table stops at its end.
    core::TrackState track;
    track.Loaded = core::kTrue;
    track.TrackSegmentBounds = {0, 200, 300, 600, 700, 1000};
    track.TrackSegmentCount = 5;
    CornerFrame f = frame();
    f.Corners = trackCornerBoundaries(track);
    EXPECT_EQ(f.Corners->FirstIndex, 0);
    EXPECT_EQ(f.Corners->LastIndex, 5);
    EXPECT_EQ(cornerMarks(f).Bars.size(), 2u);

    track.TrackSegmentBounds = {0, 0, 100, 500, 600, 900, 1000};
    track.TrackSegmentCount = 9;
    track.TrackStartsInTurn = 1;
    f.Corners = trackCornerBoundaries(track);
    EXPECT_EQ(f.Corners->FirstIndex, 1);
    EXPECT_EQ(f.Corners->LastIndex, 6);
    ASSERT_EQ(cornerMarks(f).Bars.size(), 2u);
    EXPECT_EQ(cornerMarks(f).Bars[0], (CornerBar{750, 1500, 1}));
}

TEST(CornerMarks, NoCornersWithoutTrackOrInEntireOutingButSeparatorsStay) {
    CornerFrame noTrack = frame();
    noTrack.Corners.reset();
    noTrack.LapsDisplayed = 3;
    noTrack.ZoomEnd = 3000;
    CornerMarks marks = cornerMarks(noTrack);
    EXPECT_TRUE(marks.Bars.empty());
    EXPECT_FALSE(marks.Band);
    EXPECT_EQ(marks.Separators, (std::vector<std::int32_t>{3250, 5750}));

    CornerFrame entire = frame();
    entire.LapsDisplayed = core::kEntireOuting;
    entire.ZoomEnd = 3000;
    marks = cornerMarks(entire);
    EXPECT_TRUE(marks.Bars.empty());
    EXPECT_FALSE(marks.Band);
    EXPECT_EQ(marks.Separators, (std::vector<std::int32_t>{3250, 5750})) << "the laps run to the lap count";
}

TEST(CornerMarks, AnEmptyWindowGivesNothing) {
    CornerFrame f = frame();
    f.ZoomEnd = f.ZoomStart;
    f.LapsDisplayed = 2;
    const CornerMarks marks = cornerMarks(f);
    EXPECT_TRUE(marks.Bars.empty());
    EXPECT_TRUE(marks.Separators.empty());
}

}  // namespace
}  // namespace analysis::distance
