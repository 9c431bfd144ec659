/*
 * Checks the platform's number and time rules by comparing their results with tables of worked
 * values. Tests share no state and can run in any order. Tables run under SCOPED_TRACE, so a
 * failing row names its input. Two tests go beyond tables: whole-number rounding is held against
 * the half-to-even rule written out in the loop, and the short decimal text against snprintf over
 * sweeps of many values. Together the cases pin down that different conversions break ties
 * differently, half to even in some and half away from zero in Format.
 */
#include "platform/core/number_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::LocalTime;

// A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 2.4999999 and 2.5000001 show that
// only an exact half counts as a tie. 4503599627370495.5 is 2^52 - 0.5, in the last range where a
// double still holds a half, and 1e300 has no fraction, so it must come back unchanged.
TEST(NumberRulesTest, WholeNumbersRoundHalfToEven) {
    const struct {
        double value;
        double expected;
    } cases[] = {
        {0.5, 0.0},       {1.5, 2.0},    {2.5, 2.0},     {3.5, 4.0},
        {-0.5, 0.0},      {-1.5, -2.0},  {-2.5, -2.0},   {2.4999999, 2.0},
        {2.5000001, 3.0}, {-7.25, -7.0}, {1e300, 1e300}, {4503599627370495.5, 4503599627370496.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(platform::roundHalfEven(c.value), c.expected);
    }
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(platform::roundHalfEven(std::nan(""))));
    EXPECT_EQ(platform::roundHalfEven(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
    // A negative value that rounds to zero gives +0 (no "-0" in a formatted text); -0 stays.
    EXPECT_FALSE(std::signbit(platform::roundHalfEven(-0.4)));
    // The table's {-0.5, 0.0} row would pass with -0 as well, since -0.0 == 0.0; only signbit
    // tells the two zeros apart.
    EXPECT_FALSE(std::signbit(platform::roundHalfEven(-0.5)));
    EXPECT_TRUE(std::signbit(platform::roundHalfEven(-0.0)));
    // Quarters and odd fractions over a wide range, against the rule written out.
    for (double v = -5000.0; v <= 5000.0; v += 0.125) {
        // The step of 0.125 is exact in binary, so v never drifts and lands squarely on each half.
        // The scaled and divided values add fractions that are mostly not exact.
        for (const double x : {v, v * 1234.567, v / 3}) {
            // floor goes down for negatives too, which keeps diff from 0 to 1 on both sides of
            // zero. For -2.5, lower is -3 and diff 0.5; -3 is odd, so the expected value is lower
            // + 1 = -2.
            const double lower = std::floor(x);
            const double diff = x - lower;
            const double expected = diff > 0.5                     ? lower + 1
                                    : diff < 0.5                   ? lower
                                    : std::fmod(lower, 2.0) == 0.0 ? lower
                                                                   : lower + 1;
            ASSERT_EQ(platform::roundHalfEven(x), expected) << x;
        }
    }
}

TEST(NumberRulesTest, DecimalPlacesRoundOnTheDecimalDigitsHalfToEven) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.12}, {0.135, 2, 0.14},   {2.675, 2, 2.68},  // 2.675 is stored just below
        {1.005, 2, 1.0},  {-0.125, 2, -0.12}, {12.3456, 3, 12.346},
        {0.0004, 3, 0.0}, {99.995, 2, 100.0}, {7.0, 0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(platform::roundHalfEven(c.value, c.decimals), c.expected);
    }
}

