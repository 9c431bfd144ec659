// The frequency window's engine on a recording surface: where the spectra are drawn, the axes'
// ticks and labels, the cursor read-outs and the numerics panel, and its mouse and keys.

#include "analysis/spectrum/frequency_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/plot/tests/plot_fixture.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "analysis/spectrum/spectrum.h"
#include "platform/ui/recording_surface.h"
#include "shared/format_helpers.h"

namespace analysis::spectrum {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

// A plot 9,000 twips wide (750 to 9,750) and 4,000 high (400 to 4,400).
constexpr double kWidth = 10050;
constexpr double kHeight = 5050;

class FrequencyGraphTest : public ::testing::Test, public plot::test::PlotFixture {
protected:
    void SetUp() override {
        options.VerticalGrid = core::kFalse;
        options.HorizontalGrid = core::kFalse;
        globals.GraphForeColor = 0x000000;
        globals.GraphBackColor = 0xFFFFFF;
    }
    /// One outing of two laps with `channels` channels at `rateHz`, each lap's samples a cosine
    /// of `periods` periods in 1,024 samples (and more to spare), the time window over them.
    void oneOuting(int channels, float rateHz, int periods = 64) {
        outing(0, {0, 20000, 40000}, channels, rateHz / 1000);
        std::vector<float> x(4096);
        for (std::size_t n = 0; n < x.size(); ++n)
            x[n] = static_cast<float>(
                8 * std::cos(2 * std::numbers::pi * periods * static_cast<double>(n) / 1024));
        for (std::int16_t lap = 0; lap < 2; ++lap)
            for (std::int16_t c = 0; c < channels; ++c) samples(0, lap, c, x);
        folder().TimeZoomRange = {0, static_cast<std::int32_t>(std::lround(1024 * 1000 / rateHz))};
        for (auto& channel : folder().Outings[0].Channels) channel.FftAutoScale = core::kTrue;
        folder().Outings[0].CurrentLap = 0;
        folder().CurrentChannel = 0;
        plot::GetTileCount(context);
    }
    std::vector<DrawnItem> polylines() const { return picture.itemsOf(DrawnItem::Kind::Polyline); }
    core::LapChannelRecord& trace(std::int16_t lap, std::int16_t channel) {
        return folder().Outings[0].Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(
            channel)];
    }
    std::vector<std::string> axisLabels() const {
        std::vector<std::string> out;
        for (const auto& item : picture.itemsOf(DrawnItem::Kind::Text))
            if (item.y1 == kHeight - 650 + 175) out.push_back(item.text);
        return out;
    }

    RecordingSurface picture{kWidth, kHeight};
    std::vector<plot::GraphPopup> popups;
    int treeLoads = 0;
    FrequencyGraphCalls calls() {
        FrequencyGraphCalls c;
        c.popup = [this](plot::GraphPopup p) { popups.push_back(p); };
        c.loadTreeData = [this] { ++treeLoads; };
        return c;
    }
};

TEST_F(FrequencyGraphTest, FindMaxFrequencyCountsHiddenOutingsAndIsAtLeastOne) {
    EXPECT_FLOAT_EQ(FindMaxFrequency(context), 1.0f) << "no outing";
    outing(0, {0, 1000, 2000}, 1, 0.1f);
    outing(1, {0, 1000, 2000}, 1, 0.5f);
    folder().Outings[1].Hidden = core::kTrue;
    EXPECT_FLOAT_EQ(FindMaxFrequency(context), 500.0f);
    folder().Outings[1].Laps[0].Shown = core::kFalse;
    folder().Outings[1].Laps[1].Shown = core::kFalse;
    EXPECT_FLOAT_EQ(FindMaxFrequency(context), 100.0f) << "only shown laps count";
    folder().Outings[0].Channels[0].SampleRate = 0.0005f;
    EXPECT_FLOAT_EQ(FindMaxFrequency(context), 1.0f);
}

TEST_F(FrequencyGraphTest, EachElementIsDrawnAtItsOwnBinsFrequency) {
    // 1,000 samples a second, 1,024 points: element k at (k + 1) * 1000 / 1024 Hz; the range
    // is 0 to 1,000 half-hertz units (500 Hz) over 9,000 twips, 9 twips a unit.
    oneOuting(1, 1000);
    folder().Outings[0].Laps[1].Shown = core::kFalse;
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqGraphs();
    const std::vector<DrawnItem> lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<platform::ui::PixelPoint>& points = lines[0].points;
    ASSERT_EQ(points.size(), 512u) << "every element that holds data";
    for (std::size_t k : {std::size_t{0}, std::size_t{63}, std::size_t{511}}) {
        SCOPED_TRACE(k);
        const double x = 750 + spectrumPlace(static_cast<std::int32_t>(k), 1024, 1000) * 9.0;
        EXPECT_EQ(points[k].x, static_cast<std::int32_t>(std::nearbyint(x)) / 15);
    }
    EXPECT_EQ(points[511].x, 9750 / 15) << "half the rate is the range's right end";
    // The cosine's 64 periods stand in element 63, at 62.5 Hz: the peak of the trace is there.
    const auto peak = std::min_element(points.begin(), points.end(),
                                       [](const auto& a, const auto& b) { return a.y < b.y; });
    EXPECT_EQ(peak - points.begin(), 63);
}

