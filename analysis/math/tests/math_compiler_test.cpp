/*
 * Follows a math formula through its compilation: channel names become numbered references,
 * constants become numbers, and the resulting text becomes tokens in postfix order. The name tests
 * and the recompilation test start from the outing built by namedOuting, while the token tests
 * feed reference text straight to MathInfixToPostfix and compare it through tokensOf. The
 * recompilation test changes one input at a time on a single outing, so its steps depend on their
 * order. The last test looks at sample rates instead, on outings built by the fixture.
 */
#include "analysis/math/math_compiler.h"

#include <gtest/gtest.h>

#include "math_fixture.h"
#include "platform/core/cp1252.h"

namespace analysis::math {
namespace {

// Writes each token as its text with the kind in parentheses: 0 for a $ reference, 1 for an @
// reference, 2 for a number, 3 for an operator or function. "$001 * 2" gives "001(0) 2(2) *(3)". A
// text that does not compile has no tokens and gives "", which is also what an overflow gives, so
// the limits test reads the Overflow flag itself.
std::string tokensOf(std::string_view text) {
    std::string out;
    for (const auto& t : MathInfixToPostfix(text).Tokens) {
        out += (out.empty() ? "" : " ") + t.Text + "(" + std::to_string(t.Kind) + ")";
    }
    return out;
}

// Channel 1 RPM, 2 Throttle, 5 Speed (logged, 12 of them); 12 Elapsed Time; math channel
// Avg_Speed at index 20 (id 1029); constant Ratio 2.5.
core::OutingRecord namedOuting() {
    core::OutingRecord o;
    o.LoggedChannelCount = 12;
    o.ChannelCount = 24;
    o.Channels.resize(25);
    const std::pair<int, const char*> names[] = {{1, "RPM"},          {2, "Throttle"}, {5, "Speed"},
                                                 {7, "Lap Distance"}, {8, "Distance"}, {12, "Elapsed Time"},
                                                 {20, "Avg_Speed"},   {21, "    "}};
    for (const auto& [index, name] : names)
        platform::storeText(o.Channels[static_cast<std::size_t>(index)].ChannelName, name);
    // The id decides the form of a reference, not the index: index 12 gets 1024 and resolves to
    // $012, index 20 gets 1032 and resolves to @020.
    for (std::size_t c = 0; c < o.Channels.size(); ++c)
        o.Channels[c].ChannelId = static_cast<std::int16_t>(c < 12 ? 300 + c : 1012 + c);
    // "abc" is no number and "App|Topic!Item" has no value in an empty set of links, so both are
    // written as 0.000000.
    o.Constants = {{"Ratio", "2.5"}, {"Gain", "-0.25"},          {"Big", "1e3"},
                   {"Bad", "abc"},   {"Link", "App|Topic!Item"}, {"", "7"}};
    return o;
}

TEST(MathCompiler, NamesAndConstantsResolveToReferencesAndNumbers) {
    const core::OutingRecord o = namedOuting();
    shared::math::ConstantLinks links;
    // A name is matched with its case and not inside a longer word: an underscore before it or a
    // letter after it stops the match, as in Wheel_Speed and SpeedX. A digit after it does not, so
    // Speed2 becomes $005 followed by 2. "Lap Distance" has to be taken whole, or the shorter name
    // Distance would leave "Lap $008".
    struct Case {
        const char* expression;
        const char* compiled;
    } cases[] = {
        {"RPM * Ratio", "$001 * 2.500000"},
        {"Avg_Speed + 1", "@020 + 1"},
        {"rpm * 2", "rpm * 2"},
        {"Wheel_Speed + SpeedX", "Wheel_Speed + SpeedX"},
        {"Speed2", "$0052"},
        {"Lap Distance - Distance", "$007 - $008"},
        {"Gain * Big + Bad", "-0.250000 * 1000.000000 + 0.000000"},
        {"Link + Elapsed Time", "0.000000 + $012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Names go first and constants second; the constants' pass has to leave the $ and @
        // references as they are.
        EXPECT_EQ(SubstituteConstants(o, ResolveMathNames(o, c.expression), links), c.compiled);
    }
}

TEST(MathCompiler, EmptyNamesAreSkippedInsteadOfMatchingEverywhere) {
    // A blank channel name and an empty constant name: both searches end and change nothing.
    const core::OutingRecord o = namedOuting();
    EXPECT_EQ(SubstituteConstants(o, ResolveMathNames(o, "Throttle + 1"), shared::math::ConstantLinks{}),
              "$002 + 1");
}

TEST(MathCompiler, PostfixTokensFollowStandardPrecedence) {
    // Blanks are part of the syntax. A binary operator stands between single blanks and a function
    // brings a blank of its own on each side, hence the two blanks before Sin after a plus; with
    // one blank the text does not compile. Two blanks at the end hold an empty word, which becomes
    // an operator token without text. A minus directly before a digit, where an operand is due,
    // belongs to the number.
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"$001 * 2.500000", "001(0) 2.500000(2) *(3)"},
        {"@020 + 1", "020(1) 1(2) +(3)"},
        {"$001 + $002 * 3", "001(0) 002(0) 3(2) *(3) +(3)"},
        // Sound results where the old ranks grouped to the right or bound comparisons tighter.
        {"$001 - $002 + $003", "001(0) 002(0) -(3) 003(0) +(3)"},
        {"$001 + $002 - $003", "001(0) 002(0) +(3) 003(0) -(3)"},
        {"$001 / $002 * $003", "001(0) 002(0) /(3) 003(0) *(3)"},
        {"$001 * $002 / $003", "001(0) 002(0) *(3) 003(0) /(3)"},
        {"$001 ^ 2 ^ 3", "001(0) 2(2) ^(3) 3(2) ^(3)"},
        {"$001 > 5 + 1", "001(0) 5(2) 1(2) +(3) >(3)"},
        {"$001 + $002 > 5", "001(0) 002(0) +(3) 5(2) >(3)"},
        {"$001 > $002 & $003 > 0", "001(0) 002(0) >(3) 003(0) 0(2) >(3) &(3)"},
        {"($001 + $002) * 3", "001(0) 002(0) +(3) 3(2) *(3)"},
        {" Sin ($001 * 2)", "001(0) 2(2) *(3) Sin(3)"},
        {"$001 +  Sin ($002)", "001(0) 002(0) Sin(3) +(3)"},
        {"-5 * $001", "-5(2) 001(0) *(3)"},
        {"$001 - -5", "001(0) -5(2) -(3)"},
        {"$001  ", "001(0) (3)"},
        // Texts that do not compile.
        {"rpm * 2", ""},
        {"$001 + Sin ($002)", ""},
        {"$001 +", ""},
        {"$001  + $002", ""},
        {"", ""},
        {"$001) + $002)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokensOf(c.text), c.tokens);
    }
    // The parenthesis without a partner closes everything before it, so the sum is grouped first,
    // as if the text began with an opening one.
    EXPECT_EQ(tokensOf("$001 + $002) * 3"), "001(0) 002(0) +(3) 3(2) *(3)");
}

TEST(MathCompiler, TokenAndStackLimits) {
    std::string fits = "$001";
    // Each " + 1" adds a number and an operator. One more round makes 131 tokens, which is refused
    // with an empty list.
    for (int k = 0; k < 64; ++k) fits += " + 1";  // 1 + 64 x 2 = 129 tokens
    EXPECT_EQ(MathInfixToPostfix(fits).Tokens.size(), 129u);
    EXPECT_TRUE(MathInfixToPostfix(fits + " + 1").Tokens.empty());

    // Words follow each other with two blanks between them.
    std::string waiting;
    // Functions wait on the operator stack until their operand arrives, so this fills the stack
    // and not the token list: 128 waiting words fit and come out after $001 as 129 tokens, while a
    // 129th overflows.
    for (int k = 0; k < 128; ++k) waiting += " Sin ";
    const auto full = MathInfixToPostfix(waiting + "$001");
    EXPECT_FALSE(full.Overflow);
    EXPECT_EQ(full.Tokens.size(), 129u);
    const auto overflow = MathInfixToPostfix(waiting + " Sin $001");
    EXPECT_TRUE(overflow.Overflow);
    EXPECT_TRUE(overflow.Tokens.empty());
}

TEST(MathCompiler, CompilingAgainFollowsEveryChangeOfItsInputs) {
    // An unchanged definition keeps its compilation; each input that changes what the compiler
    // makes of it compiles it afresh, and an overflow is reported at every compilation.
    core::OutingRecord o = namedOuting();
    std::string waiting;
    // One word more than the stack holds, so definition B overflows and yields the one message
    // that each compilation below must return.
    for (int k = 0; k < 129; ++k) waiting += " Sin ";
    MathDefinitionTable table;
    table.Records = {{"A", 0, "", "RPM * Ratio"}, {"B", 0, "", waiting + "RPM"}};
    o.CompiledMath.resize(3);
    shared::math::ConstantLinks links;
    // Expects B's message on every call, also when nothing has changed, and returns the text of
    // definition A, the one whose inputs are varied.
    const auto compile = [&] {
        const auto messages = CompileOutingMath(o, table, links);
        EXPECT_EQ(messages.size(), 1u);
        return o.CompiledMath[0].CompiledText;
    };
    EXPECT_EQ(compile(), "$001 * 2.500000");
    EXPECT_EQ(compile(), "$001 * 2.500000");
    EXPECT_EQ(tokensOf(o.CompiledMath[0].CompiledText), "001(0) 2.500000(2) *(3)");
    // The name RPM moves from index 1 to index 3. The expression is unchanged, yet its reference
    // must follow the name.
    platform::storeText(o.Channels[1].ChannelName, "Revs");
    platform::storeText(o.Channels[3].ChannelName, "RPM");
    EXPECT_EQ(compile(), "$003 * 2.500000");
    // The new id turns the $ reference into an @ reference; the index stays 3.
    o.Channels[3].ChannelId = 1030;
    EXPECT_EQ(compile(), "@003 * 2.500000");
    o.Constants[0].Value = "4";
    EXPECT_EQ(compile(), "@003 * 4.000000");
    // No constant is called Ratio any more, so the word stays in the text unresolved.
    o.Constants[0].Name = "Factor";
    EXPECT_EQ(compile(), "@003 * Ratio");
    table.Records[0].Expression = "Revs + 1";
    EXPECT_EQ(compile(), "$001 + 1");
    EXPECT_EQ(tokensOf(o.CompiledMath[0].CompiledText), "001(0) 1(2) +(3)");
    // The tokens stored with the definition must belong to the new text and not to the previous
    // compilation.
    EXPECT_EQ(o.CompiledMath[0].Tokens, MathInfixToPostfix("$001 + 1").Tokens);
}

TEST(MathRates, RatesFollowReferencesWhateverTheOrderOfDefinitions) {
    // Logged 0 at 100 a second, 1 at 20 a second, 2 without samples.
    const std::vector<test::LoggedChannel> logged = {
        {"Fast", 0.1f, {}}, {"Slow", 0.02f, {}}, {"Dead", 0.0f, {}}};
    // Rates are in samples per millisecond. A math channel takes the lowest rate among the
    // channels it refers to, so Fast + Slow gives 0.02 and a reference to Dead gives 0. Without
    // any other channel to go by it gets 0.001, one sample a second. M0, M1 and so on are the math
    // channels by position from 0, which makes "Fast + M4" in the first case a reference to
    // itself; it keeps the 0.1 of Fast.
    struct Case {
        std::vector<std::string> expressions;
        std::vector<float> rates;
    } cases[] = {
        {{"2 * Ratio", "Fast + Slow", "Dead + Fast", "Fast + M1", "Fast + M4", "Fast * 2"},
         {0.001f, 0.02f, 0.0f, 0.02f, 0.1f, 0.1f}},
        // A chain defined before what it refers to takes the rate at its end.
        {{"M1 + 1", "M2 + 1", "Fast"}, {0.1f, 0.1f, 0.1f}},
        // A channel referring to itself keeps what its channels give it.
        {{"M0 + Slow", "M1 + 1"}, {0.02f, 0.001f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expressions.front());
        core::FolderRecord folder;
        test::MemoryOuting outing;
        outing.build(folder, 0, logged, c.expressions);
        const core::OutingRecord& o = folder.Outings[0];
        for (std::size_t k = 0; k < c.rates.size(); ++k) {
            // The math channels come after the three logged channels and three further ones, so
            // the first is at index 6.
            EXPECT_FLOAT_EQ(o.Channels[3 + 3 + k].SampleRate, c.rates[k]) << "math channel " << k;
        }
    }
}

}  // namespace
}  // namespace analysis::math