// Rounding comes before the range check, so the limits lie at halves. 32767.5 is a tie that goes
// to the even 32768 and no longer fits, while -32768.5 goes to the even -32768 and does. Infinity
// and NaN are reported as out of range too.
TEST(NumberRulesTest, CintAndClngRoundHalfToEvenAndReportOverflow) {
    const struct {
        double value;
        bool fits;
        std::int16_t expected;
    } cases16[] = {
        {32767.4, true, 32767},
        {32767.5, false, 0},
        {-32768.5, true, -32768},
        {-32768.6, false, 0},
        {2.5, true, 2},
        {-3.5, true, -4},
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::nan(""), false, 0},
    };
    for (const auto& c : cases16) {
        SCOPED_TRACE(c.value);
        const auto r = platform::cint(c.value);
        // This must be an ASSERT: it ends the test on a mismatch, so *r below is read only from a
        // result that holds a value.
        ASSERT_EQ(r.ok(), c.fits);
        if (c.fits) {
            EXPECT_EQ(*r, c.expected);
        } else {
            EXPECT_EQ(r.code(), platform::ErrorCode::OutOfRange);
        }
    }
    EXPECT_EQ(*platform::clng(2147483646.5), 2147483646);
    // The tie goes to the even 2147483648, one past the largest 32-bit value; the 2147483646.5
    // above goes down to its even neighbour and fits.
    EXPECT_FALSE(platform::clng(2147483647.5).ok());
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so its negation would have a wider type.
    EXPECT_EQ(*platform::clng(-2147483648.0), -2147483647 - 1);
}

// Values outside the range wrap by 65536 instead of failing as cint does: 40000 - 65536 = -25536,
// and -32769 + 65536 = 32767.
TEST(NumberRulesTest, WrapKeepsTheLow16BitsAsSigned) {
    EXPECT_EQ(platform::wrapInt16(40000), -25536);
    EXPECT_EQ(platform::wrapInt16(70000), 4464);
    EXPECT_EQ(platform::wrapInt16(65535), -1);
    EXPECT_EQ(platform::wrapInt16(-32769), 32767);
    EXPECT_EQ(platform::wrapInt16(-5), -5);
}

// Reading stops at the first character that cannot continue the number, and text without a number
// gives 0. Blanks are skipped even between digits, so "1 2 3" is 123. An exponent without digits
// is dropped, and D works like E. Hex of up to 16 bits is signed, so &HFFFF is -1 while &H10000 is
// 65536; &HFFFFFFFF is -1 again as 32 bits. A bare & means octal: &17 is 8 + 7 = 15. Values too
// large, such as 1e400, give 0.
TEST(NumberRulesTest, ValScansTheNumberAtTheStartOfAText) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {" 12.5kg", 12.5},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H100000000", 0},
        {"&O17", 15},
        {"&17", 15},
        {"&H", 0},
        {"1e3x", 1000},
        {"1.5D2", 150},
        {"12e-1", 1.2},
        {"1e", 1},
        {"1e+", 1},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"--5", 0},
        {" - 3", -3},
        {"1 2 3", 123},
        {"\t42\n", 42},
        {"1.2.3", 1.2},
        {"-.5", -0.5},
        {"+7", 7},
        {"2,5", 2},
        {"1e400", 0},
        {"007", 7},
        {"3 . 5", 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::Val(c.text), c.expected);
    }
}

// Stricter than Val: the whole text must be one number, with blanks allowed only around it.
// "12abc", "1 2" and "1e", which Val reads in part, are refused here, as are the & forms. Refusal
// is an empty optional, so it cannot be mistaken for a real 0.
TEST(NumberRulesTest, CdblReadsAWholeTextAsANumberOrRefusesIt) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"2.5", 2.5},
        {" -1.5 ", -1.5},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1.5E2", 150},
        {"2d-1", 0.2},
        {"007", 7},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1e", std::nullopt},
        {"1.2.3", std::nullopt},
        {"2,5", std::nullopt},
        {"1e400", std::nullopt},
        {"&H1F", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::cdbl(c.text), c.expected);
    }
}

