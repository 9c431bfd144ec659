// The trace graph engine over the distance axis: the same plotting, cursor and read-outs that
// the time graph uses, with the distance window and the outing's distance channel.

#include "analysis/plot/trace_graph.h"

#include <gtest/gtest.h>

#include <limits>

#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/graph_bars.h"
#include "analysis/plot/tests/plot_fixture.h"
#include "platform/ui/recording_surface.h"
#include "shared/format_helpers.h"

namespace analysis::plot {
namespace {

using platform::ui::DrawnItem;
using platform::ui::PixelPoint;
using platform::ui::RecordingSurface;

// One outing of one lap of 60 s at 100 samples a second: channel 0 rises 0.01 a sample,
// channel 1 is the distance channel, 0.5 m a sample (50 m/s), from a lap start at 0 m. A
// picture 9,000 by 5,050 twips: plot area x 750..8,250, y 400..4,400.
struct DistanceGraphTest : test::PlotFixture, ::testing::Test {
    DistanceGraphTest() {
        core::OutingRecord& o = outing(0, {0, 60000}, 2, 0.1f);
        o.setSpecialChannel(core::ChannelType::Distance, 1);
        samples(0, 0, 0, ramp(6001, 0, 0.01f));
        samples(0, 0, 1, ramp(6001, 0, 0.5f));
        o.Laps[1].BeaconDistance = 3000;
        folder().TimeZoomRange = {0, 10000};
        folder().DistanceZoomRange = {0, 500};
        core::ChooseReferenceLap(folder());
        GetTileCount(context);
    }
    RecordingSurface picture{9000, 5050};
    TraceGraph distanceGraph{XAxisKind::Distance, context, picture, {}};
    TraceGraph timeGraph{XAxisKind::TimeMs, context, picture, {}};

    /// A second outing like the first at half the speed, 25 m/s.
    void addSlowOuting() {
        core::OutingRecord& slow = outing(1, {0, 60000}, 2, 0.1f);
        slow.setSpecialChannel(core::ChannelType::Distance, 1);
        samples(1, 0, 0, ramp(6001, 0, 0.01f));
        samples(1, 0, 1, ramp(6001, 0, 0.25f));
        GetTileCount(context);
    }

