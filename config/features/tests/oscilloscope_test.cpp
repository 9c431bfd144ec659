// The oscilloscope's sweep, scales and read-outs drawn on a recording picture, its stored
// choices, and the answer of -1 that means no logger value.
#include <gtest/gtest.h>

#include "config/features/oscilloscope.h"
#include "platform/core/settings_store.h"
#include "platform/ui/recording_surface.h"
#include "tools/testsupport/scratch_dir.h"

namespace config::features::test {
namespace {

using platform::ui::DrawnItem;
using platform::ui::RecordingSurface;

// Drives a ScopeTrace tick by tick with raw counts and checks the lines it leaves on a recorded
// picture, the text it returns and the settings it saves. The fixture restarts the trace on the
// picture, so a test begins with the graticule drawn and no trace line. Each tick then either adds
// an exclusive-or line or, past the end of the sweep, clears the picture and begins again at the
// left edge. Tests therefore count lines and clears to see where a sweep stands. The last test
// needs no picture and works on a settings store in a scratch folder.
constexpr double kW = 4695;
// The expected plot area lies 75 in from the left and top and 150 from the right and bottom. It is
// 3680 - 225 = 3455 high, so at the default scale one volt is 691 units.
constexpr double kH = 3680;

// The trace's lines: the exclusive-or lines drawn since the last clear.
std::vector<DrawnItem> traceLines(const RecordingSurface& picture) {
    std::vector<DrawnItem> lines;
    for (const auto& item : picture.itemsOf(DrawnItem::Kind::Line)) {
        if (item.pen.mode == platform::ui::DrawMode::XorPen) lines.push_back(item);
    }
    return lines;
}

class Scope : public ::testing::Test {
protected:
    // picture is declared before trace, and both are built by the time the body hands picture to
    // restart.
    Scope() : trace(ScopeSettings{}, kW, kH) { trace.restart(picture); }
    RecordingSurface picture{kW, kH};
    ScopeTrace trace;
};

TEST_F(Scope, GraticuleHasBorderDottedDivisionsAndTickedCentreLines) {
    EXPECT_EQ(picture.itemsOf(DrawnItem::Kind::Box).size(), 1u);
    const auto lines = picture.itemsOf(DrawnItem::Kind::Line);
    int dotted = 0;
    for (const auto& l : lines) dotted += l.pen.style == platform::ui::DrawStyle::Dot ? 1 : 0;
    EXPECT_EQ(dotted, 16);
    // Sixteen dotted lines fit ten divisions each way: nine inner lines, less the centre one,
    // which is counted among the 2. The 100 are the ticks.
    EXPECT_EQ(lines.size(), 16u + 2u + 100u);
    // The style must be back to solid after the dotted lines, or later drawing would come out
    // dotted.
    EXPECT_EQ(picture.drawStyle(), platform::ui::DrawStyle::Solid);
}

TEST_F(Scope, DefaultSweepLastsOneSecondAndFiveVoltsFillTheHeight) {
    // 4096 counts are 5 V; at 0.5 V a division 5 V is the top edge.
    for (int k = 1; k <= 10; ++k) {
        const auto readout = trace.tick(picture, 4096);
        EXPECT_TRUE(readout.Connected);
    }
    auto lines = traceLines(picture);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_DOUBLE_EQ(lines[0].x1, 75);
    // The trace starts from the zero-volt line at the bottom, so the first tick already draws a
    // line.
    EXPECT_DOUBLE_EQ(lines[0].y1, kH - 150);
    EXPECT_DOUBLE_EQ(lines[9].x2, kW - 150);
    EXPECT_DOUBLE_EQ(lines[9].y2, 75);
    EXPECT_EQ(lines[0].pen.colour, 0x00FFFF);
    EXPECT_EQ(picture.drawMode(), platform::ui::DrawMode::CopyPen);
    // The eleventh tick is past the sweep: a fresh screen, the trace from the left edge.
    const int clears = picture.clearCount();
    trace.tick(picture, 0);
    EXPECT_EQ(picture.clearCount(), clears + 1);
    lines = traceLines(picture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].x1, 75);
    EXPECT_DOUBLE_EQ(lines[0].x2, 75);
    EXPECT_DOUBLE_EQ(lines[0].y1, 75);  // the previous y stays
}

TEST_F(Scope, SweepLengthFollowsTheTimeBase) {
    struct Case {
        int timeBase;
        int pointsPerSweep;
    };
    // Ten ticks make the default one-second sweep, so a tick is 0.1 s. Time base 0 is 0.010 s a
    // division, 0.1 s a sweep: one step plus the first point makes 2. Time base 7 is 2 s a
    // division, 20 s a sweep: 200 steps plus one makes 201.
    for (const Case& c : {Case{0, 2}, Case{7, 201}}) {
        SCOPED_TRACE(c.timeBase);
        trace.settings().TimeBase = c.timeBase;
        trace.restart(picture);
        int clears = picture.clearCount();
        int ticks = 0;
        // Runs out the sweep begun by restart, whose first tick already moves off the left edge.
        // Counting starts at the tick that clears, as that one draws its point at the edge.
        do {
            trace.tick(picture, 100);
            ++ticks;
        } while (picture.clearCount() == clears);
        clears = picture.clearCount();
        int points = 1;  // the first point of the sweep, at the left edge
        while (true) {
            trace.tick(picture, 100);
            if (picture.clearCount() != clears) break;
            ++points;
        }
        EXPECT_EQ(points, c.pointsPerSweep);
    }
}

TEST_F(Scope, GroundReadsNothingAndDrawsTheOffset) {
    trace.setGround(0, true);
    EXPECT_FALSE(trace.readsValue());
    trace.stepOffset(0, true);
    trace.stepOffset(0, true);
    // With channel one grounded, -1 is not taken as a lost logger. Two offset steps of 0.02 V give
    // the 0.040 shown, 27.64 units above the bottom line.
    const auto readout = trace.tick(picture, -1);
    EXPECT_TRUE(readout.Connected);
    EXPECT_EQ(readout.ChannelOne, "CH 1 : " + std::string(" 0.040"));
    EXPECT_EQ(readout.ChannelTwo, "CH 2 : " + std::string(" 0.000"));
    const auto lines = traceLines(picture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].y2, kH - 150 - 0.04 * (kH - 225) / 5.0, 1e-9);
}

