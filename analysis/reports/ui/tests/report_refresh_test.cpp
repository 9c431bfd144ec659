// RefreshOpenReports' walk over the definitions and the setup dialog's Delete, without windows.

#include "analysis/reports/ui/report_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/reports/ui/tests/report_fixtures.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::reports::ui {
namespace {

using workbook::OpenStep;
using workbook::ReportOutput;

using test::definitionOf;
using test::tableOf;

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(output.open(dir.file("none.xlsx"), {}).Step, OpenStep::Opened);
        for (std::size_t kind = 0; kind < writers.size(); ++kind) {
            writers[kind] = [this, kind](std::int16_t position) {
                runs.push_back(std::to_string(kind) + "@" + std::to_string(position));
            };
        }
    }
    void refresh(ReportDefinitionTable& table, bool trackLoaded = true) {
        RefreshOpenReports(table, output, folder, order, trackLoaded, writers);
    }

    test_support::ScratchDir dir;
    ReportOutput output;
    core::FolderRecord folder;
    workbook::OutingDisplayOrder order;
    ReportWriters writers;
    std::vector<std::string> runs;
};

TEST_F(RefreshTest, RunsTheOpenDefinitionsInTableOrderByKind) {
    ReportDefinitionTable table = tableOf({
        definitionOf("Global", kGlobalReport, {}, true),
        definitionOf("Lap closed", kLapReport, {}, false),
        definitionOf("Event", kEventReport, {}, true),
        definitionOf("Track", kTrackReport, {}, true),
        definitionOf("Odd kind", 7, {}, true),
        definitionOf("Splits", kSplitReport, {}, true),
        definitionOf("Lap", kLapReport, {}, true),
    });
    output.RowCounters = {9, 9, 9};
    folder.Outings[5].Loaded = core::kTrue;
    refresh(table);
    EXPECT_EQ(runs, (std::vector<std::string>{"1@0", "3@2", "4@3", "2@5", "0@6"}));
    EXPECT_EQ(table.CurrentReportIndex, 3);
    EXPECT_EQ(output.RowCounters.Lap, 2);
    EXPECT_EQ(output.RowCounters.Global, 2);
    EXPECT_EQ(output.RowCounters.Event, 2);
    // The display order is the folder's as the writers run.
    EXPECT_EQ(order.Count, 1);
    EXPECT_EQ(order.Slots[0], 5);

    // Without a track map the track definition is passed over and the others still run.
    runs.clear();
    table.CurrentReportIndex = -1;
    refresh(table, false);
    EXPECT_EQ(runs, (std::vector<std::string>{"1@0", "3@2", "2@5", "0@6"}));
    EXPECT_EQ(table.CurrentReportIndex, -1);
}

TEST_F(RefreshTest, AClosedWorkbookRunsNothing) {
    ReportDefinitionTable table =
        tableOf({definitionOf("Global", kGlobalReport, {}, true), definitionOf("T", kTrackReport, {}, true)});
    output.close();
    refresh(table);
    EXPECT_TRUE(runs.empty());
}

// The element after the last definition is the editor's slot for a new one: even when it holds
// an open copy of a definition, no report runs from it.
TEST_F(RefreshTest, TheElementAfterTheLastDefinitionIsNeverRun) {
    ReportDefinitionTable table = tableOf({definitionOf("Event", kEventReport, {}, true)});
    table.Definitions[1] = table.Definitions[0];
    refresh(table);
    EXPECT_EQ(runs, (std::vector<std::string>{"3@0"}));
}

TEST(DeleteReportDefinition, MovesTheLaterDefinitionsDownAndLeavesNoCopyBehind) {
    ReportDefinitionTable table =
        tableOf({definitionOf("A", kLapReport, {}, false), definitionOf("B", kGlobalReport, {}, true),
                 definitionOf("C", kEventReport, {}, true)});
    DeleteReportDefinition(table, 0);
    ASSERT_EQ(table.ReportCount, 2);
    EXPECT_EQ(table.Definitions[0].name(), "B");
    EXPECT_TRUE(table.Definitions[0].OpenFlag);  // run state moves with its definition
    EXPECT_EQ(table.Definitions[1].name(), "C");
    EXPECT_EQ(table.Definitions[2].name(), "");
    EXPECT_FALSE(table.Definitions[2].OpenFlag);

    // Deleting the last one moves nothing; its open copy does not stay after the table.
    DeleteReportDefinition(table, 1);
    ASSERT_EQ(table.ReportCount, 1);
    EXPECT_EQ(table.Definitions[0].name(), "B");
    EXPECT_EQ(table.Definitions[1].name(), "");
    EXPECT_FALSE(table.Definitions[1].OpenFlag);
    EXPECT_EQ(table.Definitions[1].ReportKind, kLapReport);

    for (std::int16_t outside : {-1, 1, 5}) {
        DeleteReportDefinition(table, outside);
        EXPECT_EQ(table.ReportCount, 1) << outside;
    }
}

}  // namespace
}  // namespace analysis::reports::ui
