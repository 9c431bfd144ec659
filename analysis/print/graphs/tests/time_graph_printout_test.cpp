#include "analysis/print/graphs/time_graph_printout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/plot/axis_channel.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/tests/print_fixture.h"

namespace analysis::print::graphs {
namespace {

using test::DrawnItem;
using test::PrintFixture;
using test::RecordingSurface;

// The points of a printed trace: its first point and the ends of its lines in its colour.
std::vector<std::pair<double, double>> traceOf(const RecordingSurface& page,
                                               platform::ui::ColorValue colour) {
    std::vector<std::pair<double, double>> points;
    for (const DrawnItem& item : page.items()) {
        if (item.kind == DrawnItem::Kind::Point && points.empty()) points.emplace_back(item.x1, item.y1);
        if (item.kind == DrawnItem::Kind::Line && item.pen.colour == colour && !points.empty())
            points.emplace_back(item.x2, item.y2);
    }
    return points;
}

// One outing of laps `lapMs` long, channel 0 shown in lap 0 only, at one sample a ms, zoomed
// over the whole lap; the page of the fixture (plotting area x 750 to 13,900, y 500 to 8,000).
struct TimeGraphPrintoutTest : PrintFixture, ::testing::Test {
    void lapsOf(std::int32_t lapMs, int laps = 2) {
        std::vector<std::int32_t> beacons;
        for (int k = 0; k <= laps; ++k) beacons.push_back(k * lapMs);
        outing(0, beacons, 2);
        showOnly(0, {0});
        for (std::size_t k = 1; k < folder().Outings[0].Laps.size(); ++k)
            folder().Outings[0].Laps[k].Shown = core::kFalse;
        folder().TimeZoomRange = {0, lapMs};
        samples(0, 0, 0, ramp(lapMs + 1, 0, 100.0f / static_cast<float>(lapMs)));
    }
    std::vector<DrawnItem> ticks() const {
        std::vector<DrawnItem> found;
        for (const DrawnItem& line : page.itemsOf(DrawnItem::Kind::Line))
            if (line.x1 == line.x2 && line.y2 == 8000 && (line.y1 == 8075 || line.y1 == 8150))
                found.push_back(line);
        return found;
    }
    std::vector<DrawnItem> verticalsAcross(int width) const {
        std::vector<DrawnItem> found;
        for (const DrawnItem& line : page.itemsOf(DrawnItem::Kind::Line))
            if (line.x1 == line.x2 && line.y1 == 8000 && line.y2 == 500 && line.pen.widthPixels == width)
                found.push_back(line);
        return found;
    }
};

// Below 2,000 samples every sample is printed; above, every n-th (n = count / 2,000 rounded
// half to even); the trace runs from the plotting area's left edge to its right edge.
TEST_F(TimeGraphPrintoutTest, ATraceIsThinnedBySampleCount) {
    const struct {
        std::int32_t samples;
        std::size_t points;
    } cases[] = {{1999, 2000}, {2999, 3000}, {5000, 2501}, {7000, 1751}};
    for (const auto& c : cases) {
        page.Cls();
        lapsOf(c.samples);
        ASSERT_TRUE(PrintTimePlot(context, page, 0, 0, 0));
        const auto points = traceOf(page, palette[0]);
        EXPECT_EQ(points.size(), c.points) << c.samples;
        EXPECT_EQ(points.front().first, 750);
        EXPECT_EQ(points.front().second, 8000);
        EXPECT_DOUBLE_EQ(points.back().first, 13900) << c.samples;
        EXPECT_EQ(points.back().second, 500) << c.samples;
    }
}

// Values off the scale run along the frame's top and bottom; samples past the zoom's end (up
// to a second) along its right edge.
TEST_F(TimeGraphPrintoutTest, ATraceIsClippedToThePlottingArea) {
    lapsOf(10000);
    folder().TimeZoomRange = {0, 1000};
    std::vector<float> values(10001, 50.0f);
    values[0] = 150;
    values[1] = -50;
    samples(0, 0, 0, values);
    ASSERT_TRUE(PrintTimePlot(context, page, 0, 0, 0));
    const auto points = traceOf(page, palette[0]);
    ASSERT_EQ(points.size(), 2001u);
    EXPECT_EQ(points[0].second, 500);
    EXPECT_EQ(points[1].second, 8000);
    EXPECT_EQ(points[2].second, 4250);
    EXPECT_DOUBLE_EQ(points[999].first, 750 + 999 * 13.15);
    EXPECT_DOUBLE_EQ(points[1000].first, 13900);
    EXPECT_DOUBLE_EQ(points[2000].first, 13900);
}

TEST_F(TimeGraphPrintoutTest, ATraceWhoseSamplesWereNeverMadeReadyIsLeftOut) {
    lapsOf(1000);
    folder().Outings[0].Laps[0].Channels[0].Samples = core::SampleArray();
    EXPECT_FALSE(PrintTimePlot(context, page, 0, 0, 0));
    EXPECT_TRUE(page.items().empty());
}

// The worked examples: the step, the major ticks and the labels' format follow the zoom span.
TEST_F(TimeGraphPrintoutTest, TheTimeAxisStepsAndLabelsFollowTheZoom) {
    const struct {
        std::int32_t zoomEnd;
        std::size_t ticks;
        std::size_t major;
        std::vector<std::string> firstLabels;
    } cases[] = {
        {500, 51, 11, {"0.000", "0.050", "0.100"}},
        {10000, 51, 11, {"0.00", "1.00", "2.00"}},
        {60000, 61, 13, {"0.0", "5.0", "10.0"}},
    };
    for (const auto& c : cases) {
        page.Cls();
        lapsOf(c.zoomEnd);
        PrintTimeAxis(context, page);
        const auto all = ticks();
        EXPECT_EQ(all.size(), c.ticks) << c.zoomEnd;
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const DrawnItem& t) { return t.y1 == 8150; }),
                  static_cast<std::ptrdiff_t>(c.major))
            << c.zoomEnd;
        const auto texts = page.texts();
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), c.firstLabels) << c.zoomEnd;
        // The last major tick stands at the right edge: its label would not fit.
        EXPECT_EQ(texts.size(), c.major) << c.zoomEnd;  // major - 1 labels and "secs"
        EXPECT_EQ(texts.back(), "secs");
        const DrawnItem* secs = page.findText("secs");
        EXPECT_EQ(secs->x1, 13900 - 250);
        EXPECT_EQ(secs->y1, 8175);
        // Grid lines up the plot at the major ticks right of the left edge.
        EXPECT_EQ(verticalsAcross(1).size(), c.major - 1) << c.zoomEnd;
    }
}

