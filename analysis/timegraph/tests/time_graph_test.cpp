/*
 * Tests the time graph against a recording picture: traces, event bars, time axis, cursor,
 * numerics, mouse and keys, pointer placement and the bars between and over the graphs. A fixture
 * builds one outing in memory; a test changes the records, options or window, calls the graph and
 * reads back drawn items, read-outs or record fields. Redraw requests from mouse work only raise a
 * counter, so a test that needs a new picture draws it itself. The expected coordinates are worked
 * out in twips, 15 to a pixel, from the fixture's margins and scales.
 */
#include "analysis/timegraph/time_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/tests/plot_fixture.h"
#include "platform/ui/recording_surface.h"

namespace analysis::timegraph {
namespace {

using platform::ui::DrawnItem;
using platform::ui::PixelPoint;
using platform::ui::RecordingSurface;

// One outing of two laps of 60 s with two channels at 100 samples a second; a picture 9,000 by
// 5,050 twips: plot area x 750..8,250, y 400..4,400.
struct TimeGraphTest : plot::test::PlotFixture, ::testing::Test {
    // Gives each lap 6,501 samples although 60 s at 0.1 samples a ms need only 6,000. The extra 5
    // s let traces be read past the lap's end, as a trace runs one second beyond its window.
    TimeGraphTest() {
        outing(0, {0, 60000, 120000}, 2, 0.1f);
        for (std::int16_t lap = 0; lap < 2; ++lap) {
            samples(0, lap, 0, ramp(6501, 0, 0.01f));  // 0 .. 65
            samples(0, lap, 1, ramp(6501, 100, 0));    // constant 100
        }
        for (auto& c : folder().Outings[0].Channels) {
            // With 0..100 over a plot 4,000 twips high, one unit is 40 twips. Many expected y
            // values below follow from this unless a test sets another scale.
            c.ScaleMinimum = 0;
            c.ScaleMaximum = 100;
        }
        folder().TimeZoomRange = {0, 60000};
        // The reference lap and the tile count are derived from the records, so both are worked
        // out after the outing is filled in. Tests that change laps or band settings repeat the
        // matching call before they draw.
        core::ChooseReferenceLap(folder());
        plot::GetTileCount(context);
    }
    RecordingSurface picture{9000, 5050};
    int redraws = 0;
    std::vector<GraphPopup> popups;
    TimeGraphCalls calls{
        {[this] { ++redraws; }, {}, {}}, {}, [this](GraphPopup p) { popups.push_back(p); }, {}, {}, {}, {}};
    // Declared after the picture and the calls because members are built in declaration order and
    // the graph is given both.
    TimeGraph graph{context, picture, calls};

