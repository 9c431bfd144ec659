// The distance graph's own drawing over the trace graph engine: its redraw order, the distance
// axis, the corner marks, the sampling of a trace through the distance channel, the cursor
// read-outs, the datum point, the numerics and the band bars, and a cursor handed over from
// another window.

#include "analysis/distance/distance_graph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/core/channel_data.h"
#include "analysis/distance/distance_axis.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/tests/plot_fixture.h"
#include "analysis/plot/tiles.h"
#include "platform/ui/recording_surface.h"
#include "shared/format_helpers.h"

namespace analysis::distance {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

// One outing of two laps of 60 s at 100 samples a second: channel 0 rises 0.01 a sample,
// channel 1 is the distance channel, 0.5 m a sample (50 m/s), 3,000 m a lap. A picture 9,000
// by 5,050 twips: plot area x 750..8,250 (the right margin 750), y 400..4,400.
struct DistanceGraphFixture : plot::test::PlotFixture, ::testing::Test {
    DistanceGraphFixture() {
        core::OutingRecord& o = outing(0, {0, 60000, 120000}, 2, 0.1f);
        o.setSpecialChannel(core::ChannelType::Distance, 1);
        o.UnitsFlag = 1;
        for (std::int16_t lap = 0; lap < 2; ++lap) {
            samples(0, lap, 0, ramp(6001, 0, 0.01f));
            samples(0, lap, 1, ramp(6001, 3000.0f * lap, 0.5f));
        }
        o.Laps[1].BeaconDistance = 3000;
        o.Laps[2].BeaconDistance = 6000;
        o.Laps[1].Shown = core::kFalse;
        folder().TimeZoomRange = {0, 60000};
        folder().DistanceZoomRange = {0, 3000};
        core::ChooseReferenceLap(folder());
        plot::GetTileCount(context);
    }
    DistanceGraphCalls countingCalls() {
        DistanceGraphCalls c;
        c.noDistanceData = [this] { ++noDistanceSaid; };
        c.trace.folderWindows.broadcastCursor = [this] {
            ++broadcasts;
            if (followOnBroadcast) graph.followFolderCursor();
        };
        return c;
    }
    core::OutingRecord& first() { return folder().Outings[0]; }
    std::size_t indexOf(const std::function<bool(const DrawnItem&)>& match) const {
        const auto& items = picture.items();
        return static_cast<std::size_t>(std::find_if(items.begin(), items.end(), match) - items.begin());
    }

    int noDistanceSaid = 0;
    int broadcasts = 0;
    bool followOnBroadcast = false;
    RecordingSurface picture{9000, 5050};
    DistanceGraph graph{context, picture, countingCalls()};
};

TEST_F(DistanceGraphFixture, RedrawDrawsTheTracesUnderTheAxisTitlesDatumAndCorners) {
    first().Laps[1].Shown = core::kTrue;
    folder().LapsDisplayed = 2;
    folder().DistanceZoomRange = {0, 6000};
    core::ChooseReferenceLap(folder());
    plot::GetTileCount(context);
    globals.MeasureCursor = core::kTrue;
    graph.DrawLineGraphs();
    const auto polyline = indexOf([](const DrawnItem& i) { return i.kind == DrawnItem::Kind::Polyline; });
    const auto unit = indexOf([](const DrawnItem& i) { return i.text == "mtrs"; });
    const auto datum = indexOf([](const DrawnItem& i) { return i.kind == DrawnItem::Kind::Circle; });
    const auto separator = indexOf([](const DrawnItem& i) {
        return i.kind == DrawnItem::Kind::Line && i.x1 == 4500 && i.x2 == 4500 && i.y2 == 400;
    });
    ASSERT_LT(polyline, picture.items().size());
    EXPECT_LT(polyline, unit);
    EXPECT_LT(unit, datum);
    EXPECT_LT(datum, separator) << "the lap separator at 3,000 m is drawn last";
    EXPECT_LT(separator, picture.items().size());
    EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Polyline).size(), 4u) << "two channels of two laps";
    ASSERT_EQ(graph.numerics().TileHeadings.size(), 2u);
    EXPECT_EQ(graph.numerics().TileHeadings[0], "Channel 0 (u0)");
    EXPECT_EQ(graph.numerics().Rows.size(), 4u);
    EXPECT_EQ(graph.LastCursorX, -1000);
    EXPECT_EQ(graph.DistanceChannel, 1);
    ASSERT_TRUE(graph.titles().Caption);
    EXPECT_NE(graph.titles().Caption->find("vs Distance"), std::string::npos) << *graph.titles().Caption;
}