TEST_F(TimeGraphPrintoutTest, LabelsStandBelowTheirTicks) {
    lapsOf(10000);
    PrintTimeAxis(context, page);
    const DrawnItem* one = page.findText("1.00");
    ASSERT_NE(one, nullptr);
    EXPECT_DOUBLE_EQ(one->x1, 750 + 13150.0 / 10);
    EXPECT_EQ(one->y1, 8175);
}

TEST_F(TimeGraphPrintoutTest, VerticalGridOffLeavesTheGridOut) {
    lapsOf(10000);
    options.VerticalGrid = core::kFalse;
    PrintTimeAxis(context, page);
    EXPECT_TRUE(verticalsAcross(1).empty());
    EXPECT_EQ(ticks().size(), 51u);
    EXPECT_EQ(page.texts().size(), 11u);
}

// Three laps shown from lap 2: black lines where laps 3 and 4 begin, relative to lap 2.
TEST_F(TimeGraphPrintoutTest, LapLinesMarkTheStartsOfTheFurtherLaps) {
    lapsOf(10000, 6);
    folder().LapsDisplayed = 3;
    folder().ReferenceLap = 2;
    folder().TimeZoomRange = {0, 30000};
    options.VerticalGrid = core::kFalse;
    page.setDrawWidth(kPrintLineWidth);
    PrintTimeAxis(context, page);
    const auto laps = verticalsAcross(2);
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_DOUBLE_EQ(laps[0].x1, 750 + 13150.0 / 3);
    EXPECT_DOUBLE_EQ(laps[1].x1, 750 + 2 * 13150.0 / 3);
    EXPECT_EQ(laps[0].pen.colour, platform::ui::kBlack);
}