// Ties go away from zero here, so 2.5 gives 3 where roundHalfEven gives 2. A 0 in the pattern
// always prints a digit and a # only a needed one: 7 in "000" is "007", and 0.4 in "#" is empty.
// The point stays even with nothing after it ("5."). Whole digits beyond the pattern are kept, as
// in 10.000. The minus sign survives rounding to zero, giving "-0.000".
TEST(NumberRulesTest, FormatFillsDigitPatternsRoundingHalfAwayFromZero) {
    const struct {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {9.99995, "0.000", "10.000"},
        {-5, "0.000", "-5.000"},
        {12.5, "00.00", "12.50"},
        {250.26, "000.0", "250.3"},
        {1234.4, "#", "1234"},
        {0.4, "#", ""},
        {0.5, "#", "1"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {83.456, "00.000", "83.456"},
        {1234567, "#,##0", "1,234,567"},
        {999, "#,##0", "999"},
        {0, "#,##0", "0"},
        {5, "#.##", "5."},
        {0.25, "#.00", ".25"},
        {7, "000", "007"},
        {7, "0#", "07"},
        {-0.0001, "0.000", "-0.000"},
        {0, "0.000", "0.000"},
        {1.005, "0.00", "1.01"},
        {99999.5, "#", "100000"},
        {3.14159, "0.0#", "3.14"},
        {3.1, "0.0#", "3.1"},
        {0.05, "0.0", "0.1"},
        {12345678.9, "0", "12345679"},
        {42, "0 rpm", "42 rpm"},
        {-1.5, "#0.00", "-1.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + c.pattern);
        EXPECT_EQ(platform::Format(c.value, c.pattern), c.expected);
    }
    EXPECT_EQ(platform::Format(12, "0.0"), "12.0");
    // NaN and infinity have no digits to place, so they print as fixed words whatever the pattern.
    EXPECT_EQ(platform::Format(std::numeric_limits<float>::quiet_NaN(), "0.000"), "NAN");
    EXPECT_EQ(platform::Format(-std::numeric_limits<double>::infinity(), "#"), "-INF");
}

// The minus becomes a blank rather than vanishing, so columns stay aligned: "-0.000" and " 0.000"
// are both six characters. This happens only when the rest of the text is a plain zero; a nonzero
// digit, a lone sign, or other text before or after leaves the input unchanged.
TEST(NumberRulesTest, AShownTextThatRoundsToZeroLosesItsSignAndKeepsItsWidth) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"-0.000", " 0.000"},
        {"-0", " 0"},
        {" -0.00", "  0.00"},
        {"-.000", " .000"},
        {"-0,000", " 0,000"},
        {"-0.001", "-0.001"},
        {"-5.000", "-5.000"},
        {" 0.000", " 0.000"},
        {"0.000", "0.000"},
        {"-1E-05", "-1E-05"},
        {"-INF", "-INF"},
        {"-", "-"},
        {"", ""},
        {"x-0.0", "x-0.0"},
        {"-0.0 - 1", "-0.0 - 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::unsignedZero(c.text), c.expected);
    }
}

TEST(NumberRulesTest, FormatOfAFloatRoundsOnItsSevenDigits) {
    // 2.675f is stored as 2.67499995...; its seven-digit text 2.675000 rounds up.
    EXPECT_EQ(platform::Format(2.675f, "0.00"), "2.68");
    // Widened to double, the same value keeps its further digits 2.67499995 and rounds down, so
    // the argument's type alone changes the result.
    EXPECT_EQ(platform::Format(static_cast<double>(2.675f), "0.00"), "2.67");
    EXPECT_EQ(platform::Format(9.99995f, "0.000"), "10.000");
    EXPECT_EQ(platform::Format(-0.5f, "0.000"), "-0.500");
    // Printed from its stored value, 0.1f would end in 1 at the ninth decimal; the digits past the
    // seventh must be zeros instead.
    EXPECT_EQ(platform::Format(0.1f, "0.000000000"), "0.100000000");
}