TEST_F(Scope, NoLoggerValueShowsNotConnectedWithoutATracePoint) {
    trace.tick(picture, 2048);
    const auto lost = trace.tick(picture, -1);
    EXPECT_FALSE(lost.Connected);
    EXPECT_EQ(lost.ChannelOne, "CH 1 : --");
    EXPECT_EQ(traceLines(picture).size(), 1u);
    // The trace starts afresh where the next value falls: no stretch across the gap, nowhere
    // near 80 V.
    trace.tick(picture, 2048);
    // The first value after the gap only sets the position; the second draws the line, level
    // because both are 2048 counts.
    EXPECT_EQ(traceLines(picture).size(), 1u);
    const auto back = trace.tick(picture, 2048);
    EXPECT_TRUE(back.Connected);
    EXPECT_EQ(back.ChannelOne, "CH 1 : " + std::string(" 2.500"));
    const auto lines = traceLines(picture);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1].y1, lines[1].y2);
    EXPECT_GT(lines[1].y2, 75);
}

TEST_F(Scope, SpinnersStopAtTheEndsOfTheirTables) {
    // Ten steps are more than the table holds, so the surplus ones must leave the end value in
    // place.
    for (int i = 0; i < 10; ++i) trace.stepTimeBase(false);
    EXPECT_EQ(trace.timeBaseText(), " 0.010");
    for (int i = 0; i < 10; ++i) trace.stepTimeBase(true);
    EXPECT_EQ(trace.timeBaseText(), " 2.000");
    for (int i = 0; i < 10; ++i) trace.stepVolts(1, false);
    EXPECT_EQ(trace.voltsText(1), " 0.010");
    for (int i = 0; i < 10; ++i) trace.stepVolts(1, true);
    EXPECT_EQ(trace.voltsText(1), " 5.000");
    EXPECT_EQ(trace.voltsText(0), " 0.500");  // CH2's spinners leave CH1 alone
    for (int i = 0; i < 300; ++i) trace.stepOffset(1, false);
    // 300 steps of 0.02 V make 6 V; the tolerance allows for rounding in the repeated sum.
    EXPECT_NEAR(trace.offset(1), -6.0, 1e-9);
    EXPECT_EQ(trace.offset(0), 0.0);
}

TEST(ScopeSettingsStore, ChoicesRoundTripAndABadValueEndsTheLoading) {
    test_support::ScratchDir dir;
    auto opened = platform::SettingsStore::open(dir.file("s.db"));
    ASSERT_TRUE(opened.ok());
    // The store is destroyed before dir, which is declared first, so the folder object outlives
    // the open database.
    auto store = std::move(*opened);
    ScopeSettings s;
    s.ChannelOne = 9;
    s.ChannelTwo = 4;
    s.TimeBase = 7;
    s.Volts = {0, 8};
    s.Cursor = true;
    saveScopeSettings(*store, s);
    const auto values = store->getAllSettings(kScopeSection);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], (std::pair<std::string, std::string>{"ChannelOne", "9"}));
    EXPECT_EQ(values[2], (std::pair<std::string, std::string>{"TimeBase", "7"}));
    EXPECT_EQ(values[5], (std::pair<std::string, std::string>{"Cursor", "1"}));
    const auto back = loadScopeSettings(*store);
    EXPECT_EQ(back.ChannelOne, 9);
    EXPECT_EQ(back.Volts[1], 8);
    EXPECT_TRUE(back.Cursor);

    // The number parses but is refused as a channel. Time base and volts are loaded before it and
    // keep their stored values; ChannelTwo and Cursor come after it and stay at their defaults,
    // although 4 and true are stored.
    ASSERT_TRUE(store->saveString(kScopeSection, "ChannelOne", "2000").ok());
    const auto early = loadScopeSettings(*store);
    EXPECT_EQ(early.TimeBase, 7);
    EXPECT_EQ(early.Volts[1], 8);
    EXPECT_EQ(early.ChannelOne, 0);
    EXPECT_EQ(early.ChannelTwo, 0);
    EXPECT_FALSE(early.Cursor);
}

}  // namespace
}  // namespace config::features::test
