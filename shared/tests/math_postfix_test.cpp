/*
 * Tests how PostfixOrder turns infix items into postfix order, and the ranks of the operators it
 * relies on. A helper splits a text at blanks and feeds the items in one by one: operands go
 * straight to the output, while operators and functions wait inside the PostfixOrder until a later
 * word, a closing bracket or the final finish call moves them out.
 */
#include "shared/math_postfix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Postfix of a text whose items stand between blanks: "(" and ")", operator and function
// words (anything the rank table or the function list knows), the rest operands.
std::string postfix(const std::string& text) {
    // GetOperatorPrecedence gives -1 for a function name just as for an operand, so the functions
    // used in the cases have to be listed here to be told apart.
    static const std::string kFunctions[] = {"Sin", "ABS", "Not"};
    shared::PostfixOrder order;
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        if (item == "(") {
            EXPECT_EQ(order.open(), shared::PostfixOrder::Step::Ok);
        } else if (item == ")") {
            // A failed close ends the conversion with a marker the tests can compare, whereas a
            // failed open or word is recorded as a test failure.
            if (order.close(out) != shared::PostfixOrder::Step::Ok) return "failed";
        } else if (shared::GetOperatorPrecedence(item) >= 0 ||
                   std::find(std::begin(kFunctions), std::end(kFunctions), item) != std::end(kFunctions)) {
            EXPECT_EQ(order.word(item, out), shared::PostfixOrder::Step::Ok);
        } else {
            out.push_back(item);
        }
    }
    // Words still waiting come out now; without this call "a + b" would end as "a b".
    order.finish(out);
    std::string joined;
    for (const auto& s : out) joined += (joined.empty() ? "" : " ") + s;
    return joined;
}

TEST(PostfixOrder, StandardPrecedenceWithLeftAssociation) {
    struct Case {
        const char* infix;
        const char* postfix;
    } cases[] = {
        {"a - b + c", "a b - c +"},         {"a + b - c", "a b + c -"},
        {"a / b * c", "a b / c *"},         {"a * b / c", "a b * c /"},
        {"a + b * 3", "a b 3 * +"},         {"a ^ 2 ^ 3", "a 2 ^ 3 ^"},
        {"a * b ^ 2", "a b 2 ^ *"},         {"a % 3 + 1", "a 3 % 1 +"},
        {"a > 5 + 1", "a 5 1 + >"},         {"a + b > 5", "a b + 5 >"},
        {"a > b & c > 0", "a b > c 0 > &"}, {"a = 1 | b != 2 # c", "a 1 = b 2 != | c #"},
        {"( a + b ) * 3", "a b + 3 *"},     {"a - ( b + c )", "a b c + -"},
        {"Sin ( a * 2 )", "a 2 * Sin"},     {"Sin a * 2", "a Sin 2 *"},
        {"a + Sin b * 3", "a b Sin 3 * +"}, {"Sin ( a ) + ABS ( b )", "a Sin b ABS +"},
        {"a ^ Not b + 1", "a b Not ^ 1 +"},
    };
    // Equal ranks group from the left, powers included: "a ^ 2 ^ 3" means (a ^ 2) ^ 3. A function
    // binds tighter than any operator, so "Sin a * 2" multiplies the sine by 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infix);
        EXPECT_EQ(postfix(c.infix), c.postfix);
    }
}

TEST(PostfixOrder, UnmatchedClosingBracketsAndLimits) {
    // The unmatched bracket still closes off what came before it: the plus moves out ahead of c,
    // where plain precedence would give "a b c * +".
    EXPECT_EQ(postfix("a + b ) * c"), "a b + c *");
    EXPECT_EQ(postfix("a ) + b )"), "failed");

    shared::PostfixOrder order;
    std::vector<std::string> out;
    // A function stands before its operand, so a run of them moves nothing out and fills the
    // waiting places one by one.
    for (std::size_t k = 0; k < shared::PostfixOrder::kMaxWaiting; ++k) {
        ASSERT_EQ(order.word("Sin", out), shared::PostfixOrder::Step::Ok);
    }
    EXPECT_EQ(order.word("Sin", out), shared::PostfixOrder::Step::Overflow);
    // Brackets have a limit of their own: they can still be opened although no further word fits.
    for (std::size_t k = 0; k < shared::PostfixOrder::kMaxNesting; ++k) {
        ASSERT_EQ(order.open(), shared::PostfixOrder::Step::Ok);
    }
    EXPECT_EQ(order.open(), shared::PostfixOrder::Step::Failed);
}

TEST(PostfixOrder, RanksOfTheOperators) {
    const char* ranked[][3] = {
        {"^", "", ""}, {"*", "/", "%"}, {"+", "-", ""}, {">=", "<", "!="}, {"&", "|", "#"}};
    // Rank 0 binds tightest and rank 4 loosest. The empty strings merely fill up the shorter rows
    // and are skipped.
    for (std::int16_t rank = 0; rank < 5; ++rank) {
        for (const char* s : ranked[rank]) {
            if (*s) {
                EXPECT_EQ(shared::GetOperatorPrecedence(s), rank) << s;
            }
        }
    }
    EXPECT_EQ(shared::GetOperatorPrecedence("Sin"), -1);
    EXPECT_EQ(shared::GetOperatorPrecedence(""), -1);
}

}  // namespace