    std::vector<DrawnItem> polylines() const { return picture.itemsOf(DrawnItem::Kind::Polyline); }
};

// The step is the sample count divided by 2,000, rounded with halves to even. A window end of
// 28,990 gives 2,999 samples, 1.4995 and step 1; 29,000 gives 3,000, 1.5 and step 2; 49,000 gives
// 5,000, 2.5 and still step 2.
TEST_F(TimeGraphTest, TraceIsOnePolylineThinnedToAboutTwoThousandSteps) {
    // The step follows the sample count before the limit to the lap's samples.
    const struct {
        std::int32_t zoomEnd;  // ms; count = (end + 1,000) x 0.1 with the window starting at 0
        std::int32_t step;
    } cases[] = {{18990, 1}, {28990, 1}, {29000, 2}, {49000, 2}, {59000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoomEnd);
        folder().TimeZoomRange = {0, c.zoomEnd};
        graph.DoTimePlot(0, 0, 0);
        EXPECT_EQ(graph.SampleStep, c.step);
    }
    folder().TimeZoomRange = {0, 60000};
    // Moving the lap's start back to -80,000 makes room for a window of 69 s. The lap then also
    // needs more samples: 20,000 of them cover 200 s, well over the 7,000 the window asks for.
    folder().Outings[0].Laps[0].BeaconTime = -80000;  // a reference lap of 140 s
    core::ChooseReferenceLap(folder());
    samples(0, 0, 0, ramp(20000, 0, 0.01f));
    folder().TimeZoomRange = {0, 69000};
    graph.DoTimePlot(0, 0, 0);
    EXPECT_EQ(graph.SampleStep, 4) << "7,000 samples: 3.5 rounds to 4";
}

// The window of 15,000 ms on 7,500 twips gives half a twip a ms, and the scale 0..10 on 4,000
// twips gives 400 twips a unit. Sample 1,600 would lie at 750 + 8,000 = 8,750 and is held at
// 8,250. The integer divisions in the expected pixels matter: 400 / 15 is 26, so twips are cut to
// pixels and not rounded.
TEST_F(TimeGraphTest, PointsAreClippedToThePlotAreaAndGivenInPixels) {
    // A window of 15 s: 5 twips a sample, the value 0.01 x i at sample i.
    folder().Outings[0].Channels[0].ScaleMaximum = 10;  // values above 10 map above the top
    folder().TimeZoomRange = {0, 15000};
    graph.DoTimePlot(0, 0, 0);
    const auto lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& points = lines[0].points;
    ASSERT_EQ(points.size(), 1601u) << "samples 0 .. 1,600: one second past the window";
    EXPECT_EQ(points.front(), (PixelPoint{50, 4400 / 15}));
    EXPECT_EQ(points[500], (PixelPoint{(750 + 2500) / 15, (4400 - 2000) / 15})) << "value 5 at 5 s";
    EXPECT_EQ(points[1500].y, 400 / 15) << "above the scale: on the top limit";
    EXPECT_EQ(points[1500].x, 8250 / 15);
    EXPECT_EQ(points[1600].x, 8250 / 15) << "past the window: on the right edge";
    EXPECT_EQ(graph.ValueFactor, 400);
    EXPECT_EQ(lines[0].pen.colour, palette[0]);

    // Values below the scale lie on the baseline.
    picture.Cls();
    // A start of -10 with no rise makes every sample lie below the scale minimum of 0, which would
    // map 4,000 twips under the baseline at this scale.
    samples(0, 0, 0, ramp(6501, -10, 0));
    graph.DoTimePlot(0, 0, 0);
    EXPECT_EQ(polylines()[0].points[10].y, 4400 / 15);
}

TEST_F(TimeGraphTest, WindowStartingBeforeTheLapDrawsFromItsFirstSample) {
    // The window is 12 s long, so a ms takes 0.625 twips and the 2 s before the lap take 1,250.
    // Samples 0 to 1,100 are drawn, up to one second past the window's end at 10 s, which makes
    // 1,101 points.
    folder().TimeZoomRange = {-2000, 10000};
    graph.DoTimePlot(0, 0, 0);
    const auto lines = polylines();
    ASSERT_EQ(lines.size(), 1u) << "a first sample below 0 used to end the trace before its polyline";
    const auto& points = lines[0].points;
    ASSERT_EQ(points.size(), 1101u);
    EXPECT_EQ(points.front().x, (750 + 1250) / 15) << "sample 0 lies 2 s into the window";
}

// Each condition is undone before the next one is set, so a single cause stops each drawing: a
// sample rate of 0, an empty window, a height of 1,000 (bottom at 350, above the top at 400), a
// width of 700 (less than the left margin) and stacked bands with no tiles. All of these would
// otherwise end up as a divisor or as an empty plot area.
TEST_F(TimeGraphTest, NothingToDivideByEndsTheTraceQuietly) {
    folder().Outings[0].Channels[0].SampleRate = 0;
    graph.DoTimePlot(0, 0, 0);
    folder().Outings[0].Channels[0].SampleRate = 0.1f;
    folder().TimeZoomRange = {500, 500};
    graph.DoTimePlot(0, 0, 0);
    folder().TimeZoomRange = {0, 60000};
    picture.resize(9000, 1000);  // no room between the titles and the time axis
    graph.DoTimePlot(0, 0, 0);
    picture.resize(700, 5050);  // no room between the margins
    graph.DoTimePlot(0, 0, 0);
    folder().StackedBands = core::kTrue;
    globals.TileCount = 0;
    // The picture gets its full size back here, so that the tile count of 0 is the only thing left
    // to stop the trace.
    picture.resize(9000, 5050);
    graph.DoTimePlot(0, 0, 0);
    EXPECT_TRUE(polylines().empty());
}

struct EventTest : TimeGraphTest {
    // Samples every 1 s (one per 10 ms window step at rate 0.001) to keep the scans short.
    void trace(std::vector<float> values, std::int16_t condition, float limit, std::int16_t channel = 0) {
        // Changes only the chosen channel of outing 0, and the samples of its lap 0. Event
        // settings are kept on the outing's channel, not on the lap's, so they would hold for both
        // laps.
        auto& c = folder().Outings[0].Channels[static_cast<std::size_t>(channel)];
        c.SampleRate = 0.001f;
        c.EventFlag = core::kTrue;
        c.EventCondition = condition;
        c.EventLimit = limit;
        // Repeats the last value up to 65 samples, which cover the 60 s lap at one a second. The
        // list must not be empty, as its last value is read. A condition that holds at the last
        // given value therefore holds to the end of the window.
        values.resize(65, values.back());
        samples(0, 0, channel, values);
        folder().TimeZoomRange = {0, 3000};
        options.EventMarkers = core::kTrue;
        // Clears the recording so that bars() returns only what the coming drawing adds, which
        // lets one test call trace() many times.
        picture.Cls();
        graph.DoTimePlot(0, 0, channel);
    }
    std::vector<DrawnItem> bars() const { return picture.itemsOf(DrawnItem::Kind::FilledBox); }
};

// A bar opens at the first sample that meets the condition and ends at the first that no longer
// does, so its right end is the x of the failing sample. In 0, 7, 5, 3 with limit 5 it runs from
// sample 1 to sample 3. A value equal to the limit does not close an open bar.
TEST_F(EventTest, BarsCoverTheStretchesWhereTheConditionHolds) {
    // x of sample k: 750 + k x 2,500; row 0 lies 200 .. 155 above the plot bottom.
    trace({0, 7, 5, 3, 0}, 1, 5);
    auto b = bars();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].x1, 750 + 2500);
    EXPECT_EQ(b[0].x2, 750 + 3 * 2500) << "the sample equal to the limit keeps it open";
    EXPECT_EQ(b[0].y1, 5050 - 850);
    EXPECT_EQ(b[0].y2, 5050 - 805);
    EXPECT_EQ(b[0].pen.colour, palette[0]);

    trace({7, 3, 7}, 1, 5);
    b = bars();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].x1, 750) << "open at the first sample";
    EXPECT_EQ(b[1].x1, 750 + 2 * 2500);
    EXPECT_EQ(b[1].x2, 9000 - 750) << "still open: ends at the right edge";

    // Codes are matched as whole values for the bars: 3 draws nothing for 9, 9, 9, although 7
    // opens a bar under code 1 with the same limit. In the last row only the middle value opens a
    // bar under code 2.
    const struct {
        std::int16_t code;
        std::vector<float> values;
        std::size_t bars;
    } cases[] = {{4, {1, 2, 3}, 0},        {4, {5, 5, 1}, 1}, {8, {5, 5, 1}, 1}, {16, {0.5f, 0.5f, 1}, 1},
                 {32, {0.5f, 0.5f, 1}, 0}, {3, {9, 9, 9}, 0}, {2, {9, 1, 9}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        trace(c.values, c.code, 5);
        EXPECT_EQ(bars().size(), c.bars);
    }
    // The last case left a channel that draws one bar, so an empty result here comes from the
    // option alone.
    options.EventMarkers = core::kFalse;
    picture.Cls();
    graph.DoTimePlot(0, 0, 0);
    EXPECT_TRUE(bars().empty());
}

