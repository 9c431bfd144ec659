// A folder's time and distance windows against the span of its reference lap.

#include <gtest/gtest.h>

#include "analysis/mainwindow/folder_view.h"
#include "session_fixture.h"

namespace analysis::mainwindow {
namespace {

class FolderViewTest : public test::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Laps 0..1000, 1000..2000 and 2000..2500 ms; lap 1 shown, 1000 ms long.
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
        outing(0, 0).Laps[1].Shown = core::kTrue;
    }
};

TEST_F(FolderViewTest, TheTimeWindowStaysWithinTheReferenceLap) {
    struct Case {
        std::int16_t history;
        core::TimeZoom before;
        core::TimeZoom after;
    };
    const Case cases[] = {
        {0, {20, 95}, {0, 1000}},       // no undo history: the whole lap
        {2, {300, 800}, {300, 800}},    // within the lap: kept
        {2, {300, 1500}, {300, 1000}},  // ends beyond the lap
        {2, {1200, 1500}, {0, 1000}},   // starts beyond the lap
    };
    core::FolderRecord& folder = session.Folders[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.Start);
        folder.TimeZoomUndoCount = c.history;
        folder.TimeZoomRange = c.before;
        FitZoomsToReferenceLap(folder);
        EXPECT_EQ(folder.ReferenceOuting, 0);
        EXPECT_EQ(folder.ReferenceLap, 1);
        EXPECT_EQ(folder.TimeZoomRange.Start, c.after.Start);
        EXPECT_EQ(folder.TimeZoomRange.End, c.after.End);
    }
}

TEST_F(FolderViewTest, ADistanceWindowBeyondALapWithoutDistanceBecomesEmpty) {
    core::FolderRecord& folder = session.Folders[0];
    folder.DistanceZoomUndoCount = 1;
    folder.DistanceZoomRange = {50.0f, 80.0f};
    FitZoomsToReferenceLap(folder);  // the outing logs no distance: the lap spans none
    EXPECT_EQ(folder.DistanceZoomRange.Start, 0.0f);
    EXPECT_EQ(folder.DistanceZoomRange.End, 0.0f);
}

}  // namespace
}  // namespace analysis::mainwindow
