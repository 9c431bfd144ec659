// The distance graph printout on a recorded page: its traces against the distance their lap
// travelled, the distance axis, the turn markers and lap lines, in the frame of the print margins.

#include "analysis/print/graphs/distance_printout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/print/graphs/tests/print_fixture.h"
#include "analysis/print/graphs/tests/printed_page.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::graphs {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

using Page = test::DefaultPage;

// One outing of two laps of 60 s at 100 samples a second: channel 0 rises 0.01 a sample on a
// fixed scale of 0 to 100 (75 twips a unit), channel 1 is the distance channel (0.5 m a sample,
// 3,000 m a lap), channel 2 holds 50. Lap 0 shows channel 0; the zoom is the whole lap.
struct DistancePrintoutTest : test::PrintFixture, ::testing::Test {
    // The outing gets three lap records for two laps. Laps[2] is the closing record, so it has a
    // start time and a BeaconDistance but is given no samples. A ramp of 6001 values at 0.5 m a
    // step ends on 6000 * 0.5 = 3000 m, where lap 1's distance ramp begins.
    DistancePrintoutTest() {
        core::OutingRecord& o = outing(0, {0, 60000, 120000}, 3, 0.1f);
        o.setSpecialChannel(core::ChannelType::Distance, 1);
        // Selects metres: the axis then ends with "mtrs", while 0 gives "feet".
        o.UnitsFlag = 1;
        for (std::int16_t lap = 0; lap < 2; ++lap) {
            samples(0, lap, 0, ramp(6001, 0, 0.01f));
            samples(0, lap, 1, ramp(6001, 3000.0f * lap, 0.5f));
            samples(0, lap, 2, std::vector<float>(6001, 50));
            // Hiding the distance channel and the constant one leaves channel 0 as the one trace
            // of each lap, which the counts of points and tile axes below rely on.
            for (std::int16_t c = 1; c < 3; ++c) o.Laps[lap].Channels[c].Shown = core::kFalse;
        }
        o.Laps[1].BeaconDistance = 3000;
        o.Laps[2].BeaconDistance = 6000;
        o.Laps[1].Shown = core::kFalse;
        folder().DistanceZoomRange = {0, 3000};
        // Depends on which laps are shown, so it follows the Shown flags. A test that shows
        // another lap and prints the whole graph has to choose again.
        core::ChooseReferenceLap(folder());
        // The count itself is dropped. Tests that show a further lap or outing call this again
        // before PrintDistanceGraph.
        plot::GetTileCount(context);
        // Differs from palette colour 0x100, so a trace's first point, drawn in the page's own
        // pen, can be told from the lines drawn in the channel's colour.
        page.setForeColor(0x123456);
    }
    // A track whose lap starts on a straight, with turns 200 .. 300 and 600 .. 700.
    void loadTrack() {
        // Six bounds enclose five segments, straight and turn by turns: segments 1 and 3 are the
        // turns, the other three are straights. The count must stay one below the number of
        // bounds.
        session.Track.Loaded = core::kTrue;
        session.Track.TrackSegmentBounds = {0, 200, 300, 600, 700, 1000};
        session.Track.TrackSegmentCount = 5;
    }
    // Maps a distance linearly onto the frame, using the zoom in force at the moment of the call:
    // with 0 to 3000, 1500 m lies 6575 twips right of Left, half of the 13150 between the margins.
    // Set the zoom before calling it, and don't call it with an empty zoom, whose width is the
    // divisor.
    double xOf(double distance) const {
        const core::DistanceZoom zoom = session.Folders[0].DistanceZoomRange;
        return Page::Left + (distance - zoom.Start) * (Page::Right - Page::Left) / (zoom.End - zoom.Start);
    }
    std::vector<DrawnItem> lines() const { return page.itemsOf(DrawnItem::Kind::Line); }
};