// strNumber differs from cstr in two ways: it puts a blank where a minus would stand, and it drops
// the zero before the point, so 0.5 is "0.5" from one and " .5" from the other. Floats show up to
// seven significant digits, so 9999999 is plain but 1e7 takes the exponent form.
TEST(NumberRulesTest, CstrAndStrPrintTheShortDecimalText) {
    const struct {
        float value;
        const char* cstr;
        const char* str;
    } singles[] = {
        {0.5f, "0.5", " .5"},
        {-0.25f, "-0.25", "-.25"},
        {0.1f, "0.1", " .1"},
        {12.0f, "12", " 12"},
        {-7.0f, "-7", "-7"},
        {0.0f, "0", " 0"},
        {-0.0f, "0", " 0"},
        {100000.0f, "100000", " 100000"},
        {123456.7f, "123456.7", " 123456.7"},
        {9999999.0f, "9999999", " 9999999"},
        {1e7f, "1E+07", " 1E+07"},
        {-2.5e8f, "-2.5E+08", "-2.5E+08"},
        {0.0001f, "0.0001", " .0001"},
        {1.5e-5f, "1.5E-05", " 1.5E-05"},
        {1.0f / 3.0f, "0.3333333", " .3333333"},
    };
    for (const auto& c : singles) {
        SCOPED_TRACE(c.cstr);
        EXPECT_EQ(platform::cstr(c.value), c.cstr);
        EXPECT_EQ(platform::strNumber(c.value), c.str);
    }
    EXPECT_EQ(platform::cstr(0.1), "0.1");
    EXPECT_EQ(platform::cstr(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(platform::cstr(123456789012345.0), "123456789012345");
    // Doubles show up to fifteen digits, so this sixteen-digit value is the first power of ten in
    // exponent form.
    EXPECT_EQ(platform::cstr(1e15), "1E+15");
    EXPECT_EQ(platform::strNumber(-0.5), "-.5");
    EXPECT_EQ(platform::strNumber(3), " 3");
    EXPECT_EQ(platform::strNumber(-3), "-3");
    EXPECT_EQ(platform::cstr(-12), "-12");
}

// The short text as the runtime printed it, printf's "%.*G" (a zero of either sign "0"):
// std::to_chars makes it now, and must give the same bytes for every value.
std::string printfShortText(double value, int significant) {
    // -0.0 == 0.0 holds, so this catches both zeros; %G would print "-0" for the negative one.
    if (value == 0.0) return "0";
    char text[64];
    // %G drops trailing zeros and takes the exponent form when the exponent, after rounding, is
    // below -4 or not below the precision.
    std::snprintf(text, sizeof text, "%.*G", significant, value);
    return text;
}

// Holds cstr and appendCstr to the printf text, first on chosen edge values, then on sweeps too
// large to list.
TEST(NumberRulesTest, CstrGivesTheBytesPrintfGave) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> singles = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.1f, -0.1f, 1.0f / 3.0f, -2.0f / 3.0f, 12.0f, 123.45678f,
        // Ties at the seventh digit (exact in binary): half to even, as printf rounds them.
        1234567.5f, 1234568.5f, -1234567.5f, 0.125f, 1.0000005f, 8388607.5f, 16777215.0f, 16777216.0f,
        9999999.0f, 9999999.5f, 1e7f, -2.5e8f, 99999995.0f,
        // Where the exponent form begins and ends.
        0.0001f, 0.00009999999f, 0.000099999995f, 1.5e-5f, 1e-10f, 1e10f, 1e38f,
        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::epsilon(), inf, -inf, nan,
        -nan};
    for (const float value : singles) {
        SCOPED_TRACE(printfShortText(value, 7));
        EXPECT_EQ(platform::cstr(value), printfShortText(value, 7));
        // Starting from "x" proves that appendCstr adds to the text instead of replacing it.
        std::string appended = "x";
        platform::appendCstr(appended, value);
        EXPECT_EQ(appended, "x" + printfShortText(value, 7));
    }
    // Several values change form only through rounding to fifteen digits: 999999999999999.5
    // becomes 1E+15, 0.00009999999999999999 becomes 0.0001, and 0.1 + 0.2 becomes 0.3.
    const std::vector<double> doubles = {0.0,
                                         -0.0,
                                         0.1,
                                         -0.1,
                                         1.0 / 3.0,
                                         123456789012345.0,
                                         999999999999999.0,
                                         999999999999999.5,
                                         1e15,
                                         0.5e-15,
                                         2.5,
                                         0.0001,
                                         0.00009999999999999999,
                                         1e-300,
                                         1e300,
                                         0.1 + 0.2,
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN()};
    for (const double value : doubles) {
        SCOPED_TRACE(printfShortText(value, 15));
        EXPECT_EQ(platform::cstr(value), printfShortText(value, 15));
        std::string appended;
        platform::appendCstr(appended, value);
        EXPECT_EQ(appended, printfShortText(value, 15));
    }
    // Floats across their whole range, bit pattern by bit pattern in steps, and those a logger's
    // calibration makes of 16-bit raw values.
    std::size_t differing = 0;
    // The counter is 64 bits wide because a 32-bit one would wrap past 0xFFFFFFFF and the loop
    // would not end. The odd step varies the low bits as well, and the roughly 105,000 patterns
    // include negatives and NaNs.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 40961) {
        float value = 0.0f;
        const auto word = static_cast<std::uint32_t>(bits);
        // Copying the bytes takes the word as a float's bit pattern; a plain cast would convert
        // its numeric value.
        std::memcpy(&value, &word, sizeof value);
        // The && raises the count only on a mismatch. The first five over both loops are printed,
        // so a broad failure does not flood the output.
        if (platform::cstr(value) != printfShortText(value, 7) && ++differing <= 5)
            ADD_FAILURE() << "bits " << bits << ": " << platform::cstr(value) << " beside "
                          << printfShortText(value, 7);
    }
    for (int raw = -32768; raw < 32768; ++raw) {
        // Computed in double and narrowed once: raw 1234 gives 12.34 - 3 = 9.34 before the
        // rounding to float.
        const float value = static_cast<float>(raw * 0.01 - 3.0);
        if (platform::cstr(value) != printfShortText(value, 7) && ++differing <= 5)
            ADD_FAILURE() << "raw " << raw << ": " << platform::cstr(value);
    }
    // Counts the mismatches beyond the five printed as well.
    EXPECT_EQ(differing, 0u);
}

