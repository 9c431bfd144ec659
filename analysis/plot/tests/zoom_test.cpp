/*
 * Runs the zoom, scroll and undo commands against a folder whose reference lap is 60000 ms long,
 * and checks the window, the undo count and the number of redraws after them. The commands take
 * the plot context and a redraw callback, and the active window type decides whether they work on
 * the time range, the distance range or nothing. Tests set a window directly in the folder, call a
 * command and read the folder back, so state carries over from one call to the next within a test.
 */
#include "analysis/plot/zoom.h"

#include <gtest/gtest.h>

#include "analysis/core/reference_lap.h"
#include "plot_fixture.h"

namespace analysis::plot {
namespace {

struct ZoomTest : test::PlotFixture, ::testing::Test {
    ZoomTest() {
        outing(0, {0, 60000, 120000}, 1);
        // Must follow the creation of the outing, since the reference lap is chosen from its laps.
        // Its length is the right-hand limit the windows are held to.
        core::ChooseReferenceLap(folder());
    }
    void window(std::int32_t start, std::int32_t end) { folder().TimeZoomRange = {start, end}; }
    std::pair<std::int32_t, std::int32_t> window() {
        return {folder().TimeZoomRange.Start, folder().TimeZoomRange.End};
    }
    int redraws = 0;
    FolderRedraw redraw = [this] { ++redraws; };
};

TEST_F(ZoomTest, CommandsOnTheTimeWindow) {
    using Command = void (*)(const PlotContext&, const FolderRedraw&);
    // Zooming out doubles the width about the middle. At the left edge the window is shifted and
    // keeps its width: 2000 to 12000 becomes -3000 to 17000, then 0 to 20000. At the right edge it
    // is cut: 20000 to 50000 becomes 5000 to 65000, then 5000 to 60000. Scrolling moves by a
    // quarter of the width and keeps the width at both edges, unless the window is wider than the
    // lap.
    const struct {
        const char* name;
        Command command;
        std::int32_t start, end;
        float cursor;
        std::int32_t newStart, newEnd;
        std::int16_t undoAfter;  // from an empty stack
    } cases[] = {
        {"zoom in", ZoomGraphIn, 0, 60000, 0, 15000, 45000, 1},
        {"zoom out", ZoomGraphOut, 15000, 45000, 0, 0, 60000, 0},
        {"zoom out from 10,000", ZoomGraphOut, 10000, 20000, 0, 5000, 25000, 0},
        {"zoom out kept at 0", ZoomGraphOut, 2000, 12000, 0, 0, 20000, 0},
        {"zoom out past the lap", ZoomGraphOut, 20000, 50000, 0, 5000, 60000, 0},
        {"zoom all", ZoomGraphAll, 100, 200, 0, 0, 60000, 0},
        {"zoom to cursor", ZoomGraphToCursor, 0, 20000, 1000, 0, 6000, 1},
        {"scroll left", ScrollGraphLeft, 1000, 11000, 0, 0, 10000, 1},
        {"scroll right", ScrollGraphRight, 45000, 55000, 0, 47500, 57500, 1},
        {"scroll right stops at the lap end", ScrollGraphRight, 52000, 59000, 0, 53000, 60000, 1},
        {"go to start", GotoLapStart, 30000, 40000, 0, 0, 10000, 1},
        {"go to end", GotoLapEnd, 30000, 40000, 0, 50000, 60000, 1},
        {"scroll right wider than the lap", ScrollGraphRight, 0, 80000, 0, 0, 60000, 1},
        {"go to end wider than the lap", GotoLapEnd, 0, 80000, 0, 0, 60000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one folder, so the stack, cursor and redraw count are reset to keep each row
        // independent.
        folder().TimeZoomUndoCount = 0;
        folder().CursorTime = c.cursor;
        window(c.start, c.end);
        redraws = 0;
        c.command(context, redraw);
        EXPECT_EQ(window(), std::pair(c.newStart, c.newEnd));
        EXPECT_EQ(folder().TimeZoomUndoCount, c.undoAfter);
        EXPECT_EQ(redraws, 1);
    }
}

TEST_F(ZoomTest, ZoomOutTakesBackItsPushOrEmptiesTheStackAtTheLapsEnd) {
    window(0, 60000);
    ZoomGraphIn(context, redraw);
    ZoomGraphOut(context, redraw);
    EXPECT_EQ(window(), std::pair(0, 60000));
    // The zoom out ended exactly at the lap end without passing it, so the entry of the zoom in
    // survives. Undoing it restores the window that is already showing.
    EXPECT_EQ(folder().TimeZoomUndoCount, 1) << "the zoom in stays undoable";
    UndoTimeZoom(context, redraw);
    EXPECT_EQ(window(), std::pair(0, 60000));

    window(20000, 50000);
    ZoomGraphIn(context, redraw);
    ZoomGraphOut(context, redraw);
    // The first zoom out returns to 20000 to 50000. This one would reach 65000, past the lap, and
    // that clears the stack along with the zoom in's entry.
    ZoomGraphOut(context, redraw);
    EXPECT_EQ(folder().TimeZoomUndoCount, 0);
    const auto before = window();
    UndoLastZoom(context, redraw);
    EXPECT_EQ(window(), before) << "nothing left to undo";
}

TEST_F(ZoomTest, TheUndoStackKeepsTheLastTenWindows) {
    // Each round sets a recognisable window before the command, so the undo loop below can tell
    // the entries apart. The window of k = 0 is the one no longer held.
    for (int k = 0; k < 11; ++k) {
        window(k * 100, k * 100 + 50);
        GotoLapStart(context, redraw);
    }
    EXPECT_EQ(folder().TimeZoomUndoCount, 10);
    for (int k = 10; k >= 1; --k) {
        UndoTimeZoom(context, redraw);
        EXPECT_EQ(window(), std::pair(k * 100, k * 100 + 50));
    }
    redraws = 0;
    UndoTimeZoom(context, redraw);
    EXPECT_EQ(redraws, 0) << "the oldest was dropped";
}

TEST_F(ZoomTest, DistanceWindowAndWindowsOfOtherGraphs) {
    globals.ActiveWindowType = kDistanceGraph;
    folder().Outings[0].Laps[1].BeaconDistance = 4000;
    // Fractions on both sides of a half show that the stack rounds and does not truncate: 12.4
    // comes back as 12 and 15.6 as 16.
    folder().DistanceZoomRange = {12.4f, 15.6f};
    ZoomGraphIn(context, redraw);
    UndoLastZoom(context, redraw);
    EXPECT_EQ(folder().DistanceZoomRange.Start, 12) << "the distance stack keeps whole numbers";
    EXPECT_EQ(folder().DistanceZoomRange.End, 16);
    ZoomGraphAll(context, redraw);
    EXPECT_EQ(folder().DistanceZoomRange.End, 4000);

    globals.ActiveWindowType = kXYPlot;
    window(100, 200);
    redraws = 0;
    // On a window that is neither a time nor a distance graph, the commands must leave the range
    // alone and not even redraw.
    for (auto command :
         {ZoomGraphIn, ZoomGraphOut, ZoomGraphAll, ScrollGraphLeft, GotoLapEnd, UndoLastZoom}) {
        command(context, redraw);
    }
    EXPECT_EQ(window(), std::pair(100, 200));
    EXPECT_EQ(redraws, 0);
}

TEST_F(ZoomTest, PercentsOutsideTheirRangeTakeTheDefaults) {
    // 0 and 100 are outside the zoom range, while 99.5 is still a usable scroll. Each percentage
    // falls back by itself: a zoom of 250 becomes 50 and leaves its scroll of 99.5 in force.
    const struct {
        float zoom, scroll, usedZoom, usedScroll;
    } cases[] = {{75, 10, 75, 10}, {100, 100, 50, 25}, {0, -5, 50, 25}, {250, 99.5f, 50, 99.5f}};
    for (const auto& c : cases) {
        options.ZoomPercent = c.zoom;
        options.ScrollPercent = c.scroll;
        EXPECT_EQ(zoomPercentOf(options), c.usedZoom);
        EXPECT_EQ(scrollPercentOf(options), c.usedScroll);
    }
    options.ZoomPercent = 100;
    window(10000, 20000);
    ZoomGraphOut(context, redraw);
    EXPECT_EQ(window(), std::pair(5000, 25000)) << "a stored 100 % zooms out by the default half";
}

}  // namespace
}  // namespace analysis::plot
