// The export files of the math and constants editors read back.
#include "shared/math/math_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace shared::math {
namespace {

TEST(MathExport, ImportTextNeedsItsHeading) {
    const auto pairs = ParseMathExport("[Export Math Channels]\r\nA = B = C\r\nX = 1, tail\r\n");
    ASSERT_TRUE(pairs.has_value());
    const std::vector<std::pair<std::string, std::string>> expected = {{"A", "B = C"}, {"X", "1"}};
    EXPECT_EQ(*pairs, expected);
    EXPECT_TRUE(ParseMathExport("Math Channel Definitions\r\n").has_value());
    EXPECT_FALSE(ParseMathExport("[Export Math]\r\nA = 1\r\n").has_value());
}

}  // namespace
}  // namespace shared::math