// The count is in units of 100 ns. From 1601 to 2000 there are 145731 days, and 145731 * 86400 *
// 10000000 = 125911584000000000. In the 2024 value, 999 ms appear as the final 9990000.
TEST(NumberRulesTest, FileTimeCountsLocalFieldsFrom1601) {
    EXPECT_EQ(platform::windowsFileTime(LocalTime{1601, 1, 1, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(platform::windowsFileTime(LocalTime{2000, 1, 1, 0, 0, 0, 0}), 125911584000000000u);
    EXPECT_EQ(platform::windowsFileTime(LocalTime{2024, 2, 29, 23, 59, 59, 999}), 133537247999990000u);

    // The dates sit around the century leap rule: 1900 and 2100 have no 29 February, 2000 has one.
    // Each must survive the trip to a file time and back with every field intact, down to the
    // millisecond.
    const LocalTime samples[] = {
        {1601, 1, 1, 0, 0, 0, 0},        {1900, 2, 28, 12, 0, 0, 1}, {2000, 2, 29, 6, 30, 15, 500},
        {2024, 12, 31, 23, 59, 59, 999}, {2100, 3, 1, 0, 0, 0, 0},
    };
    for (const auto& t : samples) {
        SCOPED_TRACE(t.year);
        EXPECT_EQ(platform::fromWindowsFileTime(platform::windowsFileTime(t)), t);
    }

    // The high half counts multiples of 2^32 and the low half is the rest; joining them must
    // restore the exact 64-bit value.
    const auto halves = platform::splitFileTime(125911584000000000u);
    EXPECT_EQ(halves.high, 0x01BF53EBu);
    EXPECT_EQ(halves.low, 0x256D4000u);
    EXPECT_EQ(platform::joinFileTime(halves), 125911584000000000u);
}

// The clock's value cannot be known beforehand, so only bounds are checked; a machine whose clock
// is set before 2020 fails here.
TEST(NumberRulesTest, LocalTimeNowIsAPlausibleDate) {
    const LocalTime now = platform::localTimeNow();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