TEST_F(DistancePrintoutTest, ATraceRunsFromAPointAlongTheDistanceItsLapTravelled) {
    ASSERT_TRUE(PrintDistancePlot(context, page, 0, 0, 0, 1));
    // 6,000 samples in the zoom: every third, up to the last distance sample but one.
    const auto& items = page.items();
    // 6000 / 2000 gives a step of 3, so item n stands for sample 3n: one point and 1999 lines, the
    // last ending on sample 3 * 1999 = 5997. An assertion, because the checks below index into the
    // items.
    ASSERT_EQ(items.size(), 2000u);
    EXPECT_EQ(items[0].kind, DrawnItem::Kind::Point);
    EXPECT_EQ(items[0].pen.colour, 0x123456) << "the first point takes the page's pen colour";
    EXPECT_EQ(items[0].x1, Page::Left);
    EXPECT_EQ(items[0].y1, Page::Bottom);
    for (std::size_t n = 1; n < items.size(); ++n) {
        SCOPED_TRACE(n);
        const double i = 3.0 * static_cast<double>(n);
        ASSERT_EQ(items[n].kind, DrawnItem::Kind::Line);
        EXPECT_EQ(items[n].pen.colour, 0x100) << "palette colour 0, the lap channel's";
        // Each line must start where the previous item ended, so the trace has no gaps. A point
        // has just its x1, hence the choice.
        EXPECT_EQ(items[n].x1,
                  items[n - 1].kind == DrawnItem::Kind::Point ? items[n - 1].x1 : items[n - 1].x2);
        EXPECT_NEAR(items[n].x2, xOf(0.5 * i), 0.01);
        // Heights are rounded to whole twips, while x is not. Bottom is 8000, as the value 50
        // prints at 4250, so sample 3 with 0.03 lies at 8000 - 2.25 = 7997.75 and prints at 7998.
        const float value = folder().Outings[0].Laps[0].Channels[0].Samples[static_cast<std::size_t>(i)];
        EXPECT_EQ(items[n].y2, std::nearbyint(Page::Bottom - static_cast<double>(value) * 75))
            << "whole twips";
    }
    // The trace stops at 2998.5 m, 1.5 m short of the zoom's end, which is about 6.6 twips left of
    // the right margin.
    EXPECT_EQ(items.back().x2, static_cast<float>(xOf(0.5 * 5997)));
}

