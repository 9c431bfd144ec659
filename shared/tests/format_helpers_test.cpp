/*
 * Pins down how readings, times, names and stored words are turned into display text or held to
 * their ranges, chiefly through tables of inputs on both sides of a border. Rows whose result
 * changes at a border belong together: moving a border in the helpers means changing the rows on
 * either side of it. The tests have no fixture and keep their data local, so they may run in any
 * order. Failed table rows name their input through SCOPED_TRACE, and the later rows still run.
 */
#include "shared/format_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(FormatValue, TextByMagnitude) {
    // Positive values carry a leading space where negative ones carry the minus. The number of
    // decimals follows the magnitude before rounding, so 9.99995 keeps three and becomes 10.000,
    // and 999.96 keeps one and becomes 1000.0. Halves go away from zero: 1234.5 gives 1235 and
    // -1234.5 gives -1235. From 100000 on the form changes: 123456.7 shows its decimal again, and
    // 1.0e7 goes to an exponent.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, " 0.000"},      {-5.0f, "-5.000"},     {12.5f, " 12.50"},        {250.26f, " 250.3"},
        {1234.4f, " 1234"},    {9.99995f, " 10.000"}, {99999.0f, " 99999"},     {100000.0f, " 100000"},
        {-0.5f, "-0.500"},     {0.0005f, " 0.001"},   {-99.999f, "-100.00"},    {999.96f, " 1000.0"},
        {1234.5f, " 1235"},    {-1234.5f, "-1235"},   {123456.7f, " 123456.7"}, {1.0e7f, " 1E+07"},
        {-2.5e8f, "-2.5E+08"}, {3.14159f, " 3.142"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(shared::FormatValue(c.value), c.text);
    }
}

TEST(FormatValue, ValueThatCannotBeFormattedGivesTheFailureText) {
    EXPECT_EQ(shared::FormatValue(std::numeric_limits<float>::quiet_NaN()), " - ");
    EXPECT_EQ(shared::FormatValue(std::numeric_limits<float>::infinity()), " - ");
}