TEST_F(DistanceGraphFixture, NoDistanceDataIsSaidOnceEachTimeItGoesMissing) {
    first().setSpecialChannel(core::ChannelType::Distance, -1);
    for (int redraw = 0; redraw < 3; ++redraw) graph.DrawLineGraphs();  // as the window is resized
    EXPECT_EQ(noDistanceSaid, 1);
    EXPECT_NE(picture.findText("No distance data"), nullptr) << "the empty plot says it too";
    EXPECT_TRUE(picture.itemsOf(DrawnItem::Kind::Polyline).empty());
    EXPECT_EQ(graph.LastCursorX, -1000);

    first().setSpecialChannel(core::ChannelType::Distance, 1);
    graph.DrawLineGraphs();
    EXPECT_EQ(picture.findText("No distance data"), nullptr);
    first().setSpecialChannel(core::ChannelType::Distance, -1);
    graph.DrawLineGraphs();
    graph.DrawLineGraphs();
    EXPECT_EQ(noDistanceSaid, 2) << "missing again after the data came back";
}

TEST_F(DistanceGraphFixture, TheAxisLabelsItsMajorTicksFromTheLapStart) {
    const auto labels = [this](float start, float end) {
        folder().DistanceZoomRange = {start, end};
        picture.Cls();
        graph.DistanceAxis();
        return picture.texts();
    };
    // 437 .. 687: step 25, tick 5, 30 twips a metre; the first tick at 440, the first label
    // at 450; a label nearer the right edge than "00000" and 250 twips is left out.
    auto texts = labels(437, 687);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), "450.0");
    EXPECT_EQ(texts.back(), "mtrs");
    EXPECT_EQ(texts[texts.size() - 2], "650.0") << "675 lies within 700 twips of the edge";
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    EXPECT_DOUBLE_EQ(lines.front().x1, 750 + 3 * 30.0);
    EXPECT_EQ(lines.front().y1, 5050 - 650 + 75) << "a minor tick";
    const DrawnItem* label = picture.findText("450.0");
    EXPECT_EQ(label->y1, 5050 - 650 + 175);

    EXPECT_EQ(labels(0, 5)[1], "0.500") << "labels of FormatValue, leading blank removed";
    EXPECT_EQ(labels(2000, 7000)[0], "2000");

    // An empty window: the baseline and "No distance".
    texts = labels(500, 500);
    EXPECT_EQ(texts, (std::vector<std::string>{"No distance"}));
    EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Line).size(), 1u);
    EXPECT_EQ(picture.findText("No distance")->x1, 9000 - 750 - 750);

    // A narrow window far into a long outing ends (a tick count in 32-bit floats from 0 would
    // stop advancing before it and never end) and labels its own ticks.
    texts = labels(600000, 600001);
    EXPECT_EQ(texts.front(), "600000");
    EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Line).size(), 52u) << "51 ticks and the baseline";

    first().UnitsFlag = 0;
    EXPECT_EQ(labels(0, 3000).back(), "feet") << "the reference outing decides";

    // A narrow window: a label that would start before the last one printed ends is left
    // out; every major tick keeps its line.
    picture.Cls();
    analysis::distance::drawDistanceAxis(picture, {750, 2750, 4400, 0}, 0, 6000, false);
    const auto narrow = picture.itemsOf(DrawnItem::Kind::Text);
    ASSERT_GE(narrow.size(), 3u);
    for (std::size_t i = 1; i + 1 < narrow.size(); ++i)
        EXPECT_GE(narrow[i].x1, narrow[i - 1].x2) << narrow[i - 1].text << " runs into " << narrow[i].text;
    EXPECT_EQ(narrow.front().text, "0.000");
    std::size_t majorTicks = 0;
    for (const DrawnItem& line : picture.itemsOf(DrawnItem::Kind::Line))
        if (line.y1 == 4400 + 150) ++majorTicks;
    EXPECT_GT(majorTicks, narrow.size() - 1) << "ticks stay where their labels were left out";
}