TEST_F(DistancePrintoutTest, PointsOutsideTheFrameAreHeldAtItsEdgesButNotAtTheLeft) {
    // The table is built while the fixture's zoom of 0 to 3000 is still set. The xOf in its first
    // row therefore fits that row, and the other rows name the margins directly.
    const struct {
        const char* what;
        std::vector<float> values;
        float zoomStart;
        float zoomEnd;
        double firstX;
        double lastX;
        // Lowest on the paper, which is the largest y, since y grows downwards.
        double lowestY;
        double highestY;
    } cases[] = {
        {"values above the scale on the top margin, below it on the plot's bottom",
         [] {
             std::vector<float> v(6001);
             // The step of 3 picks samples 0, 3, 6 and so on, alternately even and odd, so both
             // extremes reach the page; an even step would meet just the 150s. Unclamped, they
             // would lie at 8000 - 11250 = -3250 and 8000 + 750 = 8750.
             for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 == 0 ? 150.0f : -10.0f;
             return v;
         }(),
         0, 3000, Page::Left, xOf(0.5 * 5997), Page::Bottom, Page::Top},
        {"a zoom ending inside the lap: the trace ends at the frame's right edge",
         std::vector<float>(6001, 50), 0, 1000, Page::Left, Page::Right, 4250, 4250},
        {"a zoom starting inside the lap: the first point at the left margin", std::vector<float>(6001, 50),
         130, 930, Page::Left, Page::Right, 4250, 4250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.Cls();
        samples(0, 0, 0, c.values);
        folder().DistanceZoomRange = {c.zoomStart, c.zoomEnd};
        ASSERT_TRUE(PrintDistancePlot(context, page, 0, 0, 0, 1));
        const auto& items = page.items();
        ASSERT_GT(items.size(), 2u);
        EXPECT_EQ(items.front().x1, c.firstX);
        // Checked without tolerance, since the next check alone would let the trace overshoot the
        // margin by 0.01.
        EXPECT_LE(items.back().x2, Page::Right);
        EXPECT_NEAR(items.back().x2, c.lastX, 0.01);
        double lowest = 0;
        double highest = 1e9;
        for (const DrawnItem& item : items) {
            // A line adds its end point to the trace, its start being the previous item's end, so
            // each plotted point is looked at once.
            const double y = item.kind == DrawnItem::Kind::Point ? item.y1 : item.y2;
            lowest = std::max(lowest, y);
            highest = std::min(highest, y);
        }
        EXPECT_EQ(lowest, c.lowestY);
        EXPECT_EQ(highest, c.highestY);
    }
}

// The printed trace takes every n-th sample of the zoom: n = count / 2,000 rounded half to even.
TEST_F(DistancePrintoutTest, ATraceIsThinnedByItsSampleCountInTheZoom) {
    // At two samples a metre the rows hold 1999, 2999, 3000 and 5000 samples. Divided by 2000 that
    // is 0.9995, 1.4995, 1.5 and 2.5, giving 1, 1, 2 and 2. The last row tells half to even from
    // half up, which would give 3.
    const struct {
        float zoomEnd;  // metres: two samples a metre
        double step;
    } cases[] = {{999.5f, 1}, {1499.5f, 1}, {1500, 2}, {2500, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoomEnd);
        page.Cls();
        folder().DistanceZoomRange = {0, c.zoomEnd};
        ASSERT_TRUE(PrintDistancePlot(context, page, 0, 0, 0, 1));
        // The local variable hides the fixture's method of the same name, so the call needs
        // this->.
        const auto lines = this->lines();
        ASSERT_GT(lines.size(), 10u);
        const double perSample = 0.5 * (Page::Right - Page::Left) / c.zoomEnd;
        EXPECT_NEAR(lines[0].x2 - lines[0].x1, c.step * perSample, 0.01);
    }
}

TEST_F(DistancePrintoutTest, ATraceWithoutDistanceOrSamplesPrintsNothing) {
    EXPECT_FALSE(PrintDistancePlot(context, page, 0, 0, 0, kNoDistanceChannel));
    EXPECT_FALSE(PrintDistancePlot(context, page, 3, 0, 0, 1)) << "an empty outing slot";
    EXPECT_FALSE(PrintDistancePlot(context, page, 16, 0, 0, 1)) << "no such outing slot";
    // Comes last because it empties the trace's samples for the rest of the test. The calls before
    // it fail for their own reasons, with the samples still in place.
    folder().Outings[0].Laps[0].Channels[0].Samples = core::SampleArray();
    EXPECT_FALSE(PrintDistancePlot(context, page, 0, 0, 0, 1)) << "samples never made ready";
    // Checked once after the four refusals: none of them may leave even a starting point behind.
    EXPECT_TRUE(page.items().empty());
}

TEST_F(DistancePrintoutTest, TheAxisTicksTheZoomAndLabelsTheMajorTicksWhereTheyFit) {
    const struct {
        const char* what;
        float start;
        float end;
        // In the second row 900 is inside the zoom but has no label: it would start 30 * 13150 /
        // 800 = 493 twips from the right edge, too close for the text to fit.
        std::vector<std::string> labels;
        double firstTickX;
    } cases[] = {
        {"1,000 m: a label every 100 m, none at the frame's right edge",
         0,
         1000,
         {"0.000", "100.0", "200.0", "300.0", "400.0", "500.0", "600.0", "700.0", "800.0", "900.0"},
         Page::Left},
        {"from 130 m, ticks every 20 m: the first at 140",
         130,
         930,
         {"200.0", "300.0", "400.0", "500.0", "600.0", "700.0", "800.0"},
         Page::Left + 10 * 13150.0 / 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.Cls();
        folder().DistanceZoomRange = {c.start, c.end};
        PrintDistanceAxis(context, page);
        std::vector<std::string> texts = page.texts();
        ASSERT_EQ(texts.back(), "mtrs");
        EXPECT_EQ(page.findText("mtrs")->x1, Page::Right - 250);
        // The unit is the last text printed; taking it off leaves the tick labels in order.
        texts.pop_back();
        EXPECT_EQ(texts, c.labels);
        const DrawnItem* hundred = page.findText("200.0");
        ASSERT_NE(hundred, nullptr);
        EXPECT_NEAR(hundred->x1, xOf(200), 0.01) << "a label's left edge at its tick";
        EXPECT_EQ(hundred->y1, Page::Bottom + 175);
        const auto lines = this->lines();
        // Ticks are drawn from left to right before the axis line, so the first line is the first
        // tick. From 130 m the first multiple of 20 is 140, which is 10 m or about 164 twips into
        // the frame.
        EXPECT_NEAR(lines.front().x1, c.firstTickX, 0.01);
        EXPECT_EQ(lines.back().x1, Page::Left) << "the axis line last";
        EXPECT_EQ(lines.back().x2, Page::Right);
        for (const DrawnItem& line : lines) EXPECT_EQ(line.pen.colour, platform::ui::kBlack);
    }
}

TEST_F(DistancePrintoutTest, AnAxisWithoutRangeSaysNoDistanceAndFeetFollowTheReferenceOuting) {
    folder().DistanceZoomRange = {500, 500};
    PrintDistanceAxis(context, page);
    EXPECT_EQ(page.texts(), std::vector<std::string>{"No distance"});
    EXPECT_EQ(page.findText("No distance")->x1, Page::Right - 750);
    EXPECT_EQ(page.findText("No distance")->y1, Page::Bottom + 175);
    ASSERT_EQ(lines().size(), 1u);
    // The page is not cleared after the axis, so a count still at one shows that the markers added
    // nothing.
    PrintDistanceMarkers(context, page);
    EXPECT_EQ(lines().size(), 1u) << "no turn markers and no lap lines without a scale";

    page.Cls();
    folder().DistanceZoomRange = {0, 3000};
    folder().Outings[0].UnitsFlag = 0;
    PrintDistanceAxis(context, page);
    EXPECT_EQ(page.texts().back(), "feet");
}

// Turns as black bands along the top of the frame, numbered under the band, with dotted lines
// down to the axis; a black line at the start of each further lap shown.
TEST_F(DistancePrintoutTest, TurnMarkersBandTheTopAndLapLinesMarkEachFurtherLap) {
    loadTrack();
    folder().DistanceZoomRange = {0, 1000};
    PrintDistanceMarkers(context, page);
    const auto boxes = page.itemsOf(DrawnItem::Kind::FilledBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].x1, xOf(200), 0.01);
    EXPECT_EQ(boxes[0].x2, std::nearbyint(xOf(300)));
    EXPECT_EQ(boxes[0].y1, Page::Top);
    EXPECT_EQ(boxes[0].y2, Page::Top + 65);
    EXPECT_EQ(boxes[0].fillColor, platform::ui::kBlack);
    const DrawnItem* one = page.findText("1");
    ASSERT_NE(one, nullptr);
    // The number is centred under its band: the middle of the band less half the width of the
    // text.
    EXPECT_NEAR(one->x1, (boxes[0].x1 + boxes[0].x2) / 2 - page.TextWidth("1") / 2, 0.01);
    EXPECT_EQ(one->y1, Page::Top + 75);
    EXPECT_NE(page.findText("2"), nullptr);
    const auto lines = this->lines();
    // Per turn its two dotted edges of width 1, then the two lines framing the band.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].pen.style, platform::ui::DrawStyle::Dot);
    EXPECT_EQ(lines[0].pen.widthPixels, 1);
    EXPECT_EQ(lines[0].y1, Page::Bottom);
    EXPECT_EQ(lines[0].y2, Page::Top);
    EXPECT_EQ(lines[4].y1, Page::Top);
    EXPECT_EQ(lines[5].y1, Page::Top + 65);
    EXPECT_EQ(lines[5].pen.style, platform::ui::DrawStyle::Solid);
    EXPECT_EQ(lines[5].pen.widthPixels, 2);
}

TEST_F(DistancePrintoutTest, TurnsRepeatForEveryLapShownAndLapLinesNeedMoreThanOneLap) {
    core::OutingRecord& o = folder().Outings[0];
    o.Laps[1].Shown = core::kTrue;
    // Wide enough to hold a third set of turns after the closing record's 6000 m, so the entire
    // outing can show six bands.
    folder().DistanceZoomRange = {0, 9000};
    const struct {
        const char* what;
        bool track;
        std::int16_t lapsDisplayed;
        // Two turns for each lap covered: 4 for two laps and 6 for the entire outing, whose
        // closing record counts as well. Lap 1 stays shown in the one-lap row, so the 2 there
        // comes from LapsDisplayed.
        std::size_t bands;
        std::vector<double> lapLines;
    } cases[] = {
        {"two laps: the turns twice, a line at the start of the second and after it",
         true,
         2,
         4,
         {xOf(3000), xOf(6000)}},
        {"the entire outing: the turns of every lap up to the closing record",
         true,
         core::kEntireOuting,
         6,
         {xOf(3000), xOf(6000)}},
        {"no track: no turns, the lap lines stay", false, 2, 0, {xOf(3000), xOf(6000)}},
        {"one lap: no lap line", true, 1, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.Cls();
        // Drops the track loaded for the row before, so the row without a track really has none.
        session.Track = core::TrackState{};
        if (c.track) loadTrack();
        folder().LapsDisplayed = c.lapsDisplayed;
        PrintDistanceMarkers(context, page);
        EXPECT_EQ(page.itemsOf(DrawnItem::Kind::FilledBox).size(), c.bands);
        std::vector<double> lapLines;
        // Lap lines are the solid ones starting at the bottom. The turns' edges start there too
        // but are dotted, and the lines framing the band are solid but start at the top.
        for (const DrawnItem& line : lines())
            if (line.pen.style == platform::ui::DrawStyle::Solid && line.y1 == Page::Bottom)
                lapLines.push_back(line.x1);
        ASSERT_EQ(lapLines.size(), c.lapLines.size());
        for (std::size_t k = 0; k < lapLines.size(); ++k) EXPECT_NEAR(lapLines[k], c.lapLines[k], 0.5);
    }
    session.Track = core::TrackState{};
    loadTrack();
    // The track is loaded and two laps are displayed, so the option alone suppresses the bands and
    // their numbers.
    options.TurnMarkerOn = core::kFalse;
    folder().LapsDisplayed = 2;
    page.Cls();
    PrintDistanceMarkers(context, page);
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::FilledBox).empty()) << "turn markers off";
    EXPECT_TRUE(page.texts().empty());
}

