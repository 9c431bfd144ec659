#include "analysis/print/graphs/page_header.h"

#include <gtest/gtest.h>

#include "analysis/print/graphs/tests/print_fixture.h"

namespace analysis::print::graphs {
namespace {

using test::DrawnItem;
using test::PrintFixture;
using test::RecordingSurface;

struct PageHeaderTest : PrintFixture, ::testing::Test {
    void SetUp() override {
        auto font = page.font();
        font.pointSize = 6;
        page.setFont(font);
    }
    double column(int n) const { return page.TextWidth("0") * (n - 1); }
    // The texts printed on the text line `line` (0 the labels), left to right.
    std::vector<std::string> line(int n) const {
        const double y = 11000 + 500 - 3000 + n * page.TextHeight("0");
        std::vector<std::string> found;
        for (const DrawnItem& item : page.itemsOf(DrawnItem::Kind::Text))
            if (item.y1 == y) found.push_back(item.text);
        return found;
    }
    core::OutingRecord& sampleOuting() {
        core::OutingRecord& o = outing(0, {0, 65000, 130500, 190000}, 2, 0.1f);
        o.SessionNumber = 2;
        o.OutingNumber = 4;
        o.CountedLaps = 11;
        o.CurrentLap = 2;
        o.DateText = "14/12/2026";
        platform::storeText(o.Driver, "A. Driver");
        platform::storeText(o.Car, "Car 7");
        platform::storeText(o.Channels[0].ChannelName, "Engine Oil Temperature");
        platform::storeText(o.Channels[0].Units, "degC");
        o.Channels[0].FilterType = 2;
        return o;
    }
};

const std::vector<std::string> kLabels = {
    "File :", "Date :", "Driver :", "Car", "Lap Time :", "Channel :", "Units :", "Filter :", "Rate :"};

// No outing loaded: the label line alone, in black, 500 twips below the plotting area, each
// label at its text column.
TEST_F(PageHeaderTest, WithNoOutingOnlyTheLabelLineIsPrinted) {
    ASSERT_TRUE(PrintPageHeader(context, page));
    EXPECT_EQ(page.texts(), kLabels);
    const int columns[] = {5, 25, 55, 75, 95, 110, 130, 145, 160};
    const auto texts = page.itemsOf(DrawnItem::Kind::Text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_DOUBLE_EQ(texts[i].x1, column(columns[i])) << texts[i].text;
        EXPECT_DOUBLE_EQ(texts[i].y1, 8500) << texts[i].text;
        EXPECT_EQ(texts[i].pen.colour, platform::ui::kBlack);
    }
}

// A trace line: the outing label with the outing's current lap, the stored texts without
// their padding, the lap's own time, the channel name cut to 14 characters, the filter's name and the
// rate in samples a second; in the trace's colour.
TEST_F(PageHeaderTest, ATraceLineDescribesItsTraceInItsColour) {
    sampleOuting();
    showOnly(0, {0});
    folder().Outings[0].Laps[2].Shown = core::kFalse;
    ASSERT_TRUE(PrintPageHeader(context, page));
    const std::vector<std::string> lap0 = {"[002.004.013]",    "14/12/2026", "A. Driver", "Car 7", "1:05.000",
                                           "Engine Oil Tem..", "degC",       "Low-pass",  "100"};
    EXPECT_EQ(line(1), lap0);
    std::vector<std::string> lap1 = lap0;
    lap1[4] = "1:05.500";  // two laps of one outing: one label, each its own time
    EXPECT_EQ(line(2), lap1);
    EXPECT_TRUE(line(3).empty());
    for (const DrawnItem& item : page.itemsOf(DrawnItem::Kind::Text)) {
        if (item.y1 == 8500) continue;
        EXPECT_EQ(item.pen.colour, palette[0]) << item.text;
    }
}

// "PrintLegendCount" limits the trace lines, tested after a line: at least one is printed.
TEST_F(PageHeaderTest, TheLegendCountLimitsTheTraceLinesButOneIsAlwaysPrinted) {
    const struct {
        std::int16_t legendCount;
        int lines;
    } cases[] = {{4, 4}, {0, 1}, {-3, 1}, {2, 2}, {9, 6}};
    for (const auto& c : cases) {
        PrintFixture f;
        f.outing(0, {0, 1000, 2000, 3000}, 2);  // six displayed traces
        f.options.PrintLegendCount = c.legendCount;
        ASSERT_TRUE(PrintPageHeader(f.context, f.page));
        EXPECT_EQ(f.page.texts().size(), 9u * static_cast<std::size_t>(1 + c.lines)) << c.legendCount;
    }
}

// The traces come in outing, lap and channel order; slots not loaded and hidden laps and
// channels are passed over.
TEST_F(PageHeaderTest, TraceLinesFollowTheDisplayedTracesInOrder) {
    outing(1, {0, 1000, 2000}, 3);
    outing(3, {0, 1000}, 2);
    folder().Outings[1].Laps[0].Shown = core::kFalse;
    folder().Outings[1].Laps[1].Channels[1].Shown = core::kFalse;
    folder().Outings[3].OutingNumber = 9;
    options.PrintLegendCount = 10;
    ASSERT_TRUE(PrintPageHeader(context, page));
    std::vector<std::string> channels;
    for (int n = 1; !line(n).empty(); ++n) channels.push_back(line(n).at(0) + line(n).at(5));
    EXPECT_EQ(channels, (std::vector<std::string>{"[000.000.000]Channel 0", "[000.000.000]Channel 2",
                                                  "[000.009.000]Channel 0", "[000.009.000]Channel 1"}));
}

// With the track's lap display set to speeds the fifth column is headed for them and holds
// the average speed over the official length.
TEST_F(PageHeaderTest, TheLapSpeedDisplayPrintsAverageSpeeds) {
    sampleOuting();
    showOnly(0, {1});
    session.Track.Loaded = core::kTrue;
    session.Track.TrackLapTimeOption = core::kTrue;
    session.Track.TrackLengthDisplay = 4.5f;
    options.PrintLegendCount = 1;
    ASSERT_TRUE(PrintPageHeader(context, page));
    EXPECT_EQ(line(0)[4], "Avg Speed :");
    EXPECT_EQ(line(1)[4], "249.2");  // 4.5 km in 65 s
}

// A lap whose closing record is missing ends the header at that trace.
TEST_F(PageHeaderTest, ALapWithoutItsClosingRecordEndsTheHeader) {
    outing(0, {0, 1000}, 1);
    folder().Outings[0].Laps.pop_back();
    folder().Outings[0].LapCount = 1;
    EXPECT_FALSE(PrintPageHeader(context, page));
    EXPECT_EQ(page.texts(), kLabels);
}

TEST(GetOutingLabel, PadsToThreeDigitsAndKeepsLargerNumbers) {
    PrintFixture f;
    core::OutingRecord& o = f.outing(0, {0, 1000}, 1);
    o.SessionNumber = 1234;
    o.OutingNumber = 7;
    o.CountedLaps = 98;
    o.CurrentLap = 3;
    EXPECT_EQ(GetOutingLabel(f.context, 0), "[1234.007.101]");
}

}  // namespace
}  // namespace analysis::print::graphs