// Both extreme labels are asked for at once by joining 256 and 512. If the current outing's scale
// of 0..100 were used, the value 5 would lie at 4,200 instead of 4,000 and 40 at 2,800 instead of
// 1,200, so a mix-up of the two channels shows at once.
TEST_F(EventTest, ExtremeLabelsStandOnTheTracesOwnScale) {
    // The current outing's channel has another scale than the traced outing's.
    outing(1, {0, 60000, 120000}, 1, 0.001f);
    folder().Outings[1].Channels[0].ScaleMaximum = 50;
    folder().Outings[1].Channels[0].EventFlag = core::kTrue;
    folder().Outings[1].Channels[0].EventCondition = 256 | 512;
    std::vector<float> values(65, 10);
    values[1] = 40;
    values[2] = 5;
    samples(1, 0, 0, values);
    folder().TimeZoomRange = {0, 3000};
    options.EventMarkers = core::kTrue;
    graph.DoTimePlot(1, 0, 0);
    const DrawnItem* minimum = picture.findText(" 5.000");
    const DrawnItem* maximum = picture.findText(" 40.00");
    ASSERT_NE(minimum, nullptr);
    ASSERT_NE(maximum, nullptr);
    // On outing 1's scale 0..50 of a plot 4,000 high: 5 at 4,000, 40 at 1,200.
    EXPECT_EQ(minimum->y1, 4000 + 20);
    EXPECT_EQ(maximum->y1, 1200 - RecordingSurface::kLineHeight);
    EXPECT_EQ(minimum->x1, 750 + 2 * 2500);
}

// Ticks with a label are told from the others by their y: they reach 150 twips below the axis
// line, which lies 650 above the picture's bottom. Dotted lines are the grid, one for each
// labelled tick except at the left edge.
TEST_F(TimeGraphTest, TimeAxisTicksLabelsAndSeconds) {
    picture.resize(8000, 5050);
    folder().TimeZoomRange = {0, 90000};
    graph.DrawTimeAxis();
    const auto texts = picture.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "0.0");
    EXPECT_EQ(texts[texts.size() - 2], "80.0") << "90.0 lies at the right end and is not printed";
    EXPECT_EQ(picture.findText("secs")->x1, 7000);
    int labelled = 0;
    int grid = 0;
    for (const auto& l : picture.itemsOf(DrawnItem::Kind::Line)) {
        if (l.y1 == 5050 - 650 + 150) ++labelled;
        if (l.pen.style == platform::ui::DrawStyle::Dot) ++grid;
    }
    EXPECT_EQ(labelled, 10) << "0 .. 90 s every 10 s";
    EXPECT_EQ(grid, 9) << "none at the left edge";

    picture.Cls();
    // An empty window prints a single text in place of an axis, whatever time it stands at,
    // because there is no length to divide the width by.
    folder().TimeZoomRange = {12345, 12345};
    graph.DrawTimeAxis();
    EXPECT_EQ(picture.texts(), std::vector<std::string>{"No time"});

    picture.Cls();
    // The window starts between two ticks. The first multiple of 200 after 12,345 is 12,400, but
    // the first whole second is 13,000, so that is the first label.
    folder().TimeZoomRange = {12345, 22345};
    graph.DrawTimeAxis();
    EXPECT_EQ(picture.texts().front(), "13.00") << "ticks on multiples of 200 ms from 0, labels each second";
}

// The full redraw comes first because it builds the numerics rows that UpdateCursorValues fills.
// Rows run tile by tile and lap by lap inside a tile: rows 0 and 1 are channel 0, rows 2 and 3
// channel 1.
TEST_F(TimeGraphTest, CursorReadOutsAndNumericsPanel) {
    graph.DrawLineGraphs();
    folder().CurrentChannel = 0;
    ASSERT_EQ(graph.numerics().Rows.size(), 4u) << "two tiles of two laps";
    EXPECT_EQ(graph.numerics().TileHeadings[0], "Channel 0 (u0)");

    // A cursor between two samples reads a value on the straight line between them: position
    // 123.45 on a ramp of 0.01 a sample gives 1.2345. The panel's time drops the half ms and shows
    // 0:01.234.
    folder().CursorTime = 1234.5f;  // sample position 123.45
    graph.UpdateCursorValues();
    EXPECT_NEAR(folder().CursorValue, 1.2345f, 1e-5);
    // The maximum is 60.0 and not the 65 at the end of the ramp, because the statistics cover only
    // the window, up to sample 6,000. The search at position 0 makes this a comparison of the
    // line's beginning.
    EXPECT_EQ(graph.readOut().rfind("Lap Time : 1:00.000    Min :  0.0    Max :  60.0    ", 0), 0u)
        << graph.readOut();
    EXPECT_NE(graph.readOut().find("Filter : None    Rate : 100 Hz"), std::string::npos);
    const NumericsPanel& panel = graph.numerics();
    EXPECT_EQ(panel.CursorText, "0:01.234");
    EXPECT_EQ(panel.Rows[0].Caption, " 1.2");
    EXPECT_EQ(panel.Rows[0].BackColor, platform::ui::kButtonFace) << "the current trace";
    EXPECT_EQ(panel.Rows[1].BackColor, globals.GraphBackColor);
    EXPECT_EQ(panel.Rows[2].Caption, " 100.0");

    globals.MeasureCursor = core::kTrue;
    // The cursor lies 1,500 ms before the datum point, shown as 0:01.500 without a sign. The value
    // difference keeps its sign and is cursor less datum: 1.2345 - 3.7345 = -2.5.
    graph.DatumPointX = 2734.5f;
    graph.DatumPointValue = 3.7345f;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.readOut(), "Lap Time : 1:00.000    (dX : 0:01.500    dY : -2.5)");
    // A loaded track that shows laps as speeds: 4.5 over a minute is 270 an hour.
    session.Track.TrackLengthDisplay = 4.5f;
    session.Track.TrackLapTimeOption = core::kTrue;
    session.Track.Loaded = core::kTrue;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.readOut(), "Lap Time : 270.0    (dX : 0:01.500    dY : -2.5)");
    session.Track.Loaded = core::kFalse;

    // Past the lap's samples: the panel shows 0 in the channel's format.
    folder().CursorTime = 70000;
    // Position 7,000 lies past the last sample, 6,500. The row falls back to 0, while the folder's
    // cursor value is not written, so code that reads it must not take it for the value at the
    // cursor time.
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.numerics().Rows[0].Caption, " 0.0");
    EXPECT_NEAR(folder().CursorValue, 1.2345f, 1e-5) << "the cursor value keeps what it held";
}