// The page: the traces, then the distance axis, the value axis, the turn markers and lap lines,
// the page header and the track inset over them.
TEST_F(DistancePrintoutTest, ThePageCarriesTheTracesUnderTheAxesMarkersAndHeader) {
    loadTrack();
    folder().Outings[0].Laps[1].Shown = core::kTrue;
    folder().LapsDisplayed = 2;
    folder().DistanceZoomRange = {0, 6000};
    core::ChooseReferenceLap(folder());
    plot::GetTileCount(context);
    PrintDistanceGraph(context, page);
    const auto& items = page.items();
    // Gives the index of the first matching item, or items.size() if nothing matches.
    const auto at = [&items](const std::function<bool(const DrawnItem&)>& match) {
        return static_cast<std::size_t>(std::find_if(items.begin(), items.end(), match) - items.begin());
    };
    const std::size_t trace = at([](const DrawnItem& i) { return i.kind == DrawnItem::Kind::Point; });
    const std::size_t axis = at([](const DrawnItem& i) { return i.text == "mtrs"; });
    const std::size_t valueAxis = at([](const DrawnItem& i) { return i.text == "u0"; });
    const std::size_t turn = at([](const DrawnItem& i) { return i.kind == DrawnItem::Kind::FilledBox; });
    const std::size_t header = at([](const DrawnItem& i) { return i.text == "File :"; });
    // With the header known to be found, the rising chain below also proves that the other four
    // were found, since a missing one would have the index items.size().
    ASSERT_LT(header, items.size());
    EXPECT_LT(trace, axis);
    EXPECT_LT(axis, valueAxis);
    EXPECT_LT(valueAxis, turn);
    EXPECT_LT(turn, header);
    // A trace begins with its single point, so counting points counts traces.
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Point).size(), 2u) << "a trace for each lap shown";
}

