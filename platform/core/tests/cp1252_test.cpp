#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

TEST(Cp1252Test, ConvertsTheCharactersThatDifferFromLatin1) {
    const struct {
        const char* cp1252;
        const char* utf8;
    } cases[] = {
        {"caf\xE9", "caf\xC3\xA9"},      // é
        {"\x80 5", "\xE2\x82\xAC 5"},    // €
        {"M\xFCller", "M\xC3\xBCller"},  // ü
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},  // Š Ÿ
        {"\x81", "\xC2\x81"},              // undefined byte keeps its number
        {"plain ASCII", "plain ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(platform::toUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(platform::fromUtf8(c.utf8), c.cp1252);
    }
}

TEST(Cp1252Test, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(platform::fromUtf8(platform::toUtf8(all)), all);
}

TEST(Cp1252Test, CharactersOutside1252AndMalformedBytesBecomeQuestionMarks) {
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"\xE4\xB8\xAD", "?"},  // a CJK character
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"},                // an emoji, 4 bytes
        {"\xC3", "?"},          // cut short
        {"\xC3x", "?x"},        // continuation missing
        {"\xC0\xAF", "?"},      // overlong form of "/"
        {"\xED\xA0\x80", "?"},  // a lone surrogate
        {"\xFF", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp1252);
        EXPECT_EQ(platform::fromUtf8(c.utf8), c.cp1252);
    }
}

TEST(Cp1252Test, FixedFieldsAreBlankPaddedAndCut) {
    std::array<char, 8> field{};
    platform::storeText(field, "Jos\xC3\xA9");
    EXPECT_EQ(std::string(field.data(), field.size()), "Jos\xE9    ");
    EXPECT_EQ(platform::fetchText(field), "Jos\xC3\xA9");

    // Cut by 1252 bytes, not by UTF-8 bytes: eight two-byte characters fill the field.
    platform::storeText(field, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(std::string(field.data(), field.size()), std::string(8, '\xE9'));

    platform::storeText(field, "");
    EXPECT_EQ(std::string(field.data(), field.size()), std::string(8, ' '));
    EXPECT_EQ(platform::fetchText(field), "");
}

TEST(Cp1252Test, FetchDropsTrailingBlanksAndNulsButKeepsInnerOnes) {
    const std::array<char, 10> field = {'A', ' ', 'B', '\0', 'C', ' ', '\0', ' ', '\0', '\0'};
    EXPECT_EQ(platform::fetchText(field), std::string("A B\0C", 5));
}

// Fields of every length up to 40 made of blanks, NULs and bytes that differ from them in one
// bit or in all but one: the length kept is up to the last byte that is neither blank nor NUL.
TEST(Cp1252Test, FieldTextLengthEndsAtTheLastByteThatIsNeitherBlankNorNul) {
    const char kinds[] = {' ', '\0', 'A', '@', '\x80', '\xA0', '\x21', '\x01', '\xDF'};
    std::uint32_t seed = 12345;
    for (std::size_t size = 0; size <= 40; ++size) {
        for (int round = 0; round < 200; ++round) {
            std::string field(size, ' ');
            for (char& c : field) {
                seed = seed * 1664525u + 1013904223u;
                // Mostly padding, so long runs of it cross the eight-byte steps.
                const std::uint32_t pick = (seed >> 24) % 24;
                c = pick < 16 ? kinds[pick % 2] : kinds[2 + pick % 7];
            }
            std::size_t expected = size;
            while (expected > 0 && (field[expected - 1] == ' ' || field[expected - 1] == '\0')) --expected;
            ASSERT_EQ(platform::fieldTextLength(field), expected) << "size " << size << " round " << round;
        }
    }
}

}  // namespace

namespace {

TEST(Cp1252Test, UpperCasesTheLettersTheCodePageHoldsAndNothingElse) {
    const struct {
        const char* text;
        const char* upper;
    } cases[] = {
        {"rpm Speed_1", "RPM SPEED_1"},
        {"m\xC3\xBCller \xC3\xA9t\xC3\xA9", "M\xC3\x9CLLER \xC3\x89T\xC3\x89"},    // ü é -> Ü É
        {"\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8"},  // š œ ž ÿ -> Š Œ Ž Ÿ
        {"\xC3\xB7\xC3\x9F\xC2\xB5", "\xC3\xB7\xC3\x9F\xC2\xB5"},                  // ÷ ß µ stay
        {"\xD0\xB6 \xE2\x82\xAC", "\xD0\xB6 \xE2\x82\xAC"},  // ж outside 1252, € stay
        {"a\xFF"
         "b",
         "A\xFF"
         "B"},  // a malformed byte stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::upperCase(c.text), c.upper);
    }
}

TEST(Cp1252Test, TrimsBlanksOnlyAndOnlyOnTheirSide) {
    EXPECT_EQ(platform::trimRight("  a b  "), "  a b");
    EXPECT_EQ(platform::trimLeft("  a b  "), "a b  ");
    EXPECT_EQ(platform::trimRight("a\t"), "a\t");
    EXPECT_EQ(platform::trimRight("   "), "");
    EXPECT_EQ(platform::trimLeft(""), "");
    EXPECT_EQ(platform::trim("  a b  "), "a b");
}

// The in-place form of the logger and radio records: blanks before the terminator become
// terminators, except a first character.
TEST(Cp1252Test, TrailingBlanksOfATerminatedTextBecomeTerminators) {
    const struct {
        std::string field;
        std::string after;
    } cases[] = {
        {std::string("RPM  \0x ", 9), std::string("RPM\0\0\0x ", 9)},  // behind the terminator stays
        {"Speed   ", std::string("Speed\0\0\0", 8)},                   // no terminator: the whole field
        {"    ", std::string(" \0\0\0", 4)},                           // the first character stays
        {std::string("\0  ", 3), std::string("\0  ", 3)},              // an empty text stays empty
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string field = c.field;
        platform::TrimTrailingBlanks(field);
        EXPECT_EQ(field, c.after) << c.field;
    }
}

}  // namespace