// A step off the grid goes only to the neighbouring sample, judged by whole ms: 1,234 is 4 past a
// multiple of 10, so Left takes off 4 and leaves 1,230.4. The fraction stays. From there a full
// sample of 10 ms is taken off. A step that would leave the window is dropped, not shortened.
TEST_F(TimeGraphTest, ArrowKeysStepAlongTheSampleGrid) {
    graph.LastCursorX = 3000;
    folder().TimeZoomRange = {0, 60000};
    folder().CursorTime = 1234.4f;
    graph.KeyDown(GraphKey::Left, 0);
    EXPECT_FLOAT_EQ(folder().CursorTime, 1230.4f);
    graph.KeyDown(GraphKey::Left, 0);
    EXPECT_FLOAT_EQ(folder().CursorTime, 1220.4f);
    graph.KeyDown(GraphKey::Right, 1);
    EXPECT_FLOAT_EQ(folder().CursorTime, 2220.4f) << "Shift: 100 samples";
    graph.KeyDown(GraphKey::Right, 2);
    EXPECT_FLOAT_EQ(folder().CursorTime, 2320.4f) << "Ctrl: 10 samples";
    folder().TimeZoomRange = {0, 2400};
    graph.KeyDown(GraphKey::Right, 2);
    EXPECT_FLOAT_EQ(folder().CursorTime, 2320.4f) << "would pass the window's end";
    graph.LastCursorX = -1000;
    graph.KeyDown(GraphKey::Left, 0);
    EXPECT_FLOAT_EQ(folder().CursorTime, 2320.4f) << "no cursor drawn yet";

    // Up and Down work although no cursor is drawn, unlike Left and Right: they change the current
    // trace and not the cursor time. They walk the shown channels of a lap and then go on to the
    // next or previous lap.
    graph.KeyDown(GraphKey::Down, 0);
    EXPECT_EQ(folder().CurrentChannel, 1);
    graph.KeyDown(GraphKey::Down, 0);
    EXPECT_EQ(folder().Outings[0].CurrentLap, 1) << "on to the next lap";
    graph.KeyDown(GraphKey::Up, 0);
    EXPECT_EQ(folder().Outings[0].CurrentLap, 0);
    EXPECT_EQ(folder().CurrentChannel, 1);
}

// The calls build on each other: the move without a button sets the cursor that the drag starts
// from, and the zoom leaves the window the later scroll works on. The plot area's left edge at 750
// does not count as inside.
TEST_F(TimeGraphTest, MouseFollowsDragsToZoomAndClicksBesideTheAreaScroll) {
    graph.MouseMove(0, 0, 750, 2000);
    EXPECT_EQ(graph.LastCursorX, -1000) << "750 is not inside";
    graph.MouseMove(0, 0, 4500, 2000);
    EXPECT_FLOAT_EQ(folder().CursorTime, 30000);
    EXPECT_EQ(graph.LastCursorX, 4500);
    EXPECT_EQ(globals.ActiveWindowType, plot::kTimeGraph);

    // During a drag the cursor position stays at the start, 4,500, and the area up to the mouse is
    // tinted. On release both ends become times: (6,000 - 750) / 7,500 x 60,000 = 42,000.
    graph.MouseMove(1, 0, 6000, 2000);
    const DrawnItem tint = picture.itemsOf(DrawnItem::Kind::FilledBox).back();
    EXPECT_EQ(tint.pen.mode, platform::ui::DrawMode::MaskPen);
    EXPECT_EQ(tint.x1, 4500);
    EXPECT_EQ(tint.x2, 6000);
    graph.MouseUp(1, 0, 6000, 2000);
    EXPECT_EQ(folder().TimeZoomRange.Start, 30000);
    EXPECT_EQ(folder().TimeZoomRange.End, 42000);
    EXPECT_EQ(folder().TimeZoomUndoCount, 1);
    EXPECT_EQ(redraws, 1);

    // Set by hand because the redraw is only counted here and puts no new cursor on the picture.
    // The release at 4,540 is then 40 twips away: too short to zoom, yet it still asks for a
    // redraw.
    graph.LastCursorX = 4500;
    graph.MouseUp(1, 0, 4540, 2000);
    EXPECT_EQ(folder().TimeZoomUndoCount, 1) << "40 twips is no drag";
    EXPECT_EQ(redraws, 2);
    // A release left of the plot area scrolls by a quarter of the window: 12,000 ms long, so the
    // start goes from 30,000 back to 27,000.
    graph.MouseUp(1, 0, 500, 2000);
    EXPECT_EQ(folder().TimeZoomRange.Start, 27000) << "scrolled left";

    // The right button picks its pop-up by place: inside the plot area the zoom tools, after
    // taking the cursor away, and beside it the axis menu.
    graph.LastCursorX = 4500;
    graph.MouseUp(2, 0, 4500, 2000);
    EXPECT_EQ(graph.LastCursorX, -1000);
    graph.MouseUp(2, 0, 300, 2000);
    EXPECT_EQ(popups, (std::vector<GraphPopup>{GraphPopup::ZoomTools, GraphPopup::CurrentAxis}));
}

// Walks the labels in drawing order and requires each to start after the end of the one before and
// to end no later than the unit starts. The widths leave plot areas from 700 to 6,500 twips, where
// labels at every step would collide.
TEST_F(TimeGraphTest, TimeAxisLabelsDoNotRunTogetherInNarrowWindows) {
    const struct {
        double width;  // twips; the plot area runs from 750 to width - 750
        std::int32_t zoomEnd;
    } cases[] = {{2500, 90000}, {3000, 9999}, {2200, 60000}, {4000, 20000}, {8000, 90000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        picture.resize(c.width, 5050);
        picture.Cls();
        folder().TimeZoomRange = {0, c.zoomEnd};
        graph.DrawTimeAxis();
        const DrawnItem* secs = picture.findText("secs");
        ASSERT_NE(secs, nullptr);
        double previousEnd = -1;
        int printed = 0;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text)) {
            if (&item == secs || item.text == "secs") continue;
            ++printed;
            EXPECT_GT(item.x1, previousEnd) << item.text << " runs into the label before it";
            previousEnd = item.x1 + picture.TextWidth(item.text);
            EXPECT_LE(previousEnd, secs->x1) << item.text << " runs into the unit";
        }
        EXPECT_GE(printed, 1) << "the first label stays";
    }
}