TEST_F(DistancePrintoutTest, OutingsWithoutADistanceChannelPrintNoTrace) {
    // Beside the reference outing, an outing without a distance channel: its trace is left
    // out, its tile axis is printed.
    core::OutingRecord& other = outing(1, {0, 60000}, 3, 0.1f);
    samples(1, 0, 0, ramp(6001, 0, 0.01f));
    for (std::int16_t c = 1; c < 3; ++c) other.Laps[0].Channels[c].Shown = core::kFalse;
    // Stacked bands give each shown trace a tile axis of its own, which makes the outing without a
    // distance visible on the page although its trace is left out.
    folder().StackedBands = core::kTrue;
    plot::GetTileCount(context);
    PrintDistanceGraph(context, page);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Point).size(), 1u) << "the reference outing's trace only";
    // The length of 32 picks out names printed with their padding, so a shorter text starting with
    // "Channel 0" is not counted.
    std::size_t tileNames = 0;
    // A tile axis names its channel with the whole stored name, blanks and all.
    for (const std::string& text : page.texts())
        if (text.size() == 32 && text.starts_with("Channel 0")) ++tileNames;
    EXPECT_EQ(tileNames, 2u) << "a tile axis for each shown trace";

    // The reference outing without one: nothing is printed.
    page.Cls();
    // -1 stands for no such channel. Without the reference outing's distance the whole printout is
    // dropped, axes and header included, unlike the case above, where the other outing loses just
    // its trace.
    folder().Outings[0].setSpecialChannel(core::ChannelType::Distance, -1);
    PrintDistanceGraph(context, page);
    EXPECT_TRUE(page.items().empty());
}

}  // namespace
}  // namespace analysis::print::graphs
