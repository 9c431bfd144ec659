// The frequency printout on a recording page: where each spectrum element is drawn, the
// frequency axis's ticks and hertz labels, the PSD axis, and the page's order and failures.

#include "analysis/print/charts/frequency_printout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/print/charts/tests/chart_page.h"
#include "analysis/spectrum/spectrum.h"
#include "platform/core/number_rules.h"
#include "platform/ui/recording_surface.h"
#include "shared/format_helpers.h"

namespace analysis::print::charts {
namespace {

using platform::ui::DrawnItem;

// Puts one outing with known laps, channels and scales on a page of known size, so that each
// expected position can be worked out by hand. Tests change the folder or the options, call one
// print function and read the drawn items back. Y grows down the page: a higher value has a
// smaller y, and a y greater than kBase lies under the plot.
class FrequencyPrintoutTest : public test::ChartPageTest {
protected:
    FrequencyPrintoutTest() : ChartPageTest(kWidth, kHeight) {}

    // With the default margins the plotting area runs from x 750 to 9,806 and from y 500 to
    // 13,838: 9,056 wide and 13,338 high, a PSD tick 267 twips.
    static constexpr double kWidth = 11906;
    // 16,838 less kBase leaves 3,000 twips under the plot, and 13,338 / 50 = 266.76 rounds to the
    // 267 of a PSD tick.
    static constexpr double kHeight = 16838;
    static constexpr double kLeft = 750;
    static constexpr double kRight = 9806;
    static constexpr double kTop = 500;
    static constexpr double kBase = 13838;

    void SetUp() override {
        // Two laps of two channels logged 100 times a second (50 Hz at most), the range over
        // 0 to 100 half-hertz units; channel 0's spectrum on the fixed scale 0 to 10.
        outing(0, {0, 20000, 40000}, 2, 0.1f);
        for (auto& channel : folder().Outings[0].Channels) {
            channel.FftScaleMinimum = 0;
            channel.FftScaleMaximum = 10;
        }
        folder().FreqRangeStart = 0;
        folder().FreqRangeEnd = 100;
    }
    // Returns a reference into the folder, so a test changes the very record that is printed. Both
    // indexes must exist in outing 0.
    core::LapChannelRecord& trace(std::int16_t lap, std::int16_t channel) {
        return folder().Outings[0].Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(
            channel)];
    }
    /// Only one trace shown, with a spectrum of a 16-point transform: 8 elements and the zero.
    void onlyTrace(std::vector<float> elements) {
        // Every record is hidden first, lap 1's too, so that PrintFrequencyGraph has no other
        // trace to draw.
        for (auto& lap : folder().Outings[0].Laps)
            for (auto& record : lap.Channels) record.Shown = core::kFalse;
        trace(0, 0).Shown = core::kTrue;
        // The closing zero makes 9 entries for 8 elements. It is not drawn: the first test gets
        // one point and seven lines, which is 8 places.
        elements.push_back(0);
        trace(0, 0).Spectrum = std::move(elements);
    }
    /// Lines standing down from the plot's bottom edge: the frequency axis's ticks.
    std::vector<DrawnItem> frequencyTicks() const {
        // A tick is told by its direction: it starts below the base and ends on it. The axis line
        // starts on the base and a grid line ends on kTop, so neither is taken.
        std::vector<DrawnItem> out;
        for (const auto& line : page.itemsOf(DrawnItem::Kind::Line))
            if (line.y2 == kBase && line.y1 > kBase && line.x1 == line.x2) out.push_back(line);
        return out;
    }
};

TEST_F(FrequencyPrintoutTest, EachElementStandsAtItsBinsFrequencyOnTheChannelsScale) {
    // Element k of a 16-point transform at 100 samples a second stands at (k + 1) x 12.5
    // half-hertz units; values above the scale print on the top margin, below it on the base.
    onlyTrace({1, 2, 12, -3, 5, 0, 0, 7});
    // At 50 units across 9,056 twips a unit is 181.12 twips. Element 3, at 50 units, lands exactly
    // on kRight, and element 7, at 100 units, at 18,862.
    folder().FreqRangeEnd = 50;  // the upper elements fall right of the plot and are drawn there
    // A colour unlike the trace's 0x100 shows below which items were drawn before the trace's own
    // colour was set.
    page.setForeColor(0x00ABCD);
    PrintFrequencyTrace(context, page, 0, 0, 0);
    const std::vector<DrawnItem> points = page.itemsOf(DrawnItem::Kind::Point);
    const std::vector<DrawnItem> lines = page.itemsOf(DrawnItem::Kind::Line);
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(lines.size(), 7u) << "every element that holds data, none dropped";
    const double across = 9056.0 / 50;
    // The scale passes through single precision before it is multiplied, so that the expected
    // values round as the drawn ones do.
    const double perUnit = static_cast<double>(static_cast<float>(13338.0 / 10));
    const double values[] = {1, 2, 12, -3, 5, 0, 0, 7};
    // The eight places are put together from the single point, which is element 0, and the far end
    // of each line, which is the element after it.
    std::vector<std::pair<double, double>> drawn{{points[0].x1, points[0].y1}};
    for (const auto& line : lines) drawn.emplace_back(line.x2, line.y2);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        SCOPED_TRACE(k);
        // The expected x is narrowed to float and widened again; without that the double
        // comparison would fail on digits a float does not hold.
        const double x = static_cast<float>(
            spectrum::spectrumPlace(static_cast<std::int32_t>(k), 16, 100) * across + kLeft);
        EXPECT_DOUBLE_EQ(drawn[k].first, x);
        // Rounding comes before the limits. Value 2 gives 13,838 - 2,667.6 = 11,170.4, so 11,170;
        // value 12 gives -2,167.6 and is held at 500; value -3 gives 17,839.4 and is held at
        // 13,838.
        const double y = std::clamp(platform::roundHalfEven(kBase - values[k] * perUnit), kTop, kBase);
        EXPECT_EQ(drawn[k].second, y);
        if (k > 0) {
            EXPECT_EQ(lines[k - 1].x1, drawn[k - 1].first) << "each line from the point before";
        }
    }
    EXPECT_EQ(drawn[2].second, kTop);
    EXPECT_EQ(drawn[3].second, kBase);
    EXPECT_GT(drawn[7].first, kRight);
    EXPECT_EQ(points[0].pen.colour, 0x00ABCD) << "the first point in the pen's colour, which the line covers";
    for (const auto& line : lines) EXPECT_EQ(line.pen.colour, 0x100);
}