// Texts left of x 750 are gathered by their exact position, so two labels at one place mean that
// two axes were drawn over each other. The second outing's ramp of 500 to 7,000 would give other
// label texts than the first outing's scale.
TEST_F(TimeGraphTest, TracesSharingATileDrawOneTileAxis) {
    // A second outing of the same channels on another scale: its traces share the first outing's
    // tiles, whose labels would otherwise be printed over each other.
    outing(1, {0, 60000, 120000}, 2, 0.1f);
    for (std::int16_t lap = 0; lap < 2; ++lap) {
        samples(1, lap, 0, ramp(6501, 500, 1));
        samples(1, lap, 1, ramp(6501, 3, 0));
    }
    folder().StackedBands = core::kTrue;
    options.AutoTileMode = core::kTrue;
    // The count has to follow the change to stacked bands and the added outing. It stays at 2,
    // since tiles go by channel and both outings hold the same two.
    plot::GetTileCount(context);
    ASSERT_EQ(globals.TileCount, 2);
    graph.DrawLineGraphs();
    std::map<std::pair<double, double>, std::vector<std::string>> labelsAt;
    int names = 0;
    for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text)) {
        if (item.x1 < 750) labelsAt[{item.x1, item.y1}].push_back(item.text);
        if (item.text.rfind("Channel 0", 0) == 0) ++names;
    }
    EXPECT_EQ(names, 1) << "one name over the tile of channel 0";
    for (const auto& [where, texts] : labelsAt) {
        EXPECT_EQ(texts.size(), 1u) << "labels printed over each other at y " << where.second << ": "
                                    << ::testing::PrintToString(texts);
    }
}

// Two laps of two channels make four traces; hiding one leaves three polylines. The cursor
// position of -1,000 is the mark for no cursor on the picture, which every full redraw sets.
TEST_F(TimeGraphTest, FullRedrawDrawsEveryShownTraceThenAxesAndTitles) {
    folder().Outings[0].Laps[1].Channels[1].Shown = core::kFalse;
    graph.DrawLineGraphs();
    EXPECT_EQ(polylines().size(), 3u);
    EXPECT_EQ(*graph.titles().Caption, "Channel 0 vs Time");
    EXPECT_NE(picture.findText("secs"), nullptr);
    EXPECT_EQ(graph.LastCursorX, -1000);
    EXPECT_EQ(picture.clearedTo(), globals.GraphBackColor);
}

// The local copies make it possible to see who else holds an array: while anything besides the
// copy does, isShared() is true. The old samples are let go by the redraw that finds new ones in
// the record, not by the replacement itself, so the order of replacing, drawing and asking
// matters.
TEST_F(TimeGraphTest, KeptPointsLetGoOfSamplesTheRecordsNoLongerHold) {
    auto& record = folder().Outings[0].Laps[0].Channels[0];
    graph.DrawLineGraphs();
    const core::SampleArray old = record.Samples;
    EXPECT_TRUE(old.isShared()) << "the record, this copy and the kept points";
    samples(0, 0, 0, ramp(6501, 30, 0.005f));
    graph.DrawLineGraphs();
    EXPECT_FALSE(old.isShared()) << "only this copy holds the old samples now";
    const core::SampleArray current = record.Samples;
    EXPECT_TRUE(current.isShared());
    graph.releaseTraceCache();
    EXPECT_TRUE(current.isShared()) << "held by the record";
    // Taking the record's hold away leaves the local copy as the only one, unless the graph still
    // keeps the array. This makes the check after it depend on releaseTraceCache() alone.
    record.Samples = core::SampleArray();
    EXPECT_FALSE(current.isShared()) << "nothing kept after the release";
}

// The strip is written when its text or colour differs from what stands there, or when something
// has wiped or crossed it. Counts add up from move to move until a full redraw clears the
// recording, after which counting starts again at 1.
TEST_F(TimeGraphTest, ReadOutStripIsWrittenAgainOnlyWhenItWouldChange) {
    const auto readOuts = [this] {
        int n = 0;
        for (const std::string& text : picture.texts()) n += text.starts_with("Lap Time : ") ? 1 : 0;
        return n;
    };
    graph.DrawLineGraphs();
    graph.MouseMove(0, 0, 3000, 2000);
    EXPECT_EQ(readOuts(), 1);
    graph.MouseMove(0, 0, 3100, 2000);
    EXPECT_EQ(readOuts(), 1) << "the same statistics line is there already";

    // The measure cursor's differences change with every move, and back to the statistics.
    globals.MeasureCursor = core::kTrue;
    graph.MouseMove(0, 0, 3200, 2000);
    graph.MouseMove(0, 0, 3300, 2000);
    EXPECT_EQ(readOuts(), 3);
    EXPECT_TRUE(graph.readOut().find("dX : ") != std::string::npos) << graph.readOut();
    // Of these two moves only the first writes: it replaces the differences by the statistics
    // line, and the second finds that line already there.
    globals.MeasureCursor = core::kFalse;
    graph.MouseMove(0, 0, 3400, 2000);
    graph.MouseMove(0, 0, 3500, 2000);
    EXPECT_EQ(readOuts(), 4);

    // Another current channel prints in its own colour.
    folder().CurrentChannel = 1;
    graph.MouseMove(0, 0, 3600, 2000);
    EXPECT_EQ(readOuts(), 5);

    // A full redraw clears the strip: the next move writes it.
    graph.DrawLineGraphs();
    graph.MouseMove(0, 0, 3700, 2000);
    EXPECT_EQ(readOuts(), 1);

    // A cursor tick above the plot lies on the strip, which the next move writes again.
    folder().Outings[0].Channels[1].TimeScaleMinimum = 0;
    folder().Outings[0].Channels[1].TimeScaleMaximum = 1;  // the constant 100 ticks far above
    // The constant 100 on a scale of 0..1 puts the cursor's tick far above the plot top at 400.
    // This move itself writes no strip, as the text is unchanged, but its tick crosses the strip
    // and so the following move writes it.
    graph.MouseMove(0, 0, 3800, 2000);
    ASSERT_LT(graph.LastTickY, 400);
    graph.MouseMove(0, 0, 3900, 2000);
    EXPECT_EQ(readOuts(), 2);
}