TEST_F(DistanceGraphFixture, TheSampleStepKeepsATraceUnderThreeThousandPoints) {
    // A lap of 80 s: 4,000 m, 8,001 samples; 0 .. d m are the first 2 × d samples.
    core::OutingRecord& o = outing(0, {0, 80000}, 2, 0.1f);
    o.setSpecialChannel(core::ChannelType::Distance, 1);
    samples(0, 0, 0, ramp(8001, 0, 0.01f));
    samples(0, 0, 1, ramp(8001, 0, 0.5f));
    core::ChooseReferenceLap(folder());
    const struct {
        float zoomEnd;
        std::int32_t step;
    } cases[] = {{999.5f, 1}, {1499.5f, 1}, {1500, 2}, {2500, 2}, {3500, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoomEnd);
        folder().DistanceZoomRange = {0, c.zoomEnd};
        picture.Cls();
        graph.DoDistancePlot(0, 0, 0);
        EXPECT_EQ(graph.SampleStep, c.step);
        const auto lines = picture.itemsOf(DrawnItem::Kind::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].points.size(),
                  static_cast<std::size_t>((graph.LastSample - graph.FirstSample) / c.step + 1));
        EXPECT_LE(lines[0].points.size(), 3000u);
    }
}

TEST_F(DistanceGraphFixture, TheReadOutShowsTheLapTimeWithTheMeasureOrTheStatistics) {
    core::ChannelRecord& channel = first().Channels[0];
    channel.Decimals = 2;
    core::RangeStatistics& s = first().Laps[0].Channels[0].DistanceStatistics;
    s = {12.5f, 0, 60, 6000, 30, 17.3f, core::kTrue, core::kFalse};
    folder().CurrentChannel = 0;
    folder().CursorDistance = 200;
    folder().CursorTime = 4000;
    const struct {
        const char* what;
        std::int16_t measure;
        std::int16_t statistics;
        float minimum;
        std::int16_t filter;
        float rate;
        std::string readOut;
    } cases[] = {
        {"statistics", core::kFalse, core::kTrue, 12.5f, 0, 0.1f,
         "Lap Time : 1:00.000    Min :  12.50    Max :  60.00    Avg :  30.00    Dev :  17.30    "
         "Filter : None    Rate : 100 Hz"},
        {"a negative minimum, a filter outside 0..5", core::kFalse, core::kTrue, -3, 7, 0.1f,
         "Lap Time : 1:00.000    Min : -3.00    Max :  60.00    Avg :  30.00    Dev :  17.30    "
         "Filter :     Rate : 100 Hz"},
        {"the measure cursor, from a datum point not yet set", core::kTrue, core::kTrue, 12.5f, 0, 0.1f,
         "Lap Time : 1:00.000    (dX : 200    dY : 4.00)"},
        {"neither: no lap time either", core::kFalse, core::kFalse, 12.5f, 0, 0.1f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        globals.MeasureCursor = c.measure;
        options.ShowStatistics = c.statistics;
        s.Minimum = c.minimum;
        channel.FilterType = c.filter;
        channel.SampleRate = c.rate;
        graph.UpdateCursorValues();
        EXPECT_EQ(graph.readOut(), c.readOut);
        EXPECT_FLOAT_EQ(folder().CursorValue, 4.0f);
    }

    // A narrow picture shows the statistics from nearer its left edge, closer together, and
    // only the items that fit whole: none is cut at the edge. The read-out itself stays whole.
    picture.resize(4000, 5050);
    globals.MeasureCursor = core::kFalse;
    options.ShowStatistics = core::kTrue;
    s.Minimum = 11;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.readOut().substr(0, 30), "Lap Time : 1:00.000    Min :  ");
    const auto strip = picture.itemsOf(DrawnItem::Kind::Text);
    ASSERT_FALSE(strip.empty());
    const DrawnItem& shown = strip.back();
    EXPECT_EQ(shown.y1, 100);
    EXPECT_LE(shown.x2, 4000);
    EXPECT_EQ(shown.text, "Lap Time : 1:00.000  Min :  11.00");
    picture.resize(9000, 5050);

    // With the datum point set, dX and dY are the way from it.
    graph.DatumPointX = 150;
    graph.DatumPointValue = 3.5f;
    globals.MeasureCursor = core::kTrue;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.readOut(), "Lap Time : 1:00.000    (dX : 50    dY : 0.50)");

    // A cursor past the samples, or samples not loaded: nothing changes.
    folder().CursorValue = 99;
    folder().CursorTime = 60000;
    graph.UpdateCursorValues();
    EXPECT_EQ(folder().CursorValue, 99) << "sample 6,000 is the last: no sample after it";
    folder().CursorTime = 4000;
    first().Laps[0].Channels[0].SamplesValid = core::kFalse;
    graph.UpdateCursorValues();
    EXPECT_EQ(folder().CursorValue, 99);
}