TEST_F(FrequencyPrintoutTest, AutoscaledTracesTakeTheirOwnScaleAndThePsdAxisShowsTheLastPrinted) {
    // All traces are hidden, then channel 0 is shown in both laps, so that two traces share one
    // channel record and its scale in use.
    for (auto& lap : folder().Outings[0].Laps)
        for (auto& record : lap.Channels) record.Shown = core::kFalse;
    folder().Outings[0].Channels[0].FftAutoScale = core::kTrue;
    trace(0, 0).Shown = core::kTrue;
    trace(1, 0).Shown = core::kTrue;
    // Both spectra have their peak in element 1, which stands at 25 units. The peaks differ
    // tenfold, so on a common scale their heights could not match.
    trace(0, 0).Spectrum = {0, 4, 0, 0, 0, 0, 0, 0, 0};
    trace(1, 0).Spectrum = {0, 40, 0, 0, 0, 0, 0, 0, 0};
    PrintFrequencyGraph(context, page);
    // The peak of each lap reaches the same height: each is scaled by its own spectrum.
    std::vector<double> peaks;
    // Finds the line that arrives at the peak from element 0, at x = 25 x 90.56 + 750 = 3,014.
    // Asking for x1 < x2 leaves out vertical lines and the line that goes on from the peak.
    for (const auto& line : page.itemsOf(DrawnItem::Kind::Line))
        if (line.x2 == static_cast<float>(25 * 9056.0 / 100 + kLeft) && line.x1 < line.x2)
            peaks.push_back(line.y2);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_EQ(peaks[0], peaks[1]);
    // A peak below the top margin proves that the equal heights come from the scales and not from
    // both values being held at kTop.
    EXPECT_GT(peaks[0], kTop);
    const core::ChannelRecord& record = folder().Outings[0].Channels[0];
    // The channel has one scale in use for all its laps, so the trace printed last decides what
    // stays there for the PSD axis.
    EXPECT_EQ(record.FftScaleInUseMaximum, 50.0f) << "lap 1's scale: 0 to 40 widened";
    EXPECT_NE(page.findText("PSD"), nullptr);
    // The highest label stands at tick 45 of 50, which on a scale of 0 to 50 is 45.
    EXPECT_NE(page.findText(shared::FormatValue(45.0f)), nullptr) << "the PSD axis labels lap 1's scale";
    EXPECT_NE(page.findText("Hz"), nullptr);
}

