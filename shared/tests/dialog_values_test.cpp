/*
 * Pins the text a number box shows and the value read back from it. Numbers are formatted to four
 * digits, and parsing takes the leading number or gives 0. With the shown value passed too,
 * unchanged text returns that value instead of its rounding.
 */
#include <gtest/gtest.h>

#include "shared/dialog_values.h"

namespace {

TEST(DataInText, ShownWithoutTheLeadingBlank) {
    EXPECT_EQ(shared::dataInText(-3.5f), "-3.500");
    EXPECT_EQ(shared::dataInText(12.0f), "12.00");
    EXPECT_EQ(shared::dataInText(0.0f), "0.000");
    EXPECT_EQ(shared::dataInText(1234.4f), "1234");
}

TEST(DataInText, TypedNumbersAreScannedFromTheStart) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"2.5", 2.5f}, {"  -7", -7.0f}, {"abc", 0.0f}, {"", 0.0f}, {"12abc", 12.0f}, {"1.5.5", 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shared::dataInValueOf(c.text), c.value);
    }
}

// A value only seen is the value read, to the last bit; a typed one is the number typed.
TEST(DataInText, TextAsShownGivesTheValueItShowed) {
    struct Case {
        const char* text;
        float shown;
        float value;
    } cases[] = {
        {"123.5", 123.4567f, 123.4567f},
        {"123.50", 123.4567f, 123.5f},
        {"124", 123.4567f, 124.0f},
        {"0.000", 0.00012f, 0.00012f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The match is on text, not number: 123.4567 shows as "123.5", so "123.50" counts as typed
        // and gives 123.5. EXPECT_EQ compares floats exactly, so a rounded result fails.
        EXPECT_EQ(shared::dataInValueOf(c.text, c.shown), c.value);
    }
}

}  // namespace
