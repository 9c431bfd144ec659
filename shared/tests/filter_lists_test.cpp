// The filter dialogs' rules: the two programs differ only where their rule sets say.

#include "shared/filter_lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace shared {
namespace {

// An empty optional means the typed text stays; otherwise the result replaces it with the nearer
// limit. Setup rounds before comparing: 0.3 becomes 0 and is raised to "0.1", while 500.4 becomes
// 500 and passes. Outing compares the number itself, so 0.3 passes and 500.4 is cut to "500". Text
// without a number reads as 0 and gets the lower limit.
TEST(FilterRules, ACutoffBoxLeftKeepsATenthToFiveHundredHertzEachProgramByItsOwnComparison) {
    const struct {
        const char* typed;
        std::optional<std::string> setup;   // compared in whole hertz
        std::optional<std::string> outing;  // compared as typed
    } cases[] = {
        {"0.3", "0.1", std::nullopt},
        {"0.05", "0.1", "0.1"},
        {"0.7", std::nullopt, std::nullopt},
        {"500.4", std::nullopt, "500"},
        {"500.6", "500", "500"},
        {"-5", "0.1", "0.1"},
        {"abc", "0.1", "0.1"},
        {"12.5hz", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(cutoffOnLeave(kSetupFilterRules, c.typed), c.setup);
        EXPECT_EQ(cutoffOnLeave(kOutingFilterRules, c.typed), c.outing);
    }
}

// Cutoffs are stored in hundredths of a hertz, so 1250 shows as "12.5". List items are zero-based
// positions, so falling back to item 0 looks the same as having the first entry stored.
TEST(FilterRules, TheFormShowsStoredValuesAndFallsBackToEachListsFirstEntry) {
    const FilterValues stored{
        .Type = 4, .Window = 2, .KernelLength = 200, .SmoothPoints = 50, .LowCutoff = 1250, .HighCutoff = 0};
    const FilterForm outing = filterFormOf(kOutingFilterRules, stored);
    EXPECT_EQ(outing.TypeItem, 4);
    EXPECT_EQ(outing.WindowItem, 2);
    EXPECT_EQ(outing.KernelItem, 6);
    EXPECT_EQ(outing.PointsItem, 8);
    EXPECT_EQ(outing.LowText, "12.5");
    EXPECT_EQ(outing.HighText, "0");
    // 50 points are not in the configuration program's list; nor are type 7, window 4, length 5.
    EXPECT_EQ(filterFormOf(kSetupFilterRules, stored).PointsItem, 0);
    const FilterForm odd = filterFormOf(kOutingFilterRules, {.Type = 7, .Window = 4, .KernelLength = 5});
    EXPECT_EQ(odd.TypeItem, 0);
    EXPECT_EQ(odd.WindowItem, 0);
    EXPECT_EQ(odd.KernelItem, 0);
}

// The field is a signed 16-bit count of hundredths, which ends at 327.67 Hz, below the 500 Hz the
// box accepts; Clamped reports that the limit was applied. The values 0.125 and 0.375 are exact in
// binary, giving true ties at 12.5 and 37.5 that round to the even neighbours 12 and 38.
TEST(FilterRules, ACutoffAboveWhatTheFieldHoldsIsStoredAsItsLargestValue) {
    const struct {
        const char* typed;
        std::int16_t hundredths;
        bool clamped;
    } cases[] = {
        {"327.67", 32767, false}, {"327.68", 32767, true}, {"500", 32767, true},
        {"0.125", 12, false},     {"0.375", 38, false},    {"12.5hz", 1250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const StoredCutoff s = storedCutoff(c.typed);
        EXPECT_EQ(s.Hundredths, c.hundredths);
        EXPECT_EQ(s.Clamped, c.clamped);
    }
}

}  // namespace
}  // namespace shared
