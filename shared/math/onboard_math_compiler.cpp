/*
 * Compiles infix math text into short postfix token lists in two stages. Names are first replaced
 * by fixed-width references, then PostfixWriter walks the text once from left to right, sending
 * operands out at once and passing operators, functions and parentheses to a shared::PostfixOrder
 * that decides when they follow. CompileAllMath runs this for each channel with one literal table
 * shared between them, so a literal token is an index into that common table. The first failure in
 * a text stops it and discards its tokens, while the other channels still compile.
 */
#include "shared/math/onboard_math_compiler.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"
#include "shared/math_postfix.h"

namespace shared::math {

namespace {

// Each channel reference holds three digits; ids from 1000 on do not fit.
constexpr std::size_t kReferableIds = 1000;
constexpr std::size_t kMaxWaitingWords = 14;
constexpr std::size_t kMaxOpenParentheses = 14;
constexpr std::size_t kOnboardConstantSlots = 64;

std::string threeDigits(std::size_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03zu", n);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Works through the names in id order on the same text, so a later name is searched in what
// earlier replacements left. With "Speed" at id 7, "Speed * 2" becomes "$007 * 2".
std::string replaceNames(std::string_view source, const std::vector<std::string>& names, char mark,
                         bool protectDistance) {
    std::string text(source);
    const std::size_t count = std::min(names.size(), kReferableIds);
    for (std::size_t id = 0; id < count; ++id) {
        const std::string_view name = platform::trimRight(names[id]);
        if (name.empty()) continue;
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = text.find(name, start);
            if (at == std::string::npos) break;
            // Gives up on "Distance" for the rest of the text, because replacing it inside "Lap
            // Distance" would destroy the longer name before its own id comes up.
            if (protectDistance && name == "Distance" &&
                text.find("Lap Distance", start) != std::string::npos)
                break;
            // IsWholeWord is given a position counted from 1 in 16 bits, hence the + 1 and the cap
            // at 32767.
            if (shared::IsWholeWord(text, static_cast<std::int16_t>(std::min<std::size_t>(at + 1, 32767)),
                                    name))
                text.replace(at, name.size(), mark + threeDigits(id));
            start = at + 1;
        }
    }
    return text;
}

// The character at a position, whole (a UTF-8 sequence), for a message.
std::string characterAt(std::string_view s, std::size_t r) {
    std::size_t end = r + 1;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    return std::string(s.substr(r, end - r));
}

// One writer serves one text: the waiting words, open parentheses and failure are never reset.
// Only the literal table, held by reference, outlives it.
class PostfixWriter {
public:
    explicit PostfixWriter(std::vector<float>& literals) : m_literals(literals) {}

    // With an empty literal table, "$001 + $002 * 2.5" gives channel 1, channel 2, literal 0, then
    // "*" (position 19) and "+" (position 17), since "*" binds tighter and both wait until the
    // end.
    PostfixResult run(std::string_view s) {
        std::size_t r = 0;
        while (r < s.size() && !m_failure) {
            r = step(s, r);
            if (!m_failure && m_order.waitingCount() > kMaxWaitingWords) fail("Math Stack Overflow");
        }
        if (!m_failure) {
            m_order.finish(m_words);
            flushWords();
        }
        // Tested again after the final flush, because the words still waiting can themselves
        // exceed the token limit.
        PostfixResult result;
        if (m_failure) {
            result.failure = m_failure;
        } else {
            result.tokens = std::move(m_tokens);
        }
        return result;
    }

private:
    // Handles one item and returns the position behind it. A blank is no filler but the start of a
    // word, so in "$001 + -3" the blanks enclose "+", and the "-" after them begins the literal
    // -3.
    std::size_t step(std::string_view s, std::size_t r) {
        const char c = s[r];
        if (c == ' ') return word(s, r);
        if (c == '(') {
            if (m_open == kMaxOpenParentheses) {
                fail("More than 14 open parentheses");
            } else {
                ++m_open;
                (void)m_order.open();
            }
            return r + 1;
        }
        if (c == ')') {
            if (m_open == 0) {
                fail("Closing parenthesis without an open one");
            } else {
                // Closing releases the words that waited inside the parentheses, so they are
                // written before anything that follows.
                --m_open;
                (void)m_order.close(m_words);
                flushWords();
            }
            return r + 1;
        }
        if (c == '$' || c == '%') return reference(s, r);
        if (isDigit(c) || c == '.' || c == '-') return literal(s, r);
        fail("Illegal character \"" + characterAt(s, r) + "\"");
        return r + 1;
    }

    // An operator or function word between a blank and the next one.
    std::size_t word(std::string_view s, std::size_t r) {
        // The closing blank is consumed with the word, so an operand or parenthesis must follow
        // directly; a second blank would start an empty word and fail.
        const std::size_t next = s.find(' ', r + 1);
        if (next == std::string_view::npos) {
            fail("Operator or function at the end of the text");
            return s.size();
        }
        const std::string_view w = platform::trimRight(s.substr(r + 1, next - r - 1));
        if (!FindMathFunction(w)) {
            fail(w.empty() ? std::string("Blank without an operator or function")
                           : "Unknown function or operator \"" + std::string(w) + "\"");
            return next + 1;
        }
        if (m_order.word(w, m_words) != shared::PostfixOrder::Step::Ok) fail("Math Stack Overflow");
        flushWords();
        return next + 1;
    }