// The page in its order: traces, time axis, value axis, channel axes, page header, inset.
TEST_F(TimeGraphPrintoutTest, ThePageHoldsItsPartsInOrder) {
    lapsOf(10000);
    showOnly(0, {0, 1});
    samples(0, 0, 1, ramp(10001));
    folder().CurrentChannel = 0;
    session.Track.Loaded = core::kTrue;
    session.Track.TrackMaxX = 10;
    session.Track.TrackMaxY = 10;
    session.Track.TrackPoints.assign(2, core::TrackPoint{});
    session.Track.TrackPoints[1].PointX = 10;
    session.Track.TrackPoints[1].PointY = 10;
    session.Track.TrackPointCount = 2;
    PrintTimeGraph(context, page);
    const auto& items = page.items();
    const auto indexOf = [&](auto match) {
        return std::find_if(items.begin(), items.end(), match) - items.begin();
    };
    const auto text = [](std::string_view t) { return [t](const DrawnItem& i) { return i.text == t; }; };
    const auto firstTrace = indexOf([](const DrawnItem& i) { return i.kind == DrawnItem::Kind::Point; });
    const auto secs = indexOf(text("secs"));
    const auto valueUnits = indexOf(text("u0"));  // the header's come later
    const auto channelUnits = indexOf(text("u1"));
    const auto header = indexOf(text("File :"));
    const auto inset = indexOf([](const DrawnItem& i) { return i.kind == DrawnItem::Kind::Polyline; });
    EXPECT_LT(firstTrace, secs);
    EXPECT_LT(secs, valueUnits);
    EXPECT_LT(valueUnits, channelUnits);
    EXPECT_LT(channelUnits, header);
    EXPECT_LT(header, inset);
    EXPECT_LT(inset, static_cast<std::ptrdiff_t>(items.size()));
    EXPECT_EQ(traceOf(page, palette[1]).size() > 1, true);
}

// In automatic tiles each trace has its tile axis, and neither the value axis nor the channel
// axes are printed.
TEST_F(TimeGraphPrintoutTest, TiledPagesPrintTileAxesInsteadOfTheValueAndChannelAxes) {
    lapsOf(10000);
    showOnly(0, {0, 1});
    samples(0, 0, 1, ramp(10001));
    folder().StackedBands = core::kTrue;
    plot::GetTileCount(context);
    PrintTimeGraph(context, page);
    EXPECT_NE(page.findText("Channel 0" + std::string(23, ' ')), nullptr);
    EXPECT_NE(page.findText("Channel 1" + std::string(23, ' ')), nullptr);
    // The units stand only in the page header's trace lines.
    const auto texts = page.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "u0"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "u1"), 1);
    EXPECT_NE(page.findText("File :"), nullptr);
}

// A value axis that fails (an axis channel the outing lacks) ends the page there.
TEST_F(TimeGraphPrintoutTest, AFailingValueAxisEndsThePage) {
    lapsOf(10000);
    folder().CurrentChannel = 9;
    PrintTimeGraph(context, page);
    EXPECT_NE(page.findText("secs"), nullptr);
    EXPECT_EQ(page.findText("File :"), nullptr);
    EXPECT_GT(traceOf(page, palette[0]).size(), 1u);
}

}  // namespace
}  // namespace analysis::print::graphs