// Guards the points kept between redraws: whatever a trace's points depend on must make them be
// worked out again. The fresh graph has nothing kept, so it gives the right answer for the current
// state. A new input to the drawing should get a row in the table.
TEST_F(TimeGraphTest, RedrawFollowsEveryChangeOfWhatATraceIsDrawnFrom) {
    // Each redraw's points of trace (0, 0, 0) must match a first drawing by a fresh window.
    const auto drawnFresh = [this] {
        RecordingSurface fresh{picture.Width(), picture.Height()};
        TimeGraph other{context, fresh, calls};
        other.DrawLineGraphs();
        return fresh.itemsOf(DrawnItem::Kind::Polyline).at(0).points;
    };
    const auto redrawn = [this] {
        graph.DrawLineGraphs();
        return polylines().at(0).points;
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"new samples of the same length", [this] { samples(0, 0, 0, ramp(6501, 30, 0.005f)); }},
        {"zoom",
         [this] {
             folder().TimeZoomRange = {1000, 21000};
         }},
        {"scale", [this] { folder().Outings[0].Channels[0].ScaleMaximum = 40; }},
        {"picture size", [this] { picture.resize(7000, 4000); }},
        {"right margin", [this] { globals.GraphRightMargin = 150; }},
        {"bands",
         [this] {
             folder().StackedBands = core::kTrue;
             plot::GetTileCount(context);
         }},
    };
    // The changes pile up, since nothing is undone between rows: the bands, for example, are drawn
    // with the new samples, zoom, scale, size and margin. The second redraw takes the path where
    // nothing has changed and must give the same points.
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const auto points = redrawn();
        EXPECT_EQ(points, drawnFresh());
        EXPECT_EQ(redrawn(), points) << "drawn again unchanged";
    }
}

}  // namespace
}  // namespace analysis::timegraph