    std::size_t reference(std::string_view s, std::size_t r) {
        const bool digits = r + 3 < s.size() && isDigit(s[r + 1]) && isDigit(s[r + 2]) && isDigit(s[r + 3]);
        if (!digits) {
            fail("Illegal character \"" + characterAt(s, r) + "\"");
            return r + 1;
        }
        // Three digits reach 999 at most, which stays below the 1024 that separates token kinds in
        // OnboardToken::word(). Channel ids are not compared with the car's table here.
        const int value = (s[r + 1] - '0') * 100 + (s[r + 2] - '0') * 10 + (s[r + 3] - '0');
        if (s[r] == '%' && static_cast<std::size_t>(value) >= kOnboardConstantSlots) {
            fail("Onboard constant " + std::to_string(value) + " does not exist");
        } else {
            emit(s[r] == '$' ? TokenKind::Channel : TokenKind::Constant, value);
        }
        return r + 4;
    }

    std::size_t literal(std::string_view s, std::size_t r) {
        std::size_t end = r + 1;
        while (end < s.size() && (isDigit(s[end]) || s[end] == '.')) ++end;
        const auto value = static_cast<float>(platform::Val(s.substr(r, end - r)));
        // Compared as float after conversion, so "2.5" and "2.50" share one entry. A full table
        // still accepts values it already holds; only a new one fails.
        const auto known = std::find(m_literals.begin(), m_literals.end(), value);
        if (known != m_literals.end()) {
            emit(TokenKind::Literal, static_cast<int>(known - m_literals.begin()));
        } else if (m_literals.size() >= kOnboardMaxLiterals) {
            fail("Numeric Index maximum exceeded");
        } else {
            m_literals.push_back(value);
            emit(TokenKind::Literal, static_cast<int>(m_literals.size() - 1));
        }
        return end;
    }

    // Must run after each call that may fill m_words, before the next operand is emitted, or the
    // postfix order would be wrong. "Sqrt", at position 15, goes out as kind 8 with value 15.
    void flushWords() {
        for (const std::string& w : m_words) {
            const int position = *FindMathFunction(w);  // only table words wait
            emit(static_cast<TokenKind>(FunctionTokenKind(position)), position);
        }
        m_words.clear();
    }

    // Does nothing after a failure, so callers such as flushWords can carry on without testing.
    // The sixteenth token is the one that fails.
    void emit(TokenKind kind, int value) {
        if (m_failure) return;
        if (m_tokens.size() == kOnboardMaxTokens) {
            fail("Stack Overflow");
            return;
        }
        m_tokens.push_back({static_cast<int>(kind), value});
    }

    // Keeps the first reason, which is the one the user is shown.
    void fail(std::string reason) {
        if (!m_failure) m_failure = std::move(reason);
    }

    std::vector<float>& m_literals;
    shared::PostfixOrder m_order;
    std::vector<std::string> m_words;
    std::vector<OnboardToken> m_tokens;
    std::size_t m_open = 0;
    std::optional<std::string> m_failure;
};

}  // namespace

std::optional<int> FindMathFunction(std::string_view word) {
    for (std::size_t i = 0; i < kOnboardMathFunctions.size(); ++i) {
        if (kOnboardMathFunctions[i] == word) return static_cast<int>(i);
    }
    return std::nullopt;
}

int FunctionTokenKind(int position) {
    return position < static_cast<int>(kFirstOnboardOperator) ? static_cast<int>(TokenKind::Function)
                                                              : static_cast<int>(TokenKind::Operator);
}

std::string ReplaceChannelNames(std::string_view text, const std::vector<std::string>& channelNames) {
    return replaceNames(text, channelNames, '$', true);
}

std::string ReplaceConstantNames(std::string_view text, const std::vector<std::string>& constantNames) {
    return replaceNames(text, constantNames, '%', false);
}

// Values are appended to `literals` as they are met, so those of a text that fails later stay in
// the table.
PostfixResult MathToPostfix(std::string_view substituted, std::vector<float>& literals) {
    return PostfixWriter(literals).run(substituted);
}

CompiledOnboardMath CompileAllMath(const std::vector<std::string>& mathStrings,
                                   const std::vector<std::string>& channelNames,
                                   const std::vector<std::string>& constantNames) {
    CompiledOnboardMath compiled;
    const std::size_t count = std::min(mathStrings.size(), compiled.channels.size());
    for (std::size_t j = 0; j < count; ++j) {
        // Channels go first, so a name that is both a channel and a constant becomes the channel.
        const std::string substituted =
            ReplaceConstantNames(ReplaceChannelNames(mathStrings[j], channelNames), constantNames);
        // A blank text is an unused channel: no tokens and no failure.
        if (platform::trim(substituted).empty()) continue;
        PostfixResult result = MathToPostfix(substituted, compiled.literals);
        if (result.failure) {
            compiled.failures.push_back({j, *result.failure});
        } else {
            compiled.channels[j] = std::move(result.tokens);
        }
    }
    return compiled;
}

std::string CompiledOnboardMath::failureMessage() const {
    if (failures.empty()) return {};
    std::string text = "WARNING : Math Postfix Conversion Error";
    // Positions become channel ids here: position 3 is reported as Channel ID 195.
    for (const CompileFailure& f : failures)
        text += "\nChannel ID " + std::to_string(192 + f.position) + " - " + f.reason;
    return text;
}

}  // namespace shared::math