TEST_F(FrequencyGraphTest, TheScaleTakesEveryElementSoAPeakInTheUpperHalfIsNotClipped) {
    // 400 periods in 1,024 samples: the peak is element 399, well above a quarter of the 512.
    oneOuting(1, 1000, 400);
    folder().Outings[0].Laps[1].Shown = core::kFalse;
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqGraphs();
    const core::ChannelRecord& record = folder().Outings[0].Channels[0];
    EXPECT_GE(record.FftScaleInUseMaximum, trace(0, 0).Spectrum[399]);
    EXPECT_NEAR(trace(0, 0).Spectrum[399], 4.0f, 1e-4);
    const std::vector<DrawnItem> lines = polylines();
    ASSERT_EQ(lines.size(), 1u);
    const auto& points = lines[0].points;
    EXPECT_GT(points[399].y, 400 / 15) << "the peak stands below the plot's top";
}

TEST_F(FrequencyGraphTest, FrequencyAxisTicksAndLabels) {
    const struct {
        float start;
        float end;
        std::vector<std::string> firstLabels;
        double firstTickX;
    } cases[] = {
        // 0 to 1000 units: ticks every 20, labels every 100 units, "0.0" above a range of 100.
        {0, 1000, {"0.0", "50.0", "100.0", "150.0"}, 750},
        // 37 to 80: ticks every unit from 37, labels on whole multiples of 5 units.
        {37, 80, {"20.00", "22.50", "25.00"}, 750},
        // A range of exactly 10 uses two decimals, one below 10 three.
        {0, 10, {"0.00", "0.50", "1.00"}, 750},
        {0, 9.99f, {"0.000", "0.500", "1.000"}, 750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        oneOuting(1, 1000);
        folder().FreqRangeSet = core::kTrue;
        folder().FreqRangeStart = c.start;
        folder().FreqRangeEnd = c.end;
        FrequencyGraph graph(context, picture, calls());
        picture.Cls();
        graph.DrawFreqAxis();
        const std::vector<std::string> labels = axisLabels();
        ASSERT_GE(labels.size(), c.firstLabels.size() + 1);
        EXPECT_EQ(std::vector<std::string>(labels.begin(),
                                           labels.begin() + static_cast<long>(c.firstLabels.size())),
                  c.firstLabels);
        EXPECT_EQ(labels.back(), "Hz");
        const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
        EXPECT_EQ(lines.front().x1, c.firstTickX);
    }
}

TEST_F(FrequencyGraphTest, ANarrowRangeFarFromZeroEndsWithItsOwnFewTicks) {
    oneOuting(1, 1000);
    folder().FreqRangeSet = core::kTrue;
    folder().FreqRangeStart = 16777216.0f;  // 2^24: a float counter from 0 would stop advancing here
    folder().FreqRangeEnd = 16777220.0f;
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqAxis();
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_LE(lines.size(), 60u);
    EXPECT_EQ(lines.front().x1, 750) << "the first tick stands on the range's start";

    folder().FreqRangeEnd = folder().FreqRangeStart;
    picture.Cls();
    graph.DrawFreqAxis();
    EXPECT_NE(picture.findText("No Frequency"), nullptr);
}

TEST_F(FrequencyGraphTest, LeftAxisLabelsTheScaleAndSetsTheCaption) {
    oneOuting(1, 1000);
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqGraphs();
    EXPECT_EQ(graph.caption(), "Channel 0 vs Frequency");
    EXPECT_NE(picture.findText("PSD"), nullptr);
    const core::ChannelRecord& record = folder().Outings[0].Channels[0];
    EXPECT_NE(picture.findText(shared::FormatValue(record.FftScaleInUseMinimum)), nullptr);

    // With automatic tiles the trace's own axis stands in for it, headed by its channel.
    folder().StackedBands = core::kTrue;
    options.AutoTileMode = core::kTrue;
    picture.Cls();
    graph.DrawFreqGraphs();
    EXPECT_EQ(picture.findText("PSD"), nullptr);
    EXPECT_NE(picture.findText(std::string("Channel 0") + std::string(23, ' ')), nullptr);
}

TEST_F(FrequencyGraphTest, CursorReadsEachTracesElementAtItsFrequency) {
    // Two channels at different rates share one cursor; each reads the element of its own bin.
    oneOuting(2, 1000);
    folder().Outings[0].Channels[1].SampleRate = 0.5f;
    folder().Outings[0].Laps[1].Shown = core::kFalse;
    folder().Outings[0].Channels[0].FftDecimals = 3;
    folder().Outings[0].Channels[1].FftDecimals = 3;
    plot::GetTileCount(context);
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqGraphs();
    ASSERT_EQ(graph.numerics().Rows.size(), 2u);
    EXPECT_TRUE(graph.numerics().Rows[0].Caption.empty()) << "rows are empty until the cursor moves";
    EXPECT_EQ(graph.numerics().TileHeadings[0], "Channel 0 (u0)");

    // The 64 periods of channel 0 are at 62.5 Hz = 125 units; channel 1 (500 a second) has
    // its 64 periods at 31.25 Hz, and at 125 units reads its element 127.
    folder().CursorTime = 125;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.numerics().CursorText, "62.50");
    EXPECT_FLOAT_EQ(folder().CursorValue, trace(0, 0).Spectrum[63]);
    EXPECT_NEAR(folder().CursorValue, 4.0f, 1e-4);
    EXPECT_EQ(graph.numerics().Rows[0].Caption, " 4.000");
    EXPECT_EQ(graph.numerics().Rows[1].Caption,
              plot::FormatFftValue(context, 0, 1, trace(0, 1).Spectrum[127]));
    EXPECT_EQ(graph.numerics().Rows[0].BackColor, platform::ui::kButtonFace) << "the axis trace";
    EXPECT_EQ(graph.numerics().Rows[1].BackColor, globals.GraphBackColor);

    // Beyond a trace's last element its row reads 0 and the axis value stays.
    folder().CursorTime = 1234.567f;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.numerics().CursorText, "617.28");
    EXPECT_EQ(graph.numerics().Rows[1].Caption, " 0.000");
    EXPECT_NEAR(folder().CursorValue, 4.0f, 1e-4);
}