TEST_F(FrequencyPrintoutTest, AWindowWithoutTracesOrSpectraPrintsBothAxes) {
    // Lap 0 never computed a spectrum; lap 1 shows nothing.
    for (auto& record : folder().Outings[0].Laps[1].Channels) record.Shown = core::kFalse;
    PrintFrequencyGraph(context, page);
    // Each trace opens with a point, so no points means no traces. Lines would not tell, because
    // the axes draw them too.
    EXPECT_TRUE(page.itemsOf(DrawnItem::Kind::Point).empty());
    EXPECT_NE(page.findText("Hz"), nullptr);
    EXPECT_NE(page.findText("PSD"), nullptr);
    EXPECT_NE(page.findText("File :"), nullptr) << "the page header after the axes";
}

TEST_F(FrequencyPrintoutTest, WithoutTheAxisChannelInTheCurrentOutingThePageEndsAfterTheFrequencyAxis) {
    onlyTrace({1, 2, 3, 4, 5, 6, 7, 8});
    // The outing has channels 0 and 1 only, so the PSD axis finds no record for channel 7. The
    // trace and the frequency axis do not depend on it and are still printed.
    folder().CurrentChannel = 7;
    PrintFrequencyGraph(context, page);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Point).size(), 1u);
    EXPECT_NE(page.findText("Hz"), nullptr);
    EXPECT_EQ(page.findText("PSD"), nullptr);
    EXPECT_EQ(page.findText("File :"), nullptr) << "nor the page header";
    // Called directly, the axis reports by its return value the failure that ended the page above.
    EXPECT_FALSE(PrintPsdAxis(context, page));
}

TEST_F(FrequencyPrintoutTest, FrequencyAxisTicksAndHertzLabels) {
    // The axis range is in half-hertz units and the labels in hertz, so a label is half its tick's
    // unit. For 0 to 8 the 41 ticks are 0.2 apart and every fifth is labelled: 1 unit prints
    // 0.500, and the last label, at 7 units, 3.500.
    const struct {
        float start;
        float end;
        std::size_t ticks;
        double firstTick;
        std::vector<std::string> firstLabels;
        std::string lastLabel;
    } cases[] = {
        // Ticks every 2 units, a label every 10 (5 Hz); the label at 100 would not fit.
        {0, 100, 51, 0, {"0.00", "5.00", "10.00"}, "45.00"},
        {0, 101, 51, 0, {"0.0", "5.0", "10.0"}, "45.0"},
        {0, 8, 41, 0, {"0.000", "0.500", "1.000"}, "3.500"},
        {0, 800, 41, 0, {"0.0", "50.0", "100.0"}, "350.0"},
        // A zoomed range keeps the ticks on the multiples of the step counted from 0.
        {13, 100, 44, 14, {"10.00", "15.00", "20.00"}, "45.00"},
        {0, 0.5f, 26, 0, {"0.000", "0.050", "0.100"}, "0.200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        folder().FreqRangeStart = c.start;
        folder().FreqRangeEnd = c.end;
        // The recorded items are dropped between cases; otherwise the tick count would add up over
        // the ranges.
        page.Cls();
        PrintHzAxis(context, page);
        const std::vector<DrawnItem> ticks = frequencyTicks();
        ASSERT_EQ(ticks.size(), c.ticks);
        const float across = 9056.0f / (c.end - c.start);
        // For 13 to 100 the first tick is at 14, one unit into the plot: 9,056 / 87 = 104.09, so x
        // is 854 and not the left edge.
        EXPECT_EQ(ticks.front().x1, platform::roundHalfEven((c.firstTick - c.start) * across + kLeft));
        std::vector<std::string> labels = textsAt(kBase + 175);
        // Three labels and "Hz" must be there before one is popped and begin() + 3 is formed, or
        // the range would run past the end.
        ASSERT_GE(labels.size(), c.firstLabels.size() + 1);
        EXPECT_EQ(labels.back(), "Hz");
        labels.pop_back();
        EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), c.firstLabels);
        EXPECT_EQ(labels.back(), c.lastLabel);
        for (const auto& item : page.items()) EXPECT_EQ(item.pen.colour, 0);
    }
    // Range 0 to 100: labels stand at their ticks, long ticks every fifth, "Hz" 250 left of
    // the plot's right end, the axis line under the plot.
    folder().FreqRangeStart = 0;
    folder().FreqRangeEnd = 100;
    page.Cls();
    PrintHzAxis(context, page);
    const DrawnItem* five = page.findText("5.00");
    ASSERT_NE(five, nullptr);
    // 10 units x 90.56 + 750 = 1,655.6, which rounds to 1,656.
    EXPECT_EQ(five->x1, platform::roundHalfEven(10 * 90.56f + kLeft));
    const std::vector<DrawnItem> ticks = frequencyTicks();
    EXPECT_EQ(ticks[0].y1, kBase + 150);
    EXPECT_EQ(ticks[1].y1, kBase + 75);
    // The tick at 100 is drawn although its label is left out for want of room.
    EXPECT_EQ(ticks.back().x1, kRight);
    EXPECT_EQ(page.findText("Hz")->x1, kRight - 250);
    const DrawnItem axis = page.itemsOf(DrawnItem::Kind::Line).back();
    EXPECT_EQ(axis.x1, kLeft);
    EXPECT_EQ(axis.x2, kRight);
    EXPECT_EQ(axis.y1, kBase);
}