    std::vector<PixelPoint> drawnPoints(TraceGraph& graph) {
        picture.Cls();
        graph.PlotTrace(0, 0, 0);
        const auto lines = picture.itemsOf(DrawnItem::Kind::Polyline);
        return lines.empty() ? std::vector<PixelPoint>{} : lines.front().points;
    }
};

TEST_F(DistanceGraphTest, SteadySpeedDrawsTheSameTraceAgainstDistanceAsAgainstTime) {
    // 500 m at 50 m/s is the first 10 s: the same samples at the same x, 15 twips a metre
    // against 0.75 twips a millisecond.
    const auto byDistance = drawnPoints(distanceGraph);
    const auto byTime = drawnPoints(timeGraph);
    ASSERT_EQ(byDistance.size(), 1001u) << "samples 0 .. 1,000: the window's end at 10 s";
    ASSERT_GE(byTime.size(), byDistance.size());
    for (std::size_t i = 0; i < byDistance.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(byDistance[i], byTime[i]);
    }
    EXPECT_EQ(distanceGraph.ValueFactor, 40) << "the distance graph's scale of 0 .. 100 over 4,000 twips";
    EXPECT_EQ(folder().Outings[0].Channels[0].DistanceScaleMaximum, 100);
}

TEST_F(DistanceGraphTest, PointsNeverMoveLeftAndCrossAStandstillByThePlateauStep) {
    // The car stands for samples 100 .. 199 at 50 m, after a distance that ran backwards at
    // sample 50.
    std::vector<float> distance = ramp(6001, 0, 0.5f);
    for (std::size_t i = 100; i < 200; ++i) distance[i] = 50;
    for (std::size_t i = 200; i < distance.size(); ++i) distance[i] = 50 + 0.5f * static_cast<float>(i - 200);
    distance[50] = 10;
    samples(0, 0, 1, distance);
    const auto points = drawnPoints(distanceGraph);
    ASSERT_GT(points.size(), 300u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(points[i].x, points[i - 1].x);
    }
    EXPECT_EQ(points[50].x, points[49].x) << "a distance behind the last point keeps x";
    // The plateau step comes from the five distance samples after the last accepted one: the
    // car stood still there, so the points stay at 50 m until it moves again.
    EXPECT_EQ(points[100].x, (750 + 15 * 50) / 15);
    EXPECT_EQ(points[199].x, points[100].x);
    EXPECT_EQ(points[210].x, (750 + 15 * 55) / 15) << "moving again from 50 m";
}

TEST_F(DistanceGraphTest, NoDistanceToPlaceByDrawsNothing) {
    const struct {
        const char* what;
        std::int16_t distanceChannel;
        std::vector<float> distance;
    } cases[] = {
        {"no distance channel", -1, ramp(6001, 0, 0.5f)},
        {"no distance samples", 1, {}},
        {"a distance that becomes NaN", 1, std::vector<float>(6001, std::numeric_limits<float>::quiet_NaN())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder().Outings[0].setSpecialChannel(core::ChannelType::Distance, c.distanceChannel);
        samples(0, 0, 1, c.distance);
        EXPECT_TRUE(drawnPoints(distanceGraph).empty());
    }
}

TEST_F(DistanceGraphTest, CursorFollowsTheMouseAndTheKeysAlongTheDistance) {
    options.VerticalCursor = core::kFalse;
    distanceGraph.MouseMove(0, 0, 750 + 15 * 200, 1000);
    EXPECT_EQ(globals.ActiveWindowType, kDistanceGraph);
    EXPECT_FLOAT_EQ(folder().CursorDistance, 200);
    EXPECT_NEAR(folder().CursorTime, 4000, 10) << "200 m at 50 m/s";
    EXPECT_EQ(distanceGraph.numerics().CursorText, shared::FormatValue(200));
    EXPECT_NEAR(folder().CursorValue, 4.0f, 0.1f) << "the axis channel at 4 s";

    // A step is one distance unit; Shift 100, Ctrl 10; one that would reach the window's start
    // does nothing.
    const struct {
        GraphKey key;
        int shift;
        float distance;
    } steps[] = {{GraphKey::Right, 0, 201}, {GraphKey::Left, 1, 101}, {GraphKey::Left, 1, 1},
                 {GraphKey::Left, 1, 1},    {GraphKey::Right, 2, 11}, {GraphKey::Right, 4, 11}};
    for (const auto& step : steps) {
        distanceGraph.KeyDown(step.key, step.shift);
        EXPECT_FLOAT_EQ(folder().CursorDistance, step.distance);
    }
    EXPECT_NEAR(folder().CursorTime, 220, 10) << "the time follows the distance";
}

// Down steps the axis channel into the next outing: the cursor time is that outing's time at
// the cursor distance, 1,000 m at 25 m/s, not the first outing's at 50 m/s.
TEST_F(DistanceGraphTest, UpAndDownTakeTheCursorTimeFromTheOutingSteppedInto) {
    addSlowOuting();
    session.CurrentOuting = 0;
    folder().CurrentChannel = 1;
    folder().CursorDistance = 1000;
    distanceGraph.KeyDown(GraphKey::Down, 0);
    ASSERT_EQ(session.CurrentOuting, 1);
    ASSERT_EQ(folder().CurrentChannel, 0);
    EXPECT_FLOAT_EQ(folder().CursorTime, 40000);
    EXPECT_FLOAT_EQ(folder().CursorDistance, 1000) << "the cursor stays where it was on the axis";
}

TEST_F(DistanceGraphTest, NumericsReadEachLapAtItsOwnTimeForTheCursorDistance) {
    // A second outing at half the speed is at 200 m after 8 s, where its channel 0 reads 8.
    addSlowOuting();
    options.VerticalCursor = core::kFalse;
    distanceGraph.LoadDataLabels();
    distanceGraph.MouseMove(0, 0, 750 + 15 * 200, 1000);
    const auto& rows = distanceGraph.numerics().Rows;
    ASSERT_EQ(rows.size(), 4u) << "two tiles of two outings";
    EXPECT_EQ(rows[0].Caption, " 4.0");
    EXPECT_EQ(rows[1].Caption, " 8.0");
    EXPECT_EQ(rows[2].Caption, " 200.0") << "the distance channel at 200 m in the first outing";
    EXPECT_EQ(rows[3].Caption, " 200.0") << "and in the second";
}

// Channel 0 ends after 1 s (50 m): at the cursor, 4 s and 200 m, its row reads 0 in its own
// format on both axes, beside the distance channel's value.
TEST_F(DistanceGraphTest, ARowPastItsTracesLastSampleReadsZero) {
    samples(0, 0, 0, ramp(101, 0, 0.01f));
    options.VerticalCursor = core::kFalse;
    for (TraceGraph* graph : {&distanceGraph, &timeGraph}) {
        SCOPED_TRACE(graph == &timeGraph ? "time" : "distance");
        graph->LoadDataLabels();
        graph->MouseMove(0, 0, graph == &timeGraph ? 750 + 0.75 * 4000 : 750 + 15 * 200, 1000);
        const auto& rows = graph->numerics().Rows;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Caption, " 0.0");
        EXPECT_EQ(rows[1].Caption, " 200.0");
    }
}

TEST_F(DistanceGraphTest, DragToTheRightZoomsTheDistanceWindowWithUndo) {
    options.VerticalCursor = core::kFalse;
    distanceGraph.MouseMove(0, 0, 750 + 15 * 100, 1000);
    distanceGraph.MouseUp(1, 0, 750 + 15 * 305.5, 1000);
    EXPECT_FLOAT_EQ(folder().DistanceZoomRange.Start, 100);
    EXPECT_FLOAT_EQ(folder().DistanceZoomRange.End, 305.5f) << "distances are not rounded";
    EXPECT_EQ(folder().DistanceZoomUndoCount, 1);
    EXPECT_EQ(folder().TimeZoomRange.End, 10000) << "the time window stays";
}

TEST_F(DistanceGraphTest, AStepPastTheDistanceSamplesDrawsThePointsGathered) {
    // The distance channel at 1,000 a second (ten distance samples a trace sample) ends at
    // 30 s; the window's end lies beyond it, so the trace's 6,000 samples are walked by 3 and
    // the distance index by 30, from 30,000 straight past the last index 30,010.
    folder().Outings[0].Channels[1].SampleRate = 1.0f;
    samples(0, 0, 1, ramp(30011, 0, 0.05f));
    folder().DistanceZoomRange = {0, 3000};
    const auto points = drawnPoints(distanceGraph);
    EXPECT_EQ(distanceGraph.SampleStep, 3);
    ASSERT_EQ(points.size(), 1001u) << "samples 0, 3, .. 3,000: the points before the end are drawn";
    EXPECT_EQ(points.back().x, (750 + 3750) / 15) << "1,500 m at 2.5 twips a metre";
}

TEST_F(DistanceGraphTest, ABandBarDroppedOnAGraphWithNoPlotHeightLeavesTheBand) {
    core::ChannelRecord& channel = folder().Outings[0].Channels[0];
    folder().CurrentChannel = 0;
    for (const double height : {1050.0, 900.0, 5050.0}) {
        SCOPED_TRACE(height);
        channel.TileTopPercent = 70;
        GraphBars bars;
        bars.picAxis[0].Top = 400;
        ASSERT_EQ(bars.AxisMouseDown(context, 0, 1, 10, 9000, height), BarStep::Moved);
        EXPECT_EQ(bars.AxisMouseUp(context, 0, 10, 9000, height), BarStep::Released);
        EXPECT_EQ(channel.TileTopPercent, height > 1050 ? 100 : 70);
    }
}

}  // namespace
}  // namespace analysis::plot