namespace analysis::timegraph {
namespace {

// The commands that put the mouse pointer on the graph: the graph window at (300, 600) and
// 6,000 high in a main window at (1500, 900), 15 twips a pixel. Times map to x by the plot
// geometry (zoom 0..60 s over x 750..8,250).
struct ManualMoveTest : TimeGraphTest {
    PointerPlacement placement{300, 600, 6000, 1500, 900, 15, 15};
    static constexpr std::int32_t kMidHeight = (600 + 900 + 3000) / 15;
};

// The x is the plot position plus the window offsets 300 + 1,500, divided by 15 and rounded; the y
// is the middle of the graph window, 4,500 / 15 = 300. Times outside the window are not held at
// its edges: 66,000 ms gives 750 + 8,250 = 9,000 twips in the picture.
TEST_F(ManualMoveTest, MovePutsThePointerOnTheTimeWithoutTheExtremesOffset) {
    const struct {
        std::int32_t t;
        std::int32_t x;  // pixel
    } cases[] = {
        {30000, (4500 + 1800) / 15},  // mid-window
        {0, (750 + 1800) / 15},       // the plot's left edge
        {-6000, 1800 / 15},           // before the window: left of the plot area
        {66000, (9000 + 1800) / 15},  // after it: right of the plot area
        {10, 170},                    // 2,551.25 twips: 170.08 pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(graph.ManualMove(c.t, placement), (ScreenPixel{c.x, kMidHeight}));
    }
    EXPECT_EQ(graph.ManualMove(30000, placement), graph.ManualMove(30000, placement))
        << "same time, same place";
}

// The search covers only the samples in the window and the first of equal extremes wins, so sample
// 100 is taken and not 200. Extreme moves add 190 twips that ManualMove does not: 1,000 ms gives
// 750 + 187.5 + 1,800 + 190 = 2,927.5 twips, pixel 195. A selector that is neither true nor false
// goes to time 0.
TEST_F(ManualMoveTest, MinMaxMoveGoesToTheFirstExtremeOfTheCurrentChannelInTheWindow) {
    // Channel 1 of the current lap: 5 throughout, 9 at samples 100 and 200, 1 at sample 300 and
    // -50 at sample 5,000, which lies outside a window of 0..40 s.
    std::vector<float> values(6501, 5.0f);
    values[100] = values[200] = 9;
    values[300] = 1;
    values[5000] = -50;
    samples(0, 0, 1, values);
    folder().CurrentChannel = 1;
    folder().TimeZoomRange = {0, 40000};
    const auto xOf = [](double t) {
        return static_cast<std::int32_t>(std::lround((750 + t / 40000 * 7500 + 1800 + 190) / 15));
    };
    const struct {
        std::int16_t which;
        double t;
    } cases[] = {{core::kTrue, 1000}, {core::kFalse, 3000}, {5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        EXPECT_EQ(graph.ManualMinMaxMove(c.which, placement), (ScreenPixel{xOf(c.t), kMidHeight}));
    }
}

// In a window of 10 ms one ms is 750 twips, or 50 pixels, so a time rounded the wrong way lands
// far from the expected pixel.
TEST_F(ManualMoveTest, ExtremeTimeRoundsHalvesToEven) {
    // 4 samples a ms: the maximum at sample 10 lies at 2.5 ms, the minimum at sample 6 at 1.5 ms;
    // both round to 2 ms (not 3 by rounding halves up, not 1 by cutting).
    folder().Outings[0].Channels[1].SampleRate = 4;
    std::vector<float> values(41, 5.0f);
    values[10] = 9;
    values[6] = 1;
    samples(0, 0, 1, values);
    folder().CurrentChannel = 1;
    folder().TimeZoomRange = {0, 10};
    const std::int32_t at2ms =
        static_cast<std::int32_t>(std::lround((750 + 2.0 / 10 * 7500 + 1800 + 190) / 15));
    EXPECT_EQ(graph.ManualMinMaxMove(core::kTrue, placement)->X, at2ms);
    EXPECT_EQ(graph.ManualMinMaxMove(core::kFalse, placement)->X, at2ms);
}

// An empty result tells the caller to leave the pointer where it is. The causes are taken in turn:
// no sample rate, no samples, a channel number the outing does not have, and an empty window.
// Channel 0 is chosen for the last one because its rate and samples are intact.
TEST_F(ManualMoveTest, NothingToPlaceByLeavesThePointer) {
    folder().CurrentChannel = 1;
    folder().Outings[0].Channels[1].SampleRate = 0;
    EXPECT_FALSE(graph.ManualMinMaxMove(core::kTrue, placement));
    folder().Outings[0].Channels[1].SampleRate = 0.1f;
    samples(0, 0, 1, {});
    EXPECT_FALSE(graph.ManualMinMaxMove(core::kTrue, placement));
    folder().CurrentChannel = 7;
    EXPECT_FALSE(graph.ManualMinMaxMove(core::kFalse, placement));
    folder().CurrentChannel = 0;
    folder().TimeZoomRange = {500, 500};
    EXPECT_FALSE(graph.ManualMinMaxMove(core::kTrue, placement));
    EXPECT_FALSE(graph.ManualMove(500, placement));
}

}  // namespace
}  // namespace analysis::timegraph

#include "analysis/plot/graph_bars.h"

namespace analysis::timegraph {
namespace {

// The numerics start 125 twips right of the divider and take the rest: 10,000 - 8,625 = 1,375. The
// bar is 30 wide and leaves 25 free above and below, hence 6,000 - 50 = 5,950.
TEST(GraphWindowLayoutTest, TheDividerSharesTheWidthBetweenGraphAndNumerics) {
    const plot::GraphWindowLayout layout = plot::layOutGraphWindow(0.85f, 10000, 6000);
    EXPECT_DOUBLE_EQ(layout.GraphWidth, 8500);
    EXPECT_DOUBLE_EQ(layout.NumericLeft, 8625);
    EXPECT_DOUBLE_EQ(layout.NumericWidth, 1375);
    EXPECT_EQ(layout.Split, (plot::BarPlace{8500, 25, 30, 5950}));
}

// The splitter of a window 10,000 wide (graph 8,500, 6,000 high) pressed 15 twips into the bar,
// moved by `moveBy` in its own coordinates and released where the mouse then is.
TEST(SplitterTest, ReleaseSetsTheDividerOnlyWellInsideTheWindow) {
    const struct {
        const char* what;
        double moveBy;
        int endButton;  // 0: released; 2: the right button pressed during the drag
        float divider;
    } cases[] = {
        {"dropped at 6,000", -2500, 0, 0.6f},
        {"dropped at 700: too far left", -7800, 0, 0.85f},
        {"dropped within 250 of the right edge", 1300, 0, 0.85f},
        {"right button during the drag ends it as a release", -2500, 2, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plot::GraphBars bars;
        float divider = 0.85f;
        bars.placeSplit(plot::layOutGraphWindow(divider, 10000, 6000));
        EXPECT_EQ(bars.SplitMouseDown(1, 15, 6000, 10000, divider), plot::BarStep::Moved);
        EXPECT_TRUE(bars.SplitDark);
        EXPECT_EQ(bars.SplitMouseMove(1, c.moveBy, 6000), plot::BarStep::Moved);
        EXPECT_EQ(bars.picSplit, (plot::BarPlace{8500 + c.moveBy, 25, 30, 5950}));
        const plot::BarStep end = c.endButton == 2 ? bars.SplitMouseDown(2, 0, 6000, 10000, divider)
                                                   : bars.SplitMouseUp(0, 6000, 10000, divider);
        EXPECT_EQ(end, plot::BarStep::Released);
        EXPECT_FLOAT_EQ(divider, c.divider);
        EXPECT_EQ(bars.SplitDragX, plot::kNoDrag);
        EXPECT_FALSE(bars.SplitDark);
    }

    // Bars that were never pressed ignore moves and releases, and a right press starts no drag, so
    // stray mouse events cannot change the divider.
    plot::GraphBars bars;
    float divider = 0.85f;
    EXPECT_EQ(bars.SplitMouseMove(1, -2500, 6000), plot::BarStep::None) << "no drag under way";
    EXPECT_EQ(bars.SplitMouseUp(-2500, 6000, 10000, divider), plot::BarStep::None);
    EXPECT_EQ(bars.SplitMouseDown(2, 0, 6000, 10000, divider), plot::BarStep::None);
    EXPECT_FLOAT_EQ(divider, 0.85f);
}

// Band bars over the 9,000 by 5,050 picture (plot y 400..4,400) of the time graph fixture.
struct BandBarTest : TimeGraphTest {
    plot::GraphBars bars;
    // Presses bar `index` at y 10 of the bar, moves it so that its top lies at `top`, releases.
    plot::BarStep drop(int index, double top) {
        // The press has to come first, as moves and releases count only during a drag. The band's
        // percent is written to the record at the release.
        bars.AxisMouseDown(context, index, 1, 10, 9000, 5050);
        // A move adds the mouse's y within the bar to the bar's top, so the whole distance to the
        // wanted top is passed as y, without taking off the 10 of the press.
        const double by = top - bars.picAxis[static_cast<std::size_t>(index)].Top;
        // A distance of 10 equals the y of the press itself, so no move is sent for it.
        if (by != 10) {
            EXPECT_EQ(bars.AxisMouseMove(index, 1, by, 9000), plot::BarStep::Moved);
        }
        return bars.AxisMouseUp(context, index, by, 9000, 5050);
    }
    core::ChannelRecord& current() { return folder().Outings[0].Channels[0]; }
};

// The percent is measured up from the plot bottom: 100 - (top - 400) / 40, as 40 twips are one
// percent of the height. A top of 4,900 would give -12.5 and is held at 0. Bar 0 writes only the
// band's top and bar 1 only its bottom.
TEST_F(BandBarTest, DroppedBarSetsTheCurrentChannelsBandPercent) {
    const struct {
        int bar;
        double top;
        std::int16_t top_percent, bottom_percent;
    } cases[] = {
        {0, 400, 100, 0},    // bar 0 at the plot top: band top 100
        {0, 4900, 0, 0},     // below the time axis: 0
        {1, 2400, 100, 50},  // bar 1 halfway: band bottom 50
        {1, 3390, 100, 25},  // 100 - 2,990 / 40 = 25.25 rounds to 25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        // Both percents are set back for each case because the cases share one channel. The bars
        // themselves keep the place of the last drop, and drop() works out its distance from
        // there.
        current().TileTopPercent = 100;
        current().TileBottomPercent = 0;
        EXPECT_EQ(drop(c.bar, c.top), plot::BarStep::Released);
        EXPECT_EQ(bars.picAxis[static_cast<std::size_t>(c.bar)], (plot::BarPlace{775, c.top, 8250, 35}));
        EXPECT_EQ(current().TileTopPercent, c.top_percent);
        EXPECT_EQ(current().TileBottomPercent, c.bottom_percent);
        EXPECT_EQ(bars.AxisDragY, plot::kNoDrag);
    }
}

// The release stores the percent of the bar's place even without a move: 100 - 3,000 / 40 = 25
// replaces the 30 held before. A bar must therefore stand at its band's edge before it is pressed,
// or a mere click changes the band.
TEST_F(BandBarTest, PressAndReleaseInPlaceStoresThePercentOfTheBarsPlace) {
    current().TileBottomPercent = 30;
    bars.picAxis[1].Top = 3400;
    EXPECT_EQ(bars.AxisMouseDown(context, 1, 1, 10, 9000, 5050), plot::BarStep::Moved);
    EXPECT_TRUE(bars.AxisDark[1]);
    EXPECT_EQ(bars.AxisMouseUp(context, 1, 10, 9000, 5050), plot::BarStep::Released);
    EXPECT_EQ(bars.picAxis[1].Top, 3400) << "not moved";
    EXPECT_EQ(current().TileBottomPercent, 25);
    EXPECT_FALSE(bars.AxisDark[1]);
    EXPECT_EQ(bars.AxisMouseUp(context, 1, 10, 9000, 5050), plot::BarStep::None) << "no drag under way";
}

// The drop reaches the graph only through the channel's record, which the next full redraw reads.
// With the bottom at 50 percent, the ramp's first value 0 moves from y 4,400 to 2,400.
TEST_F(BandBarTest, RedrawAfterTheDropDrawsTheCurrentChannelInItsNewBand) {
    // Tiled by the channels' own bands: channel 0 (a ramp from 0) fills the plot height.
    folder().StackedBands = core::kTrue;
    options.AutoTileMode = core::kFalse;
    const auto firstY = [this] {
        graph.DrawLineGraphs();
        return polylines().at(0).points.front().y;
    };
    EXPECT_EQ(firstY(), 4400 / 15) << "value 0 on the time axis line";
    EXPECT_EQ(drop(1, 2400), plot::BarStep::Released);
    EXPECT_EQ(firstY(), 2400 / 15) << "value 0 on the new band bottom, halfway up";
}

// The zone at each side lies between 500 and 750 twips inside the edge, ends excluded. The window
// is put 500 twips clear of the mouse: 6,600 - 500 - 3,000 = 3,100 on the left, 8,300 + 500 =
// 8,800 on the right. It is then kept inside the main window: 11,000 - 3,000 = 8,000. The mouse
// position is already in main window coordinates, so the 200 in the place is not added here.
TEST(TrackWindowTest, JumpsToTheMousesOtherSideNearItsSideEdges) {
    // A track window from 6,000 to 9,000 in a main window 12,000 wide.
    const TrackWindowPlace place{6000, 3000, 200, 12000};
    const struct {
        double g;
        TrackWindowPlace place;
        std::optional<std::int32_t> left;
    } cases[] = {
        {6600, place, 3100},                   // inside the left edge: to the mouse's left
        {6600.5, place, 3100},                 // 3,100.5 rounds to even
        {6500, place, std::nullopt},           // the zone's ends are outside it
        {6750, place, std::nullopt},           //
        {7500, place, std::nullopt},           // the middle
        {1600, {1000, 3000, 0, 12000}, 0},     // not left of the main window
        {8300, place, 8800},                   // inside the right edge: to the mouse's right
        {8300, {6000, 3000, 0, 11000}, 8000},  // but inside the main window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.g);
        EXPECT_EQ(trackLeftAwayFromMouse(c.g, c.place), c.left);
    }
}

// The graph adds its own left of 200 to the mouse's x before it asks for a new place. The move
// call only records, so the track window stays put and the second mouse move asks for 3,100 again.
// With no track window open the call gives no place and nothing is moved.
TEST_F(TimeGraphTest, MouseOverTheGraphMovesTheFloatingTrackWindowAway) {
    std::vector<std::int32_t> moves;
    bool trackOpen = true;
    TimeGraphCalls withTrack = calls;
    withTrack.trackWindow = [&]() -> std::optional<TrackWindowPlace> {
        if (!trackOpen) return std::nullopt;
        return TrackWindowPlace{6000, 3000, 200, 12000};
    };
    withTrack.moveTrackWindow = [&](std::int32_t left) { moves.push_back(left); };
    TimeGraph tracked{context, picture, withTrack};
    tracked.MouseMove(0, 0, 6400, 2000);  // 6,600 in the main window
    EXPECT_TRUE(moves.empty()) << "the option is off";
    options.AutoMoveTrack = core::kTrue;
    tracked.MouseMove(0, 0, 6400, 2000);
    tracked.MouseMove(1, 0, 6400, 2000);  // a left drag too
    EXPECT_EQ(moves, (std::vector<std::int32_t>{3100, 3100}));
    trackOpen = false;
    tracked.MouseMove(0, 0, 6400, 2000);
    EXPECT_EQ(moves.size(), 2u);
}

}  // namespace
}  // namespace analysis::timegraph
