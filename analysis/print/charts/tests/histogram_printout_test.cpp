// The histogram printout on a recording page: where the bars stand and how high, the percent
// and seconds scales, the bin axis with its value row, and the page's order and failures.

#include "analysis/print/charts/histogram_printout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/print/charts/tests/chart_page.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/recording_surface.h"

namespace analysis::print::charts {
namespace {

using platform::ui::DrawnItem;

// Fills the folder with bin counts whose percentages are known and prints bars, scales or the bin
// axis on a page of known size. The bars depend on two things that must agree: the records' Shown
// flags and the folder's ShownTraceCount, which sets how many places each bin slot is divided
// into. A test that changes the flags calls recountPlaces before it prints.
class HistogramPrintoutTest : public test::ChartPageTest {
protected:
    HistogramPrintoutTest() : ChartPageTest(kWidth, kHeight) {}

    // A page 12,000 by 16,000 twips: with the default margins the plot runs from x 750 to 9,900
    // and from y 500 down to the base line at 13,000, 12,500 high, a division 250.
    static constexpr double kWidth = 12000;
    // 16,000 less kBase leaves 3,000 twips under the plot, and 12,500 / 50 gives the division of
    // 250.
    static constexpr double kHeight = 16000;
    static constexpr double kLeft = 750;
    static constexpr double kRight = 9900;
    static constexpr double kTop = 500;
    static constexpr double kBase = 13000;

