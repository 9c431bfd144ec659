// The lap time of a beacon to insert, as shown and as typed.

#include <gtest/gtest.h>

#include "analysis/dialogs/lap_time_entry.h"

namespace analysis::dialogs {
namespace {

TEST(LapTimeEntry, TypedTimesReadMinutesBeforeTheFirstColonAndSecondsAfterIt) {
    const std::pair<const char*, float> cases[] = {
        {"1:23.456", 83456.0f}, {"83.5", 83500.0f},  {":12.3", 12300.0f},   {"1:", 60000.0f},
        {"abc", 0.0f},          {"1:2:3", 62000.0f}, {" 2 :05", 125000.0f}, {"", 0.0f},
    };
    for (const auto& [text, ms] : cases) EXPECT_EQ(lapTimeOf(text), ms) << text;
}

TEST(LapTimeEntry, TheShownTimeIsWholeMillisecondsAsMinutesAndSeconds) {
    EXPECT_EQ(lapTimeText(83456.0f), "1:23.456");
    EXPECT_EQ(lapTimeText(83456.5f), "1:23.456");  // halves to even
    EXPECT_EQ(lapTimeText(59999.0f), "0:59.999");
    EXPECT_EQ(lapTimeOf(lapTimeText(125432.0f)), 125432.0f);
}

}  // namespace
}  // namespace analysis::dialogs
