// The typed filter of the pick lists.

#include "shared/type_ahead.h"

#include "shared/tests/padded_filter_cases.h"

#include <gtest/gtest.h>

#include <string>

namespace shared {
namespace {

// The table drives applyFilterKey once per row on a fresh copy of before, checking both the return
// value and the text, because a key can be refused without touching the filter.
TEST(TypeAhead, LettersBlanksAndShiftedMinusExtendTheFilterAndBackspaceShortensIt) {
    struct Case {
        ListKey key;
        const char* before;
        const char* after;
        bool changed;
    };
    // Each key lists code, shift, ctrl and alt in that order, so {kKeyMinus, true, false, true} is
    // Shift+Alt+minus, which must not add "_".
    const Case cases[] = {
        {{'R'}, "", "R", true},
        {{'Z', true}, "A", "AZ", true},
        {{kKeySpace}, "OIL", "OIL ", true},
        {{kKeyMinus, true}, "BRAKE", "BRAKE_", true},
        {{kKeyMinus}, "BRAKE", "BRAKE", false},
        {{kKeyMinus, true, true}, "BRAKE", "BRAKE", false},
        {{kKeyMinus, true, false, true}, "BRAKE", "BRAKE", false},
        {{'5'}, "GEAR", "GEAR", false},
        {{kKeyBackspace}, "RP", "R", true},
        {{kKeyBackspace}, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " key " + std::to_string(c.key.code));
        std::string filter = c.before;
        EXPECT_EQ(applyFilterKey(filter, c.key), c.changed);
        EXPECT_EQ(filter, c.after);
    }
    EXPECT_EQ(filterStatusText(""), "(None)");
    EXPECT_EQ(filterStatusText("RP"), "RP");
}

// The upper-casing applies to the name alone, so "rpm" matches "RP". Blank and underscore stay
// distinct: "Oil Temp" matches "OIL " but not "OIL_". A leading blank counts too, which keeps "
// RPM" out under "RPM".
TEST(TypeAhead, ANameMatchesWhenItsCapitalsBeginWithTheFilter) {
    const struct {
        const char* name;
        const char* filter;
        bool matches;
    } cases[] = {
        {"rpm", "RP", true},        {"Oil Temp", "OIL ", true},
        {"Oil_Temp", "OIL_", true}, {"Oil Temp", "OIL_", false},
        {"RP", "RPM", false},       {"anything", "", true},
        {" RPM", "RPM", false},     {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.filter);
        EXPECT_EQ(matchesFilter(c.name, c.filter), c.matches);
    }
}

TEST(TypeAhead, AChannelNameIsComparedAsItsBlankPaddedField) {
    test::expectPaddedFilter(
        [](const std::string& name, const std::string& filter) { return matchesPaddedName(name, filter); });
    // A name handed over with its padding, or longer than the field, is seen as the field.
    EXPECT_TRUE(matchesPaddedName("RPM                             ", "RPM  "));
    // The 40 letters are cut to the 32 of the field, so 32 match, while 33 fail on length although
    // the name itself has that many.
    EXPECT_TRUE(matchesPaddedName(std::string(40, 'A'), std::string(32, 'A')));
    EXPECT_FALSE(matchesPaddedName(std::string(40, 'A'), std::string(33, 'A')));
}

}  // namespace
}  // namespace shared