TEST_F(FrequencyPrintoutTest, FrequencyAxisGridAndRangesWithoutTicks) {
    options.PrintGridStyle = 3;
    options.PrintGridColor = 0x0000FF;
    options.VerticalGrid = core::kTrue;
    PrintHzAxis(context, page);
    // A grid line is told from a tick by its end: it runs up to kTop, a tick stops at kBase. The
    // range is still SetUp's 0 to 100, so the 11 lines stand at 0, 10 and so on to 100, the last
    // without a label.
    std::size_t grid = 0;
    for (const auto& line : page.itemsOf(DrawnItem::Kind::Line)) {
        if (line.y2 != kTop) continue;
        ++grid;
        EXPECT_EQ(line.pen.colour, 0x0000FF);
        EXPECT_EQ(line.pen.widthPixels, 1);
        EXPECT_NE(line.pen.style, platform::ui::DrawStyle::Solid);
    }
    EXPECT_EQ(grid, 11u) << "one at each labelled tick";
    // The grid is drawn thin and broken, so style and width must be set back, or whatever is
    // printed next would take them over.
    EXPECT_EQ(page.drawStyle(), platform::ui::DrawStyle::Solid);
    EXPECT_EQ(page.DrawWidth(), 2);

    options.VerticalGrid = core::kFalse;
    page.Cls();
    PrintHzAxis(context, page);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Line).size(), 52u) << "51 ticks and the axis line";

    // No multiple of the step inside the range: only the axis line and "Hz".
    folder().FreqRangeStart = 10.001f;
    folder().FreqRangeEnd = 10.011f;
    page.Cls();
    PrintHzAxis(context, page);
    EXPECT_EQ(page.itemsOf(DrawnItem::Kind::Line).size(), 1u);
    EXPECT_EQ(page.texts(), std::vector<std::string>{"Hz"});

    // An empty or reversed range draws nothing.
    for (const float end : {10.001f, 5.0f}) {
        // The start is still 10.001, so the first end gives a width of zero, by which no scale can
        // be divided, and the second a negative one.
        folder().FreqRangeEnd = end;
        page.Cls();
        PrintHzAxis(context, page);
        EXPECT_TRUE(page.items().empty());
    }
}

