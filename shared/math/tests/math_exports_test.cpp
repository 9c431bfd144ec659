// The export files of the math and constants editors read back.
#include "shared/math/math_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shared::math {
namespace {

TEST(MathExport, ImportTextNeedsItsHeading) {
    const auto pairs =
        ParseMathExport("[Export Math Channels]\r\nA = B = C\r\nX = 1, tail\r\n", MathExportReader::Analysis);
    ASSERT_TRUE(pairs.has_value());
    const std::vector<std::pair<std::string, std::string>> expected = {{"A", "B = C"}, {"X", "1"}};
    EXPECT_EQ(*pairs, expected);
}

// The analysis program takes "Export Math Channels" or "Math Channel Definitions"; the on-board
// math editor any first line holding "Export Math", and reads what follows it.
TEST(MathExport, EachProgramAcceptsItsOwnHeadings) {
    struct Case {
        const char* heading;
        bool analysis;
        bool onboard;
    };
    const Case cases[] = {
        {"[Export Math Channels]", true, true}, {"[Export Math]", false, true},
        {"Export Math of car 2", false, true},  {"Math Channel Definitions", true, false},
        {"[Export Constants]", false, false},   {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const std::string text = std::string(c.heading) + "\r\nGain = 2\r\n";
        const auto analysis = ParseMathExport(text, MathExportReader::Analysis);
        const auto onboard = ParseMathExport(text, MathExportReader::Onboard);
        EXPECT_EQ(analysis.has_value(), c.analysis);
        ASSERT_EQ(onboard.has_value(), c.onboard);
        if (onboard) {
            EXPECT_EQ(*onboard, (std::vector<std::pair<std::string, std::string>>{{"Gain", "2"}}));
        }
    }
}

}  // namespace
}  // namespace shared::math