TEST_F(DistanceGraphFixture, TheDatumPointIsSetAtTheCursorOnlyWithTheMeasureCursor) {
    folder().CurrentChannel = 0;
    graph.DrawLineGraphs();  // the channel's distance-graph scale: 0 .. 100 over 4,000 twips
    picture.Cls();
    folder().CursorDistance = 200;
    folder().CursorValue = 50;
    graph.LastMouseX = 300;
    graph.DrawDatumPoint();
    EXPECT_TRUE(picture.items().empty());
    EXPECT_EQ(graph.DatumPointX, 0);

    globals.MeasureCursor = core::kTrue;
    graph.DrawDatumPoint();
    EXPECT_EQ(graph.DatumX, 750) << "a pointer left of the plot puts the mark on its edge";
    EXPECT_EQ(graph.DatumY, 4400 - 50 * 40) << "the value on the distance graph's scale";
    EXPECT_EQ(graph.DatumPointX, 200);
    EXPECT_EQ(graph.DatumPointValue, 50);
    const auto circles = picture.itemsOf(DrawnItem::Kind::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].x2, 100);
    EXPECT_EQ(circles[0].pen.colour, platform::ui::kBlack);
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x1, 750 - 190);
    EXPECT_EQ(lines[0].x2, 750 + 190);
}

TEST_F(DistanceGraphFixture, NumericsShowEachTraceAtTheCursorDistanceInItsTile) {
    // Lap 1 too: the same channels get a row each in their tiles, lap 0's first.
    first().Laps[1].Shown = core::kTrue;
    plot::GetTileCount(context);
    first().CurrentLap = 1;
    folder().CurrentChannel = 0;
    graph.DrawLineGraphs();
    folder().CursorDistance = 100.3f;  // sample 200.6 of each lap
    folder().CursorTime = core::GetTimeAtDistance(folder(), 0, 1, 100.3f);
    graph.UpdateCursorValues();
    const plot::NumericsPanel& panel = graph.numerics();
    EXPECT_EQ(panel.CursorText, shared::FormatValue(100.3f));
    ASSERT_EQ(panel.Rows.size(), 4u);
    EXPECT_EQ(panel.TileFirstRow, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(panel.Rows[0].Caption, " 2.0") << "channel 0 at sample 200.6";
    EXPECT_EQ(panel.Rows[1].Caption, " 2.0");
    EXPECT_EQ(panel.Rows[2].Caption, " 100.3");
    EXPECT_EQ(panel.Rows[3].Caption, " 3100.3") << "lap 1's distance from the outing's start";
    EXPECT_EQ(panel.Rows[0].BackColor, globals.GraphBackColor);
    EXPECT_EQ(panel.Rows[1].BackColor, platform::ui::kButtonFace) << "the axis trace: lap 1, channel 0";
    EXPECT_EQ(panel.Rows[2].BackColor, globals.GraphBackColor);
    EXPECT_EQ(panel.Rows[0].TextColor, 0x100u) << "the trace's palette colour";
}

TEST_F(DistanceGraphFixture, ACursorMovedElsewhereIsFollowedWithoutTellingTheOthersAgain) {
    options.VerticalCursor = core::kTrue;
    options.HorizontalCursor = core::kFalse;
    followOnBroadcast = true;
    graph.DrawLineGraphs();
    picture.Cls();
    // The time graph moved the folder's cursor to 12 s, 600 m.
    globals.ActiveWindowType = plot::kTimeGraph;
    folder().CursorTime = 12000;
    folder().CursorDistance = 600;
    graph.followFolderCursor();
    EXPECT_DOUBLE_EQ(graph.LastCursorX, 750 + 600 * 2.5);
    EXPECT_EQ(broadcasts, 0);
    EXPECT_EQ(globals.ActiveWindowType, plot::kTimeGraph) << "the mover stays the active window";
    EXPECT_EQ(graph.numerics().CursorText, shared::FormatValue(600));
    EXPECT_FLOAT_EQ(folder().CursorValue, 12.0f);
    ASSERT_EQ(picture.itemsOf(DrawnItem::Kind::Line).size(), 1u);

    // Its own mouse move tells the others once, and does not follow itself: the old line is
    // erased and one new line drawn.
    graph.MouseMove(0, 0, 750 + 800 * 2.5, 1000);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_FLOAT_EQ(folder().CursorDistance, 800);
    EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Line).size(), 3u);

    // A cursor outside the window leaves the line where it is.
    folder().CursorDistance = 3500;
    graph.followFolderCursor();
    EXPECT_DOUBLE_EQ(graph.LastCursorX, 750 + 800 * 2.5);
}

}  // namespace
}  // namespace analysis::distance