TEST_F(FrequencyPrintoutTest, PsdAxisLabelsTheAxisTracesScaleInItsColour) {
    auto& record = folder().Outings[0].Channels[1];
    // The scale in use is set by hand because no trace is printed here; the axis reads what the
    // last trace would have left.
    record.FftScaleInUseMinimum = 0;
    record.FftScaleInUseMaximum = 5;
    record.TileBottomPercent = 25;
    record.TileTopPercent = 75;
    folder().CurrentChannel = 1;
    folder().Outings[0].CurrentLap = 1;
    // Colour index 7 differs from both the lap's and the channel's number, so 0x107 can only come
    // from this field.
    folder().Outings[0].Laps[1].LapColourIndex = 7;
    const struct {
        const char* name;
        std::int16_t tiled;
        // The band's pitch comes from the rounded whole-plot pitch: half of 267 is 133.5, to even
        // 134. Half of the unrounded 266.76 would give 133.
        double pitch;
    } cases[] = {
        {"whole plot: 13,338 / 50 = 266.76", 0, 267},
        {"a band of 25 to 75 %: 133.5 to the even 134", -1, 134},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder().StackedBands = c.tiled;
        page.Cls();
        ASSERT_TRUE(PrintPsdAxis(context, page));
        const double labelX = kLeft - page.TextWidth("00.00") - 200;
        std::vector<std::string> labels;
        for (int i = 0; i < 50; i += 5) {
            // Ticks count up from the plot's base in both cases; the band changes only the pitch.
            // A label's top stands one text height above its tick.
            const double y = kBase - i * c.pitch - page.TextHeight("0");
            const std::vector<std::string> at = textsAt(y);
            ASSERT_EQ(at.size(), 1u) << i;
            labels.push_back(at[0]);
            const DrawnItem* label = page.findText(at[0]);
            EXPECT_EQ(label->x1, labelX);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{" 0.000", " 0.500", " 1.000", " 1.500", " 2.000",
                                                    " 2.500", " 3.000", " 3.500", " 4.000", " 4.500"}));
        const DrawnItem* title = page.findText("PSD");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->x1, labelX + 75);
        // The title goes 200 twips above tick 49: at y 555 for a pitch of 267, at 7,072 for 134.
        EXPECT_EQ(title->y1, kBase - 49 * c.pitch - 200);
        // Items drawn one pixel wide are the grid, which has its own colour, so they are left out
        // of the colour check.
        for (const auto& item : page.items())
            if (item.pen.widthPixels != 1) {
                EXPECT_EQ(item.pen.colour, 0x107) << "the lap's colour";
            }
        const DrawnItem axis = page.itemsOf(DrawnItem::Kind::Line).back();
        EXPECT_EQ(axis.y1, kTop) << "the axis line spans the plot whatever the band";
        EXPECT_EQ(axis.y2, kBase);
        EXPECT_EQ(page.ForeColor(), 0);
    }
}

TEST_F(FrequencyPrintoutTest, PsdAxisGridLines) {
    const struct {
        const char* name;
        std::int16_t grid;
        std::int16_t compact;
        std::size_t lines;
    } cases[] = {
        {"every fifth tick", -1, 0, 9},
        {"compact: every tick above the base", -1, -1, 49},
        {"no horizontal grid, even compact", 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.HorizontalGrid = c.grid;
        options.PrintGridCompact = c.compact;
        page.Cls();
        ASSERT_TRUE(PrintPsdAxis(context, page));
        std::size_t grid = 0;
        for (const auto& line : page.itemsOf(DrawnItem::Kind::Line)) {
            // Only a line over the full width of the plot counts as grid; ticks and the upright
            // axis line fail this test.
            if (line.x1 != kLeft || line.x2 != kRight) continue;
            ++grid;
            // Tick 0 lies on the base and gets no grid line, hence 9 lines for ticks 5 to 45 and
            // 49 for ticks 1 to 49.
            EXPECT_NE(line.y1, kBase);
            EXPECT_EQ(line.pen.widthPixels, 1);
            EXPECT_EQ(line.pen.style, platform::ui::DrawStyle::Dot);
        }
        EXPECT_EQ(grid, c.lines);
    }
}

}  // namespace
}  // namespace analysis::print::charts