TEST_F(FrequencyGraphTest, TitleLineGivesLapTimeFilterAndRate) {
    oneOuting(1, 200);
    folder().Outings[0].Channels[0].FilterType = 2;
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqGraphs();
    folder().CursorTime = 10;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.titleLine(),
              "Lap Time : " + plot::FormatLapTimeOrSpeed(plot::loadedLapDisplay(context), 20000) +
                  "    Filter : Low-pass    Rate : 200 Hz");
    options.ShowStatistics = core::kFalse;
    graph.UpdateCursorValues();
    EXPECT_EQ(graph.titleLine(), "");
}

TEST_F(FrequencyGraphTest, MouseMovesTheCursorAndADragToTheRightZoomsTheRange) {
    oneOuting(1, 1000);
    FrequencyGraph graph(context, picture, calls());
    graph.DrawFreqGraphs();
    graph.MouseMove(0, 0, 750 + 9 * 200, 1000);  // 200 units: 100 Hz
    EXPECT_EQ(globals.ActiveWindowType, plot::kFrequency);
    EXPECT_FLOAT_EQ(folder().CursorTime, 200);
    EXPECT_EQ(graph.CursorX, 750 + 9 * 200);
    EXPECT_EQ(graph.numerics().CursorText, "100.00");

    // The keys step by 1, 5 with Shift, 2 with Ctrl and not at all with Alt.
    const struct {
        plot::GraphKey key;
        int shift;
        float cursor;
    } steps[] = {{plot::GraphKey::Right, 0, 201},
                 {plot::GraphKey::Right, 1, 206},
                 {plot::GraphKey::Left, 2, 204},
                 {plot::GraphKey::Left, 4, 204}};
    for (const auto& s : steps) {
        graph.KeyDown(s.key, s.shift);
        EXPECT_FLOAT_EQ(folder().CursorTime, s.cursor);
    }
    EXPECT_DOUBLE_EQ(graph.CursorX, 750 + 9 * 204.0);

    // Held left button: the cursor stays. Released 1,800 twips to the right: 204 to 404 units.
    graph.MouseMove(1, 0, 750 + 9 * 404, 1000);
    EXPECT_FLOAT_EQ(folder().CursorTime, 204);
    graph.MouseUp(1, 0, 750 + 9 * 404, 1000);
    EXPECT_EQ(folder().FreqRangeSet, core::kTrue);
    EXPECT_FLOAT_EQ(folder().FreqRangeStart, 204);
    EXPECT_FLOAT_EQ(folder().FreqRangeEnd, 404);
    EXPECT_EQ(graph.CursorX, -1000) << "the redraw removes the cursor";

    // The keys need a standing cursor; a right click left of the plot pops up the axis menu.
    graph.KeyDown(plot::GraphKey::Right, 0);
    EXPECT_FLOAT_EQ(folder().CursorTime, 204);
    graph.MouseUp(2, 0, 300, 1000);
    graph.MouseUp(2, 0, 5000, 1000);
    EXPECT_EQ(popups, std::vector<plot::GraphPopup>{plot::GraphPopup::CurrentAxis});
}

TEST_F(FrequencyGraphTest, ADroppedChannelIsShownAndBecomesTheAxisChannel) {
    oneOuting(3, 1000);
    trace(0, 2).Shown = core::kFalse;
    FrequencyGraph graph(context, picture, calls());
    for (const char* ignored : {"", "A", "H"}) graph.DragDrop(ignored);
    EXPECT_EQ(treeLoads, 0);
    graph.DragDrop("002");
    EXPECT_EQ(trace(0, 2).Shown, core::kTrue);
    EXPECT_EQ(folder().CurrentChannel, 2);
    EXPECT_EQ(treeLoads, 1);
}

}  // namespace
}  // namespace analysis::spectrum
