// The global report on outings made by the test-data writer, checked cell by cell.

#include <gtest/gtest.h>

#include "analysis/reports/tests/report_fixture.h"

namespace analysis::reports::test {
namespace {

using Row = std::vector<std::string>;

class GlobalReportTest : public ReportFixture {
protected:
    // Slot 0: session 2 outing 5, four laps with the oil temperature logged. Slot 1: session 1
    // outing 9, three laps without it; it is listed first.
    void openTwoOutings() {
        OutingPlan a;
        a.Session = 2, a.Outing = 5;
        a.Laps = {{10000, 2.0f, 3000}, {12000, 3.5f, 4000}, {11000, 4.25f, 2500}, {12000, 3.0f, 6000}};
        openPlan(a, 0);
        OutingPlan b;
        b.Session = 1, b.Outing = 9, b.WithOil = false, b.LapNumber = 12;
        b.Laps = {{10000}, {9000, 5.0f, 1000}, {10000}};
        openPlan(b, 1);
    }
    std::int16_t teamReport() {
        return define(kGlobalReport, {{"BRAKE P", kStatMax},
                                      {"DISTANCE", kStatAtSame},
                                      {"OIL T", kStatDelta},
                                      {"DISTANCE", kStatExit}});
    }
};

TEST_F(GlobalReportTest, ListsEveryOutingInDisplayOrderWithALapRowPerLap) {
    openTwoOutings();
    const auto outcome = RunGlobalReport(*run, teamReport());
    EXPECT_TRUE(outcome.Completed);
    EXPECT_EQ(sheet(2).Name, "Global");
    EXPECT_EQ(rowTexts(2, 2, 3), (Row{"Global Report (1)", "", "Team report"}));
    EXPECT_TRUE(bold(2, 2, 1));
    EXPECT_FALSE(bold(2, 2, 3));

    // The first block is the outing of session 1: its header block, headings and laps.
    EXPECT_EQ(rowTexts(2, 4, 1), (Row{"Date:"}));
    EXPECT_EQ(rowTexts(2, 5, 2)[1], folder().Outings[1].OutingLabel);
    EXPECT_EQ(rowTexts(2, 10, 6), (Row{"Lap", "Time", "BRAKE P", "DISTANCE", "OIL T", "DISTANCE"}));
    EXPECT_EQ(rowTexts(2, 11, 6), (Row{"", "", "Max", "At Same", "Delta", "Exit"}));
    for (int c = 1; c <= 6; ++c) EXPECT_TRUE(bold(2, 10, c)) << c;
    EXPECT_TRUE(bold(2, 11, 3));
    const Row first[] = {
        {"012", "0:10.000", " 2.00", " 90", " --- ", " 300"},
        {"013", "0:09.000", " 5.00", " 333", " --- ", " 600"},
        {"014", "0:10.000", " 2.00", " 690", " --- ", " 900"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(2, 13 + i, 6), first[i]);
        EXPECT_TRUE(bold(2, 13 + i, 1));
        EXPECT_FALSE(bold(2, 13 + i, 3));
    }
    EXPECT_EQ(rowTexts(2, 16, 6), Row(6));
    EXPECT_EQ(rowTexts(2, 17, 6), Row(6));

    // Two empty rows on, the outing of session 2. The oil temperature's rise over each lap
    // takes the sample at the closing beacon; "At Same" reads the distance where the brake
    // pressure peaked.
    EXPECT_EQ(rowTexts(2, 18, 1), (Row{"Date:"}));
    EXPECT_EQ(rowTexts(2, 19, 2)[1], folder().Outings[0].OutingLabel);
    EXPECT_EQ(rowTexts(2, 24, 2), (Row{"Lap", "Time"}));
    const Row second[] = {
        {"001", "0:10.000", " 2.00", " 90", " 1.0", " 300"},
        {"002", "0:12.000", " 3.50", " 400", " 1.0", " 600"},
        {"003", "0:11.000", " 4.25", " 668", " 1.0", " 900"},
        {"004", "0:12.000", " 3.00", " 1050", " 0.0", " 1200"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(2, 27 + i, 6), second[i]);
    }
    EXPECT_EQ(sheet(2).lastRow(), 30);
    EXPECT_EQ(output.RowCounters.Global, 2);  // the global report leaves its counter
}

TEST_F(GlobalReportTest, LeavesOutHiddenLapsAndListsOnlyFastLapsWhenAsked) {
    openTwoOutings();
    const std::int16_t report = teamReport();
    folder().Outings[0].Laps[1].Hidden = core::kTrue;
    ASSERT_TRUE(RunGlobalReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(2, 27, 1), (Row{"001"}));
    EXPECT_EQ(rowTexts(2, 28, 1), (Row{"003"}));
    EXPECT_EQ(rowTexts(2, 29, 1), (Row{"004"}));
    EXPECT_EQ(sheet(2).lastRow(), 29);

    // Only fast laps: one row per outing, its fast lap; a hidden fast lap gives none.
    session->Options.OnlyFastLaps = core::kTrue;
    ASSERT_EQ(folder().Outings[0].FastLap, 2);
    ASSERT_EQ(folder().Outings[1].FastLap, 1);
    output.RowCounters.Global = 2;
    ASSERT_TRUE(RunGlobalReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(2, 13, 2), (Row{"013", "0:09.000"}));
    EXPECT_EQ(rowTexts(2, 14, 1), Row(1));
    EXPECT_EQ(rowTexts(2, 16, 1), (Row{"Date:"}));  // the next block two empty rows on
    EXPECT_EQ(rowTexts(2, 25, 2), (Row{"003", "0:11.000"}));
    EXPECT_EQ(sheet(2).lastRow(), 25);
    folder().Outings[0].Laps[2].Hidden = core::kTrue;
    ASSERT_TRUE(RunGlobalReport(*run, report).Completed);
    EXPECT_EQ(sheet(2).lastRow(), 23);  // the second block's statistic names
}

TEST_F(GlobalReportTest, ARefreshClearsTheSheetAndWritesTheSameCells) {
    openTwoOutings();
    const std::int16_t report = teamReport();
    ASSERT_TRUE(output.SelectReportSheet(2, "Old"));
    ASSERT_TRUE(output.WriteReportCell(200, 20, "left from before", true, "255"));
    ASSERT_TRUE(RunGlobalReport(*run, report).Completed);
    const auto cells = sheet(2).cells();
    EXPECT_EQ(sheet(2).cell(200, 20), nullptr);
    output.RowCounters.Global = 2;
    ASSERT_TRUE(RunGlobalReport(*run, report).Completed);
    EXPECT_EQ(sheet(2).cells(), cells);
}

TEST_F(GlobalReportTest, UsesAsManyOfTheFirstEntriesAsHaveNamesWithoutEmpty) {
    openTwoOutings();
    // "Tank empty" is an entry in use by its place, but its name marks it free: the report
    // uses one entry fewer and leaves out the last used one.
    const std::int16_t report =
        define(kGlobalReport, {{"BRAKE P", kStatMax}, {"Tank empty", kStatMin}, {"OIL T", kStatMax}});
    ASSERT_TRUE(RunGlobalReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(2, 10, 5), (Row{"Lap", "Time", "BRAKE P", "Tank empty", ""}));
    EXPECT_EQ(rowTexts(2, 11, 4), (Row{"", "", "Max", "Min"}));
    EXPECT_EQ(rowTexts(2, 13, 4)[3], " --- ") << "the outing has no such channel";
}

TEST_F(GlobalReportTest, AFolderWithoutOutingsGivesTheTitleAlone) {
    ASSERT_TRUE(RunGlobalReport(*run, define(kGlobalReport, {{"BRAKE P", kStatMax}})).Completed);
    EXPECT_EQ(sheet(2).lastRow(), 2);
}

TEST_F(GlobalReportTest, AWorkbookWithoutTheSheetEndsTheReportWithoutWriting) {
    openTwoOutings();
    const std::int16_t report = teamReport();
    output.close();
    EXPECT_FALSE(RunGlobalReport(*run, report).Completed);
    EXPECT_FALSE(RunGlobalReport(*run, 40).Completed);  // no such definition
}

}  // namespace
}  // namespace analysis::reports::test
