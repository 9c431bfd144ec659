// The lap and event reports on outings made by the test-data writer, checked cell by cell.

#include <gtest/gtest.h>

#include "analysis/reports/tests/report_fixture.h"

namespace analysis::reports::test {
namespace {

using Row = std::vector<std::string>;

class LapEventReportTest : public ReportFixture {
protected:
    void openOuting(double startMetres = 0) {
        OutingPlan plan;
        plan.StartMetres = startMetres;
        plan.Laps = {{10000, 2.0f, 3000}, {12000, 3.5f, 4000}, {11000, 4.25f, 2500}, {12000, 3.0f, 6000}};
        openPlan(plan, 0);
    }
    void loadSplits(std::vector<std::int32_t> entries) {
        session->Track.Loaded = core::kTrue;
        session->Track.TrackSplitCount = static_cast<std::int16_t>(entries.size());
        entries.push_back(0);
        session->Track.TrackSplits = entries;
    }
};

TEST_F(LapEventReportTest, TheLapReportWritesARowPerSection) {
    openOuting();
    loadSplits({0, 100, 200});
    const std::int16_t report = define(kLapReport, {{"BRAKE P", kStatMax}, {"OIL T", kStatEntry}});
    ASSERT_TRUE(RunLapReport(*run, report).Completed);
    EXPECT_EQ(sheet(1).Name, "Lap");
    EXPECT_EQ(rowTexts(1, 2, 3), (Row{"Lap Report (1)", "", "Team report"}));
    EXPECT_EQ(rowTexts(1, 10, 5), (Row{"Lap", "Split", "Time", "BRAKE P", "OIL T"}));
    EXPECT_EQ(rowTexts(1, 11, 5), (Row{"", "", "", "Max", "Entry"}));
    // The out lap: 0.06 m a sample at 500 a second; a section ends at the first sample whose
    // rounded distance reaches the split point (1659 and 3325), the last at sample 4999.
    const Row rows[] = {
        {"001", "S0", "    0:03.318", " 2.00", " 80.0"},
        {"", "S1", "    0:03.332", " 1.00", " 80.0"},
        {"", "S2", "    0:03.348", " 1.00", " 80.0"},
        // Lap 2: 0.05 m a sample from 300 m (1990, 3990, 5999); its brake peak at 4 s lies in S1.
        {"002", "S0", "    0:03.980", " 1.00", " 81.0"},
        {"", "S1", "    0:04.000", " 3.50", " 81.0"},
        {"", "S2", "    0:04.018", " 1.00", " 81.0"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(1, 13 + i, 5), rows[i]);
        EXPECT_EQ(bold(1, 13 + i, 1), i % 3 == 0);
        EXPECT_FALSE(bold(1, 13 + i, 2));
    }
    EXPECT_EQ(rowTexts(1, 22, 2), (Row{"004", "S0"}));
    EXPECT_EQ(sheet(1).lastRow(), 24);
    EXPECT_EQ(output.RowCounters.Lap, 27);  // the row after the two empty rows
}

TEST_F(LapEventReportTest, TheLapReportUsesAsManyOfTheFirstEntriesAsHaveNamesWithoutEmpty) {
    openOuting();
    loadSplits({0, 100, 200});
    // Two names lack "empty": entries 0 and 1, and "OIL T" after them is left out.
    const std::int16_t report =
        define(kLapReport, {{"BRAKE P", kStatMax}, {"Tank empty", kStatMin}, {"OIL T", kStatEntry}});
    ASSERT_TRUE(RunLapReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(1, 10, 6), (Row{"Lap", "Split", "Time", "BRAKE P", "Tank empty", ""}));
    EXPECT_EQ(rowTexts(1, 13, 6), (Row{"001", "S0", "    0:03.318", " 2.00", " --- ", ""}));
}

TEST_F(LapEventReportTest, ALapThatNeverReachesASplitPointKeepsOnlyItsNumber) {
    openOuting();
    loadSplits({0, 100, 5000});
    const std::int16_t report = define(kLapReport, {{"BRAKE P", kStatMax}});
    ASSERT_TRUE(RunLapReport(*run, report).Completed);
    // Each lap writes S0 and stops: the next lap's number goes on the next row.
    EXPECT_EQ(rowTexts(1, 13, 2), (Row{"001", "S0"}));
    EXPECT_EQ(rowTexts(1, 14, 2), (Row{"002", "S0"}));
    EXPECT_EQ(rowTexts(1, 16, 2), (Row{"004", "S0"}));
    EXPECT_EQ(output.RowCounters.Lap, 19);

    // A first split point beyond every lap: each lap number overwrites the one before, and the
    // last stays alone in the first empty row after the block.
    loadSplits({0, 5000, 6000});
    output.RowCounters.Lap = 2;
    ASSERT_TRUE(RunLapReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(1, 13, 2), (Row{"004", ""}));
    EXPECT_EQ(sheet(1).lastRow(), 13);
    EXPECT_EQ(output.RowCounters.Lap, 15);
}

TEST_F(LapEventReportTest, TheLapReportTakesTheWholeLapWithoutSplitPoints) {
    openOuting();
    const std::int16_t report = define(kLapReport, {{"BRAKE P", kStatMax}});
    ASSERT_TRUE(RunLapReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(1, 14, 4), (Row{"002", "S0", "    0:11.998", " 3.50"}));
}

TEST_F(LapEventReportTest, TheEventReportTellsWhenAndWhereTheStatisticOccurred) {
    openOuting(1000);
    const std::int16_t report = define(kEventReport, {{"BRAKE P", kStatMax}, {"NOTHING", kStatMin}});
    ASSERT_TRUE(RunEventReport(*run, report).Completed);
    EXPECT_EQ(sheet(4).Name, "Event");
    EXPECT_EQ(rowTexts(4, 2, 3), (Row{"Event Report (1)", "", "Team report"}));
    EXPECT_EQ(rowTexts(4, 10, 7), (Row{"Lap", "Time", "Event", "Time", "Distance", "Channel", "Value"}));
    for (int c = 1; c <= 7; ++c) EXPECT_TRUE(bold(4, 10, c)) << c;
    // The distance is the channel's own value where the peak was: the outing starts at 1000 m.
    const Row rows[] = {
        {"001", "0:10.000", "Max", "    0:03.000", "1090", "BRAKE P         ", " 2.00"},
        {"002", "0:12.000", "Max", "    0:04.000", "1400", "BRAKE P         ", " 3.50"},
        {"003", "0:11.000", "Max", "    0:02.500", "1668", "BRAKE P         ", " 4.25"},
        {"004", "0:12.000", "Max", "    0:06.000", "2050", "BRAKE P         ", " 3.00"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(4, 12 + i, 7), rows[i]);
        EXPECT_TRUE(bold(4, 12 + i, 1));
        EXPECT_FALSE(bold(4, 12 + i, 4));
    }
    EXPECT_EQ(sheet(4).lastRow(), 15);

    // "Avg" is placed at the lap's start.
    output.RowCounters.Event = 2;
    const std::int16_t average = define(kEventReport, {{"BRAKE P", kStatAvg}});
    ASSERT_TRUE(RunEventReport(*run, average).Completed);
    EXPECT_EQ(rowTexts(4, 13, 5), (Row{"002", "0:12.000", "Avg", "    0:00.000", "1300"}));
}

TEST_F(LapEventReportTest, TheEventReportLeavesTimeAndPlaceEmptyWithoutAStatistic) {
    openOuting();
    // Lap 2 lasts no time: its statistic is refused. It shows no value, and no time or place
    // of the statistic found in the lap before it.
    outing().Laps[2].BeaconTime = outing().Laps[1].BeaconTime;
    const std::int16_t report = define(kEventReport, {{"BRAKE P", kStatMax}});
    ASSERT_TRUE(RunEventReport(*run, report).Completed);
    EXPECT_EQ(rowTexts(4, 12, 7)[3], "    0:03.000");
    EXPECT_EQ(rowTexts(4, 13, 7), (Row{"002", "0:00.000", "Max", "", "", "BRAKE P         ", " --- "}));

    // A channel the outing lacks: " --- ", no time or place.
    output.RowCounters.Event = 2;
    const std::int16_t missing = define(kEventReport, {{"WATER T", kStatMax}});
    ASSERT_TRUE(RunEventReport(*run, missing).Completed);
    EXPECT_EQ(rowTexts(4, 12, 7), (Row{"001", "0:10.000", "Max", "", "", "WATER T         ", " --- "}));
}

}  // namespace
}  // namespace analysis::reports::test
