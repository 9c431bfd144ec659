#include "platform/core/cp1252.h"

#include <gtest/gtest.h>

#include <array>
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

}  // namespace
