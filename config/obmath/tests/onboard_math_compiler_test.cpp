#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/obmath/onboard_math_compiler.h"

namespace {

using config::CompileAllMath;
using config::OnboardToken;

// Channel names by id: Speed 5, RPM 6, a 7, b 8, c 9, Distance 20, Lap Distance 30, and the
// math channel Boost at id 193.
std::vector<std::string> channelNames() {
    std::vector<std::string> names(1024);
    names[5] = "Speed";
    names[6] = "RPM";
    names[7] = "a";
    names[8] = "b";
    names[9] = "c";
    names[20] = "Distance";
    names[30] = "Lap Distance";
    names[193] = "Boost                           ";
    return names;
}

std::vector<std::uint16_t> words(const std::vector<OnboardToken>& tokens) {
    std::vector<std::uint16_t> out;
    for (const auto& t : tokens) out.push_back(t.word());
    return out;
}

constexpr std::uint16_t ch(int id) { return static_cast<std::uint16_t>(id); }
constexpr std::uint16_t lit(int slot) { return static_cast<std::uint16_t>(0x0400 + slot); }
constexpr std::uint16_t kAdd = 0x1011, kSub = 0x1012, kMul = 0x1013, kDiv = 0x1014, kGreater = 0x1015,
                        kAnd = 0x1019, kSin = 0x200E;

TEST(OnboardMathCompiler, CompilesWorkedExamplesInStandardPrecedence) {
    struct Case {
        const char* math;
        std::vector<std::uint16_t> tokens;
    } cases[] = {
        {"Speed * 2 + 1", {ch(5), lit(0), kMul, lit(1), kAdd}},
        // Left association: a - b + c is (a - b) + c, a / b * c is (a / b) * c.
        {"a - b + c", {ch(7), ch(8), kSub, ch(9), kAdd}},
        {"a / b * c", {ch(7), ch(8), kDiv, ch(9), kMul}},
        {"a + b * c", {ch(7), ch(8), ch(9), kMul, kAdd}},
        // Comparisons bind looser than arithmetic, Boolean operators looser still.
        {"a > b + 1", {ch(7), ch(8), lit(0), kAdd, kGreater}},
        {"a + b > c", {ch(7), ch(8), kAdd, ch(9), kGreater}},
        {"a > b & c", {ch(7), ch(8), kGreater, ch(9), kAnd}},
        // A function applies to its bracketed operand alone.
        {" Sin (a) * 2", {ch(7), kSin, lit(1), kMul}},
        {" Sin (a) > 2", {ch(7), kSin, lit(1), kGreater}},
        {"Speed +  Sin (RPM)", {ch(5), ch(6), kSin, kAdd}},
        {" - 5", {lit(2), kSub}},
        {"Boost * 2", {ch(193), lit(1), kMul}},
        {"(a + b) * c", {ch(7), ch(8), kAdd, ch(9), kMul}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.math);
        // The channel before it puts 1, 2 and 5 into literal slots 0, 1 and 2.
        const auto compiled = CompileAllMath({"1 + 2 + 5", c.math}, channelNames(), {});
        ASSERT_TRUE(compiled.failures.empty()) << compiled.failureMessage();
        if (std::string(c.math) == "Speed * 2 + 1") {
            const auto alone = CompileAllMath({c.math}, channelNames(), {});
            EXPECT_EQ(words(alone.channels[0]), c.tokens);
            EXPECT_EQ(alone.literals, (std::vector<float>{2.0f, 1.0f}));
            continue;
        }
        EXPECT_EQ(words(compiled.channels[1]), c.tokens);
    }
}

TEST(OnboardMathCompiler, SubstitutesWholeWordNamesAndGuardsDistance) {
    struct Case {
        const char* text;
        const char* substituted;
    } cases[] = {
        {"Speed * 2 + 1", "$005 * 2 + 1"},
        {"Speedo + Speed", "Speedo + $005"},
        {"Distance + Lap Distance", "Distance + $030"},
        {"Lap Distance + Distance", "$030 + Distance"},
        {"Boost * RPM", "$193 * $006"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(config::ReplaceChannelNames(c.text, channelNames()), c.substituted);
    }
    EXPECT_EQ(config::ReplaceConstantNames("Gain * Offset", {"Offset", "Gain  "}), "%001 * %000");

    const auto compiled = CompileAllMath({"Gain * Speed"}, channelNames(), {"Gain"});
    EXPECT_EQ(words(compiled.channels[0]), (std::vector<std::uint16_t>{0x0800, ch(5), kMul}));
}

TEST(OnboardMathCompiler, FailsAChannelWithAMessageNamingIt) {
    struct Case {
        const char* math;
        const char* reason;
    } cases[] = {
        // A name that no substitution replaced, and a character outside the language.
        {"Speed + Unknown", "Illegal character \"U\""},
        {"Speed ? 2", "Unknown function or operator \"?\""},
        {"Speed + Sin (RPM)", "Illegal character \"S\""},
        // A word that is no function of the table never compiles as the first one.
        {"Speed +  Foo (RPM)", "Unknown function or operator \"Foo\""},
        {"Speed  * 2", "Blank without an operator or function"},
        {"- 5", "Operator or function at the end of the text"},
        {"a)", "Closing parenthesis without an open one"},
        {"((((((((((((((( a )))))))))))))))", "More than 14 open parentheses"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.math);
        const auto compiled = CompileAllMath({"Speed", c.math}, channelNames(), {});
        EXPECT_TRUE(compiled.channels[1].empty());
        ASSERT_EQ(compiled.failures.size(), 1u);
        EXPECT_EQ(compiled.failureMessage(),
                  std::string("WARNING : Math Postfix Conversion Error\nChannel ID 193 - ") + c.reason);
        EXPECT_EQ(compiled.channels[0].size(), 1u);
    }
}

TEST(OnboardMathCompiler, TokenAndLiteralLimits) {
    // a + a + ... with 8 operands is 15 tokens; one more operand makes 17.
    std::string fifteen = "a";
    for (int i = 0; i < 7; ++i) fifteen += " + a";
    auto compiled = CompileAllMath({fifteen, fifteen + " + a"}, channelNames(), {});
    EXPECT_EQ(compiled.channels[0].size(), 15u);
    EXPECT_TRUE(compiled.channels[1].empty());
    EXPECT_EQ(compiled.failureMessage(),
              "WARNING : Math Postfix Conversion Error\nChannel ID 193 - Stack Overflow");

    // 31 distinct literals fit; the 32nd fails its channel instead of reusing slot 0.
    std::vector<std::string> strings;
    for (int i = 0; i < 31; ++i) strings.push_back(std::to_string(i + 10));
    strings.push_back("10");  // a known value takes its slot
    strings.push_back("99");
    compiled = CompileAllMath(strings, channelNames(), {});
    ASSERT_EQ(compiled.literals.size(), 31u);
    EXPECT_EQ(compiled.literals[30], 40.0f);
    EXPECT_EQ(words(compiled.channels[31]), (std::vector<std::uint16_t>{lit(0)}));
    EXPECT_TRUE(compiled.failures.empty());  // only 32 channels are compiled

    strings.erase(strings.begin() + 31);  // "99" is now channel 31: the 32nd distinct value
    compiled = CompileAllMath(strings, channelNames(), {});
    EXPECT_TRUE(compiled.channels[31].empty());
    EXPECT_EQ(compiled.failureMessage(),
              "WARNING : Math Postfix Conversion Error\nChannel ID 223 - Numeric Index maximum exceeded");

    // More than 14 words waiting at once.
    std::string deep;
    for (int i = 0; i < 15; ++i) deep += " Sin ";
    deep += "(a)";
    compiled = CompileAllMath({deep}, channelNames(), {});
    EXPECT_TRUE(compiled.channels[0].empty());
    EXPECT_EQ(compiled.failureMessage(),
              "WARNING : Math Postfix Conversion Error\nChannel ID 192 - Math Stack Overflow");
    deep.erase(0, 5);  // 14 waiting functions fit
    compiled = CompileAllMath({deep}, channelNames(), {});
    EXPECT_EQ(compiled.channels[0].size(), 15u);
}

TEST(OnboardMathCompiler, EmptyStringsCompileToNothingWithoutFailing) {
    const auto compiled = CompileAllMath({"", "   "}, channelNames(), {});
    for (const auto& c : compiled.channels) EXPECT_TRUE(c.empty());
    EXPECT_TRUE(compiled.failures.empty());
    EXPECT_TRUE(compiled.literals.empty());
}

}  // namespace