    void SetUp() override {
        folder().Options.HistoBins = 4;
        folder().TimeZoomRange = {0, 20000};
    }
    /// Slot `slot` with two laps of `channels` channels, every lap channel shown and counted
    /// over 4 bins of 0 to 100 with `counts` out of 100 samples; the window's place count set.
    void countedOuting(std::int16_t slot, int channels, std::vector<std::int32_t> counts) {
        // Three time marks bound two laps. The place count is taken last, once the outing stands
        // in its slot.
        outing(slot, {0, 20000, 40000}, channels);
        for (auto& lap : folder().Outings[static_cast<std::size_t>(slot)].Laps)
            for (auto& record : lap.Channels) setCounts(record, counts);
        recountPlaces();
    }
    // One more bin than counts is stored, with nothing counted in it. With 100 samples a count is
    // also its percentage: 25 counted is a share of 25 %.
    static void setCounts(core::LapChannelRecord& record, const std::vector<std::int32_t>& counts) {
        record.Bins.assign(counts.size() + 1, core::HistogramBin{});
        for (std::size_t b = 0; b < counts.size(); ++b) record.Bins[b].Count = counts[b];
        record.HistoSampleCount = 100;
    }
    core::LapChannelRecord& trace(std::int16_t slot, std::int16_t lap, std::int16_t channel) {
        return folder()
            .Outings[static_cast<std::size_t>(slot)]
            .Laps[static_cast<std::size_t>(lap)]
            .Channels[static_cast<std::size_t>(channel)];
    }
    /// The number of places the window divided each bin slot into, as its redraw counts them.
    void recountPlaces() {
        std::int16_t places = 0;
        for (const auto& o : folder().Outings)
            if (o.Loaded != 0)
                for (std::int16_t l = 0; l < o.LapCount; ++l)
                    for (const auto& r : o.Laps[static_cast<std::size_t>(l)].Channels)
                        if (r.Shown != 0) ++places;
        folder().ShownTraceCount = places;
    }
    std::vector<DrawnItem> boxes() const { return page.itemsOf(DrawnItem::Kind::FilledBox); }
    /// Texts of the left scale, bottom up (their top just above each fifth division).
    std::vector<std::string> scaleLabels() const {
        // A text belongs to the scale if it ends at or left of the plot's left edge. Sorting by
        // falling y gives bottom to top, so a text above the highest label, such as "secs", comes
        // last.
        std::vector<std::pair<double, std::string>> found;
        for (const auto& item : page.itemsOf(DrawnItem::Kind::Text))
            if (item.x2 <= kLeft) found.emplace_back(item.y1, item.text);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> out;
        for (const auto& [y, text] : found) out.push_back(text);
        return out;
    }
    // Full-width level lines except one on the base: a grid line at division 0 is therefore not in
    // this list either.
    std::vector<DrawnItem> linesAcross() const {
        std::vector<DrawnItem> out;
        for (const auto& item : page.itemsOf(DrawnItem::Kind::Line))
            if (item.x1 == kLeft && item.x2 == kRight && item.y1 == item.y2 && item.y1 != kBase)
                out.push_back(item);
        return out;
    }
};

TEST_F(HistogramPrintoutTest, BarsStandSideBySideInEverySlotScaledByTheChosenScale) {
    // Two channels of lap 0 shown (lap 1 hidden): each slot of 9,150 / 4 twips holds two places.
    countedOuting(0, 2, {25, 0, 75, 0});
    folder().Outings[0].Laps[1].Shown = core::kFalse;
    // Hiding lap 1's records leaves 2 of the 4 traces, so the recount below gives 2 places to a
    // slot.
    for (auto& record : folder().Outings[0].Laps[1].Channels) record.Shown = core::kFalse;
    recountPlaces();
    // The two channels have different empty bins, so a bar in the wrong slot or place shows up as
    // a wrong x or height.
    setCounts(trace(0, 0, 1), {50, 10, 0, 40});
    // Set by hand, because no counting runs here: the largest share is the 75 in channel 0's third
    // bin. Only the automatic case scales by it, 12,500 / 75 = 166.67 twips for a percent.
    folder().HistoMaxFraction = 0.75f;
    const struct {
        const char* mode;
        std::int16_t seconds;
        std::int16_t automatic;
        float scale;
        double twipsPerPercent;
    } cases[] = {
        {"manual 100 %", 0, 0, 100, 125},
        {"manual 20 % (bars run above the plot)", 0, 0, 20, 625},
        {"seconds (the same as 100 %)", -1, 0, 20, 125},
        {"automatic: the largest share reaches the top", 0, -1, 20, 12500.0 / 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        options.HistoTimeScale = c.seconds;
        options.HistoAutoScale = c.automatic;
        folder().Options.HistoScale = c.scale;
        page.Cls();
        PrintOneHisto(context, page, 0, 0, 0, 0);
        // Channel 1 takes the second place of each slot, beside channel 0's bars.
        PrintOneHisto(context, page, 0, 0, 1, 1);
        const std::vector<DrawnItem> bars = boxes();
        ASSERT_EQ(bars.size(), 5u) << "bins without samples get no bar";
        // Computed in float and then widened, as the drawn positions are: a slot is 2,287.5 twips
        // and a place 1,143.75.
        const double slot = static_cast<double>(9150.0f / 4);
        const double place = static_cast<double>(9150.0f / 4 / 2);
        // Bars come trace by trace, then bin by bin, without the empty bins. Channel 1's bar of 10
        // % is in slot 1, second place: 750 + 2,287.5 + 1,143.75 = 4,181.25.
        const struct {
            double x;
            double percent;
            std::int32_t colour;
        } expected[] = {
            {kLeft, 25, 0x100},
            {kLeft + 2 * slot, 75, 0x100},
            {kLeft + place, 50, 0x101},
            {kLeft + slot + place, 10, 0x101},
            {kLeft + 3 * slot + place, 40, 0x101},
        };
        for (std::size_t k = 0; k < bars.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_DOUBLE_EQ(bars[k].x1, expected[k].x);
            EXPECT_DOUBLE_EQ(bars[k].x2 - bars[k].x1, place);
            EXPECT_EQ(bars[k].y1, kBase);
            // Heights are not limited to the plot: at a scale of 20 %, 25 % is 15,625 twips high
            // and ends at y -2,625, off the page. On the automatic scale it ends at 8,833.
            EXPECT_EQ(bars[k].y2, platform::roundHalfEven(kBase - expected[k].percent * c.twipsPerPercent));
            EXPECT_EQ(bars[k].pen.colour, expected[k].colour);
        }
    }
    // The page still holds the last case, the automatic one, and bar 1 is the 75 %: 75 x 166.67 =
    // 12,500, up to y 500.
    EXPECT_EQ(boxes()[1].y2, kTop) << "the largest share at the top of the automatic scale";
}

TEST_F(HistogramPrintoutTest, AHistogramShorterThanItsBinsEndsItsOwnBarsOnly) {
    countedOuting(0, 2, {10, 20, 30, 40});
    // Two bins are left where the folder asks for 4, so this trace gives two bars, 10 and 20 %,
    // and the next one still gives all four: 6 in all.
    trace(0, 0, 0).Bins.resize(2);
    trace(0, 1, 0).Bins.clear();
    // The bins keep their counts, but no share can be formed from a sample count of zero, so no
    // bar may come of them.
    trace(0, 1, 1).HistoSampleCount = 0;
    PrintHistogram(context, page);
    // Places: lap 0 channel 0 (two bins kept), lap 0 channel 1 (all four), lap 1 channel 0
    // (no bins), lap 1 channel 1 (never counted).
    EXPECT_EQ(boxes().size(), 6u);
    // The scale, the bin axis and the page header follow the bars, in that order.
    const std::vector<std::string> texts = page.texts();
    // Gives the position of a text in drawing order, or the size of the list if it is missing.
    const auto at = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    EXPECT_LT(at(" 0.%"), at("u0              "));
    EXPECT_LT(at("u0              "), at("File :"));
    // Being less than the size proves that the header was found, and with the two comparisons
    // above also the scale and the units.
    EXPECT_LT(at("File :"), static_cast<long>(texts.size()));
    EXPECT_EQ(page.items().front().kind, DrawnItem::Kind::FilledBox);

    // Without the axis channel in the current outing the bin axis fails: no units, no header.
    folder().CurrentChannel = 9;
    page.Cls();
    PrintHistogram(context, page);
    EXPECT_EQ(boxes().size(), 6u);
    EXPECT_NE(page.findText(" 0.%"), nullptr);
    EXPECT_EQ(page.findText("File :"), nullptr);
}

TEST_F(HistogramPrintoutTest, EachShownLapChannelKeepsItsPlaceInTheOrderOfSlotsLapsAndChannels) {
    // Slot 0 shows channel 1 in laps 2 and 5; slot 3 shows channels 0 and 2 of lap 1.
    outing(0, {0, 10, 20, 30, 40, 50, 60, 70}, 2);
    outing(3, {0, 10, 20, 30}, 3);
    for (auto* o : {&folder().Outings[0], &folder().Outings[3]})
        for (auto& lap : o->Laps)
            for (auto& record : lap.Channels) {
                record.Shown = core::kFalse;
                // Hidden records are given counts too, so a trace drawn in spite of its flag would
                // add a bar.
                setCounts(record, {100, 0, 0, 0});
            }
    for (std::int16_t lap : {2, 5}) trace(0, lap, 1).Shown = core::kTrue;
    for (std::int16_t channel : {0, 2}) trace(3, 1, channel).Shown = core::kTrue;
    recountPlaces();
    ASSERT_EQ(folder().ShownTraceCount, 4);
    // Combined histograms on screen do not change the page: one bar group per lap channel.
    options.HistoTotal = core::kTrue;
    PrintHistogram(context, page);
    const std::vector<DrawnItem> bars = boxes();
    ASSERT_EQ(bars.size(), 4u);
    // Four places in a slot of 2,287.5 twips are 571.875 each. With only bin 0 filled, all four
    // bars stand side by side in the first slot.
    const double place = static_cast<double>(9150.0f / 4 / 4);
    // The channel gives the colour: channel 1 twice for slot 0, then channels 0 and 2 of slot 3.
    const std::int32_t colours[] = {0x101, 0x101, 0x100, 0x102};
    for (std::size_t n = 0; n < bars.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(bars[n].x1, kLeft + static_cast<double>(n) * place);
        EXPECT_EQ(bars[n].pen.colour, colours[n]);
    }
}

TEST_F(HistogramPrintoutTest, PercentScaleLabelsEveryFifthDivisionInBlackAndPrintsWholeLabelsFrom100) {
    // A label stands at each tenth of the scale. Under 100 the number is cut to two characters and
    // not rounded: with a largest share of 0.25 the first steps are 2.5, 5 and 7.5 and print as "
    // 2.%", " 5.%" and " 7.%".
    const struct {
        const char* name;
        std::int16_t automatic;
        float scale;
        float maxFraction;
        std::vector<std::string> labels;
    } cases[] = {
        {"100 %",
         0,
         100,
         0,
         {" 0.%", " 10%", " 20%", " 30%", " 40%", " 50%", " 60%", " 70%", " 80%", " 90%"}},
        {"50 %", 0, 50, 0, {" 0.%", " 5.%", " 10%", " 15%", " 20%", " 25%", " 30%", " 35%", " 40%", " 45%"}},
        // From 100 on the label keeps its whole number, not the first two digits.
        {"200 %",
         0,
         200,
         0,
         {" 0.%", " 20%", " 40%", " 60%", " 80%", " 100%", " 120%", " 140%", " 160%", " 180%"}},
        {"automatic, nothing counted",
         -1,
         100,
         0,
         {" 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%", " 0.%"}},
        {"automatic, largest share 0.25",
         -1,
         100,
         0.25f,
         {" 0.%", " 2.%", " 5.%", " 7.%", " 10%", " 12%", " 15%", " 17%", " 20%", " 22%"}},
    };
    // A white theme foreground does not touch the percent scale: it is black.
    globals.GraphForeColor = 0xFFFFFF;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.HistoAutoScale = c.automatic;
        folder().Options.HistoScale = c.scale;
        folder().HistoMaxFraction = c.maxFraction;
        page.Cls();
        PrintHistoPercentAxis(context, page);
        EXPECT_EQ(scaleLabels(), c.labels);
        for (const auto& item : page.items()) EXPECT_EQ(item.pen.colour, 0);
    }
    // Each label stands on its division: its top one text height above it.
    const DrawnItem* ten = page.findText(" 10%");
    ASSERT_NE(ten, nullptr);
    EXPECT_DOUBLE_EQ(ten->y1, kBase - 20 * 250 - page.TextHeight("9"));
    // The room kept for a label is the width of "99.99" whatever its own text, so all labels start
    // at the same x.
    EXPECT_DOUBLE_EQ(ten->x1, kLeft - page.TextWidth("99.99") - 150);
}

TEST_F(HistogramPrintoutTest, PercentScaleTicksGridAndBaseLine) {
    options.PrintGridStyle = 1;
    options.PrintGridColor = 0x00FF00;
    const struct {
        const char* name;
        std::int16_t grid;
        std::int16_t compact;
        std::size_t gridLines;
    } cases[] = {
        {"grid at every fifth division", -1, 0, 9},
        {"compact grid at every division", -1, -1, 49},
        {"no horizontal grid", 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.HorizontalGrid = c.grid;
        options.PrintGridCompact = c.compact;
        page.Cls();
        // The grid is drawn one pixel wide; a width set before the call lets the end of the loop
        // show that it is put back.
        page.setDrawWidth(2);
        PrintHistoPercentAxis(context, page);
        const std::vector<DrawnItem> grid = linesAcross();
        ASSERT_EQ(grid.size(), c.gridLines);
        for (const auto& line : grid) {
            EXPECT_EQ(line.pen.colour, 0x00FF00);
            EXPECT_EQ(line.pen.style, platform::ui::DrawStyle::Dash);
            EXPECT_EQ(line.pen.widthPixels, 1);
            EXPECT_NE(line.y1, kBase) << "division 0 has the base line";
        }
        // The first grid line is at division 5, y 11,750, because division 0 gets none.
        if (c.gridLines == 9) {
            EXPECT_EQ(grid.front().y1, kBase - 5 * 250);
        }
        // 50 ticks up to division 49, long at every fifth; the black base line last.
        std::vector<double> ticks;
        for (const auto& line : page.itemsOf(DrawnItem::Kind::Line))
            if (line.x2 == kLeft && line.x1 < kLeft)
                ticks.push_back(line.x1 == kLeft - 150 ? -line.y1 : line.y1);
        ASSERT_EQ(ticks.size(), 50u);
        EXPECT_EQ(ticks.front(), -kBase);
        EXPECT_EQ(ticks[1], kBase - 250);
        // Division 49 is at 13,000 - 12,250 = 750, one division below the top.
        EXPECT_EQ(ticks.back(), kBase - 49 * 250) << "no tick at the plot's top";
        const DrawnItem base = page.itemsOf(DrawnItem::Kind::Line).back();
        EXPECT_EQ(base.x1, kLeft);
        EXPECT_EQ(base.y1, kBase);
        EXPECT_EQ(base.x2, kRight);
        EXPECT_EQ(base.pen.colour, 0);
        EXPECT_EQ(page.DrawWidth(), 2);
        EXPECT_EQ(page.drawStyle(), platform::ui::DrawStyle::Solid);
    }
}

TEST_F(HistogramPrintoutTest, SecondsScaleLabelsTheZoomInTheThemeColourAndBlackForAWhiteTheme) {
    const struct {
        const char* name;
        std::int32_t zoomMs;
        std::int32_t foreColour;
        std::int32_t printed;
        std::vector<std::string> labels;
    } cases[] = {
        {"a minute, theme 0",
         60000,
         0x000000,
         0x000000,
         {"0.000", "6.000", "12.00", "18.00", "24.00", "30.00", "36.00", "42.00", "48.00", "54.00"}},
        {"a custom theme keeps its colour",
         60000,
         0x008000,
         0x008000,
         {"0.000", "6.000", "12.00", "18.00", "24.00", "30.00", "36.00", "42.00", "48.00", "54.00"}},
        // White labels would not show on the paper.
        {"the white theme prints black",
         50000,
         0xFFFFFF,
         0x000000,
         {"0.000", "5.000", "10.00", "15.00", "20.00", "25.00", "30.00", "35.00", "40.00", "45.00"}},
        {"no zoom",
         0,
         0x000000,
         0x000000,
         {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The range starts at 1,000 ms and not at 0, so labels taken from its end instead of its
        // length would be wrong. For 60,000 ms each label adds a tenth, 6 seconds.
        folder().TimeZoomRange = {1000, 1000 + c.zoomMs};
        globals.GraphForeColor = c.foreColour;
        page.Cls();
        PrintHistoTimeAxis(context, page);
        std::vector<std::string> labels = scaleLabels();
        ASSERT_FALSE(labels.empty());
        // "secs" stands above the highest label, so it is last in the bottom-up list and is taken
        // off before the numbers are compared.
        EXPECT_EQ(labels.back(), "secs");
        labels.pop_back();
        EXPECT_EQ(labels, c.labels);
        for (const auto& item : page.items())
            if (item.kind == DrawnItem::Kind::Text || item.x2 == kLeft) {
                EXPECT_EQ(item.pen.colour, c.printed);
            }
    }
    const double labelX = platform::roundHalfEven(kLeft - page.TextWidth("99.99") - 150);
    const DrawnItem* secs = page.findText("secs");
    ASSERT_NE(secs, nullptr);
    EXPECT_EQ(secs->x1, labelX + 75);
    // 250 twips above division 49, which is y 500, level with the plot's top.
    EXPECT_EQ(secs->y1, kBase - 49 * 250 - 250);
    // Dotted grey grid lines at divisions 0 to 45, at the width the printout draws with.
    const std::vector<DrawnItem> grid = linesAcross();
    // Nine here and ten dotted lines below are the same grid: the one at division 0 lies on the
    // base line, which linesAcross leaves out.
    EXPECT_EQ(grid.size(), 9u);
    std::size_t dotted = 0;
    for (const auto& line : page.itemsOf(DrawnItem::Kind::Line)) {
        if (line.pen.style != platform::ui::DrawStyle::Dot) continue;
        ++dotted;
        EXPECT_EQ(line.pen.colour, platform::ui::kButtonShadow);
    }
    EXPECT_EQ(dotted, 10u);
}

TEST_F(HistogramPrintoutTest, BinAxisLabelsLowerEdgesAndPrintsTheCurrentTracesValueRow) {
    countedOuting(0, 2, {25, 0, 75, 0});
    folder().Options.HistoBins = 4;
    auto& axis = folder().Outings[0].Channels[1];
    axis.ScaleMinimum = -50;
    axis.ScaleMaximum = 8000;
    platform::storeText(axis.Units, "rpm");
    folder().CurrentChannel = 1;
    folder().Outings[0].CurrentLap = 1;
    // Counts unlike those of the other traces, so the value row can only match if it is read from
    // lap 1, channel 1, the current trace.
    setCounts(trace(0, 1, 1), {10, 20, 30, 40});
    // Without grid lines the list of lines holds the four ticks and then the two axis lines, and
    // the indexes used below rely on that.
    options.VerticalGrid = core::kFalse;
    const struct {
        const char* name;
        std::int16_t seconds;
        std::int32_t zoomMs;
        // The row follows the chosen scale: in percent the share itself, in seconds the share of
        // the zoom, so 10 % of 80,000 ms prints 8.00.
        std::vector<std::string> row;
    } cases[] = {
        {"percent", 0, 20000, {"10.00", "20.00", "30.00", "40.00"}},
        // 25 % of a zoom of 80,000 ms is 20 s.
        {"seconds", -1, 80000, {"8.00", "16.00", "24.00", "32.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.HistoTimeScale = c.seconds;
        folder().TimeZoomRange = {0, c.zoomMs};
        page.Cls();
        ASSERT_TRUE(PrintHistoBinAxis(context, page));
        // The row stands 250 twips above the plot, one value for each bin.
        EXPECT_EQ(textsAt(kTop - 250), c.row);
    }
    // Lower edges of 4 bins over -50 to 8,000; the units with their blanks at the plot's right end.
    const std::vector<std::string> labels = textsAt(kBase + 175);
    // Each bin is 8,050 / 4 = 2,012.5 wide, so the edges are -50, 1,962.5, 3,975 and 5,987.5, and
    // the halves print rounded up. The upper end, 8,000, gets no label; the units stand there.
    EXPECT_EQ(labels, (std::vector<std::string>{"-50.00", "1963", "3975", "5988", "rpm             "}));
    EXPECT_EQ(page.findText("rpm             ")->x1, kRight);
    for (const auto& item : page.itemsOf(DrawnItem::Kind::Text)) EXPECT_EQ(item.pen.colour, 0x101);
    const std::vector<DrawnItem> lines = page.itemsOf(DrawnItem::Kind::Line);
    ASSERT_EQ(lines.size(), 6u) << "four ticks and the two axis lines, no grid";
    // The second tick is one slot in, at 750 + 2,287.5 = 3,037.5, and starts 100 twips below the
    // base.
    EXPECT_EQ(lines[1].x1, static_cast<double>(kLeft + static_cast<double>(9150.0f / 4)));
    EXPECT_EQ(lines[1].y1, kBase + 100);
    EXPECT_EQ(lines[4].pen.colour, 0) << "the left axis line is black";
    EXPECT_EQ(lines[4].y1, kTop);
    EXPECT_EQ(lines[5].pen.colour, 0x101) << "the bottom one in the trace's colour";
    EXPECT_EQ(lines[5].x2, kRight);
}

TEST_F(HistogramPrintoutTest, BinAxisLeavesOutLabelsWithoutRoomAndTheRowOfATraceNeverCounted) {
    countedOuting(0, 1, {});
    folder().Options.HistoBins = 20;
    // Clearing the bins leaves the sample count at 100, so it is the missing bins that the value
    // row has to notice.
    trace(0, 0, 0).Bins.clear();
    options.VerticalGrid = core::kTrue;
    options.PrintGridStyle = 2;
    // From here kRight no longer holds; the right end has to be taken from the page's width.
    page.resize(4000, kHeight);  // a plot 1,150 wide: bins 57.5 twips apart
    ASSERT_TRUE(PrintHistoBinAxis(context, page));
    // A label is printed only if it starts left of this limit, which keeps the width of "00.000"
    // and 250 twips free before the units.
    const double room = page.Width() - 2100 - page.TextWidth("00.000") - 250;
    std::size_t labelled = 0;
    // The units stand in the same row as the labels and are not counted.
    for (const auto& text : textsAt(kBase + 175)) labelled += text != "u0              ";
    EXPECT_EQ(labelled,
              static_cast<std::size_t>(std::ceil((room - kLeft) / static_cast<double>(1150.0f / 20))));
    EXPECT_TRUE(textsAt(kTop - 250).empty()) << "no value row for a trace never counted";
    std::size_t grid = 0;
    for (const auto& line : page.itemsOf(DrawnItem::Kind::Line)) {
        // Grid style 2 draws dotted, which tells the grid from the solid ticks and axis lines.
        if (line.pen.style != platform::ui::DrawStyle::Dot) continue;
        ++grid;
        EXPECT_EQ(line.y2, kTop);
        EXPECT_EQ(line.pen.widthPixels, 1);
    }
    EXPECT_EQ(grid, 20u) << "every bin has its tick and grid line";

    // No record of the axis channel in the current outing slot: nothing but the colour is set.
    folder().CurrentChannel = 5;
    page.Cls();
    EXPECT_FALSE(PrintHistoBinAxis(context, page));
    EXPECT_TRUE(page.items().empty());
}

}  // namespace
}  // namespace analysis::print::charts