// Two spaces stand for each missing minute digit, so 1, 10 and 999 minutes get four, two and no
// spaces. 83456 ms is 1 minute and 23.456 s, and the sign is dropped. 60000000 ms is 1000 minutes,
// one more than three digits hold, and gives the dashes; so does the lowest 32-bit value, which
// has no positive counterpart in 32 bits.
TEST(FormatMinutesSeconds, LinesUpOnTheColon) {
    const struct {
        std::int32_t ms;
        const char* text;
    } cases[] = {
        {83456, "    1:23.456"},  {600000, "  10:00.000"},
        {0, "    0:00.000"},      {-83456, "    1:23.456"},
        {59999, "    0:59.999"},  {60000, "    1:00.000"},
        {59940000, "999:00.000"}, {5, "    0:00.005"},
        {60000000, " --- "},      {std::numeric_limits<std::int32_t>::min(), " --- "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(shared::FormatMinutesSeconds(c.ms), c.text);
    }
}

// Numbers just outside a list, such as 17 and -1, and unknown operators give an empty name instead
// of a neighbouring entry.
TEST(DisplayNames, ExactLookups) {
    EXPECT_EQ(shared::GetChannelTypeName(0), "Standard");
    EXPECT_EQ(shared::GetChannelTypeName(9), "Box Serial #");
    EXPECT_EQ(shared::GetChannelTypeName(16), "GPS_Alt");
    EXPECT_EQ(shared::GetChannelTypeName(17), "");
    EXPECT_EQ(shared::GetChannelTypeName(-1), "");
    EXPECT_EQ(shared::GetFilterName(5), "Band-rej.");
    EXPECT_EQ(shared::GetFilterName(6), "");
    EXPECT_EQ(shared::GetOperatorName(">="), "Greater or Equal");
    EXPECT_EQ(shared::GetOperatorName("!="), "Not Equal");
    EXPECT_EQ(shared::GetOperatorName("#"), "Boolean XOR");
    EXPECT_EQ(shared::GetOperatorName("=="), "");
}

TEST(NameChecks, IllegalCharacters) {
    EXPECT_TRUE(shared::HasIllegalCharacters("Oil Temp'"));
    EXPECT_TRUE(shared::HasIllegalCharacters("a,b"));
    EXPECT_TRUE(shared::HasIllegalCharacters("a:b"));
    EXPECT_TRUE(shared::HasIllegalCharacters("a;b"));
    EXPECT_FALSE(shared::HasIllegalCharacters("Oil-Temp.2"));
}

TEST(NameChecks, ReplaceSpaces) {
    EXPECT_EQ(shared::ReplaceSpaces("Brake Bias Front   "), "Brake_Bias_Front");
    EXPECT_EQ(shared::ReplaceSpaces("   "), "");
}

// Positions count from 1: in "a+rpm" the word starts at 3. A letter or underscore touching the
// word on either side makes it part of a longer name.
TEST(NameChecks, IsWholeWord) {
    const struct {
        const char* text;
        std::int16_t position;
        const char* word;
        bool whole;
    } cases[] = {
        {"RPM2*3", 1, "RPM", true},    // a digit after the name is a boundary
        {"XRPM+1", 2, "RPM", false},   // a letter before it
        {"RPM_F+1", 1, "RPM", false},  // "_" after it
        {"a+rpm", 3, "rpm", true},     // lower case, at the end of the text
        {"(Speed)/2", 2, "Speed", true}, {"Speedo", 1, "Speed", false}, {"x_Speed", 3, "Speed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shared::IsWholeWord(c.text, c.position, c.word), c.whole);
    }
}

// The limit counts the characters kept, and the two dots come on top: a limit of 6 gives eight
// characters. Trailing spaces go before the length is judged, so "Oil" with spaces fits in 3
// without dots. "Ö" counts as one character although UTF-8 stores it in two bytes.
TEST(NameChecks, ShortenText) {
    EXPECT_EQ(shared::ShortenText("Oil Pressure", 6), "Oil Pr..");
    EXPECT_EQ(shared::ShortenText("Oil Pressure", 12), "Oil Pressure");
    EXPECT_EQ(shared::ShortenText("Oil Pressure", 20), "Oil Pressure");
    EXPECT_EQ(shared::ShortenText("Oil    ", 3), "Oil");
    EXPECT_EQ(shared::ShortenText("Öltemperatur", 3), "Ölt..");
}

// A signed 16-bit word carries 0 to 65535 by wrapping the upper half: 40000 - 65536 = -25536, and
// back. 70000 is held at 65535, stored as -1, where plain wrapping would give 4464. NaN and the
// far larger 1e12 give 0.
TEST(StoredWords, UnsignedRoundTrip) {
    EXPECT_EQ(shared::UnsignedToWord(40000), -25536);
    EXPECT_EQ(shared::WordToUnsigned(-25536), 40000);
    EXPECT_EQ(shared::UnsignedToWord(70000), -1);
    EXPECT_EQ(shared::UnsignedToWord(32767), 32767);
    EXPECT_EQ(shared::UnsignedToWord(-32768), -32768);
    EXPECT_EQ(shared::UnsignedToWord(-32769), 32767);  // only the low 16 bits are kept
    EXPECT_EQ(shared::UnsignedToWord(2.5), 2);         // halves to even
    EXPECT_EQ(shared::UnsignedToWord(3.5), 4);
    EXPECT_EQ(shared::WordToUnsigned(-0.5), 0);
    EXPECT_EQ(shared::WordToUnsigned(1.5), 2);
    EXPECT_EQ(shared::WordToUnsigned(std::nan("")), 0);
    EXPECT_EQ(shared::UnsignedToWord(1e12), 0);
}

// A percentage of zero or less becomes 100, not the nearest bound 1; colour indexes and channel
// ids go to the nearest end of 0 to 19 and 0 to 1023.
TEST(Clamps, LimitToTheirRanges) {
    EXPECT_EQ(shared::ClampPercent(0), 100);
    EXPECT_EQ(shared::ClampPercent(-3), 100);
    EXPECT_EQ(shared::ClampPercent(101), 100);
    EXPECT_EQ(shared::ClampPercent(1), 1);
    EXPECT_EQ(shared::ClampColorIndex(25), 19);
    EXPECT_EQ(shared::ClampColorIndex(-1), 0);
    EXPECT_EQ(shared::ClampChannelId(2000), 1023);
    EXPECT_EQ(shared::ClampChannelId(-5), 0);
    EXPECT_EQ(shared::ClampChannelId(300), 300);
}

// Pins don't follow the input number by a fixed offset: input 7 is C2.5 but 8 is C2.7, and 49 is
// C2.35 but 50 is C2.27. Inputs 18, 20 and 25 share C2.32, and numbers outside 0 to 63 have no
// pin.
TEST(GetInputPinName, ConnectorPins) {
    const struct {
        std::int16_t input;
        const char* pin;
    } cases[] = {
        {0, "Battery"}, {1, "Lateral G"}, {2, "Box Temp"}, {3, "Vertical G"}, {4, "C2.2"},   {6, "C2.4"},
        {7, "C2.5"},    {8, "C2.7"},      {17, "C2.25"},   {18, "C2.32"},     {20, "C2.32"}, {25, "C2.32"},
        {26, "C2.33"},  {34, "C2.34"},    {49, "C2.35"},   {50, "C2.27"},     {51, "C3.5"},  {52, "C3.7"},
        {62, "C3.27"},  {63, "Long. G"},  {64, ""},        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(shared::GetInputPinName(c.input), c.pin);
    }
}

}  // namespace
