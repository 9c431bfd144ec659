#pragma once
// The order in which math expressions are turned to postfix, shared by the analysis program's
// math compiler and the configuration program's on-board math. Standard precedence with left
// association: "^" binds tightest, then "*" "/" "%", then "+" "-", then the comparisons, then
// the logical operators. Any other word (a function name) waits for the operand or the
// bracketed group right after it and is applied to that alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

/// Binding rank of a two-operand operator, lower binding tighter: "^" 0; "*" "/" "%" 1;
/// "+" "-" 2; ">=" ">" "<=" "<" "=" "!=" 3; "&" "|" "#" 4; -1 for any other word.
std::int16_t GetOperatorPrecedence(std::string_view symbol);

/// The waiting words of one infix-to-postfix pass. Operands go to the output directly; each
/// call here appends to `out` the words that must come out before the caller goes on.
class PostfixOrder {
public:
    /// Words that may wait at once, and brackets that may be open at once.
    static constexpr std::size_t kMaxWaiting = 128;
    static constexpr std::size_t kMaxNesting = 128;

    enum class Step { Ok, Overflow, Failed };

    /// An operator or function word. Overflow when more than kMaxWaiting words would wait.
    Step word(std::string_view w, std::vector<std::string>& out);
    /// An opening bracket. Failed past kMaxNesting open brackets.
    Step open();
    /// A closing bracket: emits the words of its group. One closing bracket beyond those
    /// opened emits every waiting word; a second one fails.
    Step close(std::vector<std::string>& out);
    /// The end of the text: every waiting word; brackets still open are ignored.
    void finish(std::vector<std::string>& out);
    /// Words waiting now.
    std::size_t waitingCount() const { return m_waiting.size(); }

private:
    std::vector<std::string> m_waiting;
    // Waiting-word count when each open bracket was met; the entry below the first bracket is 0.
    std::vector<std::size_t> m_bases{0};
    bool m_closedBeyond = false;
};

}  // namespace shared
