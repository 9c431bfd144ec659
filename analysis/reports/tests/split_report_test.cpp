// The split report on an outing made by the test-data writer, checked cell by cell.

#include <gtest/gtest.h>

#include "analysis/reports/tests/report_fixture.h"

namespace analysis::reports::test {
namespace {

using Row = std::vector<std::string>;

class SplitReportTest : public ReportFixture {
protected:
    // Out lap 10 s, lap 12 s, the fast lap 11 s, the in lap 12 s; 300 m each at a steady speed.
    void openOuting() {
        OutingPlan plan;
        plan.Laps = {{10000}, {12000}, {11000}, {12000}};
        openPlan(plan, 0);
        ASSERT_EQ(outing().FastLap, 2);
    }
    void loadSplits(std::vector<std::int32_t> entries) {
        session->Track.Loaded = core::kTrue;
        session->Track.TrackSplitCount = static_cast<std::int16_t>(entries.size());
        entries.push_back(0);  // the spare entry
        session->Track.TrackSplits = entries;
    }
    ReportOutcome runSplits() { return RunSplitReport(*run, define(kSplitReport, {})); }
};

TEST_F(SplitReportTest, LaysOutTheLapsSectionsBestAndRollRows) {
    openOuting();
    loadSplits({0, 100, 200});
    const auto outcome = runSplits();
    ASSERT_TRUE(outcome.Completed);
    EXPECT_FALSE(outcome.Message);
    EXPECT_EQ(sheet(3).Name, "Splits");
    EXPECT_EQ(rowTexts(3, 2, 1), (Row{"Split Report (1)"}));
    EXPECT_EQ(rowTexts(3, 4, 2), (Row{"Date:", " " + outing().DateText}));
    EXPECT_EQ(rowTexts(3, 10, 7), (Row{"Lap", "Time", "S1", "S2", "S3", "Diff", "Datum"}));
    for (int c = 1; c <= 7; ++c) EXPECT_TRUE(bold(3, 10, c)) << c;
    // Each lap's three sections are a third of its lap time; the differences to the fast lap,
    // and without a datum " --- ".
    const Row laps[] = {
        {"Out", "0:10.000", "03.33", "03.33", "03.33", "-01.00", " --- "},
        {"002", "0:12.000", "04.00", "04.00", "04.00", "01.00", " --- "},
        {"Fast", "0:11.000", "03.67", "03.67", "03.67", "00.00", " --- "},
        {"In", "0:12.000", "04.00", "04.00", "04.00", "01.00", " --- "},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(3, 11 + i, 7), laps[i]);
        EXPECT_TRUE(bold(3, 11 + i, 1));
        EXPECT_FALSE(bold(3, 11 + i, 3));
    }
    // R = 15: Best on row 16 (the out lap's first and the in lap's last section left out),
    // Roll on row 18.
    EXPECT_EQ(rowTexts(3, 15, 7), Row(7));
    const Row best = rowTexts(3, 16, 7);
    EXPECT_EQ(best[0], "Best");
    EXPECT_EQ((Row{best[2], best[3], best[4]}), (Row{"03.67", "03.33", "03.33"}));
    EXPECT_EQ(best[1], "0:10.333");
    EXPECT_EQ(best[5], "00.67");
    const Row roll = rowTexts(3, 18, 7);
    EXPECT_EQ(roll[0], "Roll");
    EXPECT_EQ(roll[1], "0:10.000");  // the out lap's own sections
    EXPECT_EQ((Row{roll[2], roll[3], roll[4]}), (Row{"03.33", "03.33", "03.33"}));
    EXPECT_EQ(roll[5], "01.00");
    EXPECT_EQ(rowTexts(3, 19, 5), Row(5));
    EXPECT_TRUE(bold(3, 16, 1));
    EXPECT_TRUE(bold(3, 19, 1));  // the cleared rows are bold
    EXPECT_FALSE(bold(3, 16, 3));
}

TEST_F(SplitReportTest, LeavesUnreachedSplitPointsOutOfBestAndRoll) {
    openOuting();
    // The second split point lies beyond every lap: no lap times sections 2 and 3, so neither
    // the Best nor the Roll rows can be made of them.
    loadSplits({0, 100, 5000});
    ASSERT_TRUE(runSplits().Completed);
    EXPECT_EQ(rowTexts(3, 12, 5), (Row{"002", "0:12.000", "04.00", " --- ", " --- "}));
    const Row best = rowTexts(3, 16, 6);
    EXPECT_EQ(best, (Row{"Best", " --- ", "03.67", " --- ", " --- ", " --- "}));
    EXPECT_EQ(rowTexts(3, 18, 6), (Row{"Roll", " --- ", "", "", "", " --- "}));
}

TEST_F(SplitReportTest, HiddenLapsLeaveNoRowAndRuleOutTheLapBeforeThemFromRoll) {
    openOuting();
    loadSplits({0, 100, 200});
    outing().Laps[1].Hidden = core::kTrue;
    ASSERT_TRUE(runSplits().Completed);
    EXPECT_EQ(rowTexts(3, 12, 1), (Row{"Fast"}));
    EXPECT_EQ(rowTexts(3, 13, 1), (Row{"In"}));
    EXPECT_EQ(rowTexts(3, 15, 1), (Row{"Best"}));
    // The out lap's run into lap 1 is ruled out; the fast lap's own sections (scaled to add up
    // to its time within their rounding) are the quickest run left.
    EXPECT_EQ(rowTexts(3, 17, 2), (Row{"Roll", "0:10.999"}));
}

TEST_F(SplitReportTest, ListsEveryLapWhenOnlyFastLapsAreAskedFor) {
    openOuting();
    loadSplits({0, 100, 200});
    session->Options.OnlyFastLaps = core::kTrue;
    ASSERT_TRUE(runSplits().Completed);
    EXPECT_EQ(rowTexts(3, 11, 1), (Row{"Out"}));
    EXPECT_EQ(rowTexts(3, 14, 1), (Row{"In"}));
    EXPECT_EQ(rowTexts(3, 16, 1), (Row{"Best"}));
}

TEST_F(SplitReportTest, ComparesWithTheDatumLapOfAnotherOuting) {
    openOuting();
    OutingPlan other;
    other.Session = 3;
    other.Laps = {{10000}, {10500}, {10000}};
    openPlan(other, 4);
    session->CurrentOuting = 0;
    folder().DatumOuting = 4;
    folder().DatumLap = 1;
    loadSplits({0, 100, 200});
    ASSERT_TRUE(runSplits().Completed);
    EXPECT_EQ(rowTexts(3, 12, 7)[6], "01.50");   // 12 s against 10.5 s
    EXPECT_EQ(rowTexts(3, 13, 7)[6], "00.50");   // 11 s
    EXPECT_EQ(rowTexts(3, 11, 7)[6], "-00.50");  // 10 s
}

TEST_F(SplitReportTest, WithoutADistanceChannelOnlyTheLapRowsAreWritten) {
    OutingPlan plan;
    plan.Laps = {{10000}, {12000}, {11000}, {12000}};
    plan.WithDistance = false;
    openPlan(plan, 0);
    loadSplits({0, 100, 200});
    const auto outcome = runSplits();
    ASSERT_TRUE(outcome.Message);
    EXPECT_EQ(*outcome.Message, (shared::UserMessage{"Split Times", "No distance data"}));
    EXPECT_EQ(rowTexts(3, 14, 2), (Row{"In", "0:12.000"}));
    EXPECT_EQ(rowTexts(3, 12, 3)[2], "");
    EXPECT_EQ(sheet(3).lastRow(), 14);
}

TEST_F(SplitReportTest, WithoutATrackTheDifferencesMoveUp) {
    openOuting();
    const auto none = runSplits();
    EXPECT_FALSE(none.Message);
    EXPECT_EQ(rowTexts(3, 10, 4), (Row{"Lap", "Time", "Diff", "Datum"}));
    EXPECT_EQ(rowTexts(3, 12, 4), (Row{"002", "0:12.000", "01.00", " --- "}));
    EXPECT_EQ(sheet(3).lastRow(), 14);
}

TEST_F(SplitReportTest, OneSectionPerLapWithoutSplitPoints) {
    openOuting();
    loadSplits({0});
    ASSERT_TRUE(runSplits().Completed);
    EXPECT_EQ(rowTexts(3, 10, 5), (Row{"Lap", "Time", "S1", "Diff", "Datum"}));
    EXPECT_EQ(rowTexts(3, 12, 3), (Row{"002", "0:12.000", "12.00"}));
    // Best leaves out the out and the in lap; Roll may take the out lap.
    EXPECT_EQ(rowTexts(3, 16, 4), (Row{"Best", "0:11.000", "11.00", "00.00"}));
    EXPECT_EQ(rowTexts(3, 18, 4), (Row{"Roll", "0:10.000", "10.00", "01.00"}));
}

}  // namespace
}  // namespace analysis::reports::test
