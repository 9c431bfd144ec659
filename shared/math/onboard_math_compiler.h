#pragma once
// The on-board math compiler: the math strings of the up to 32 on-board math channels (channel
// ids 192 + j), in the normal form the editor stores, become postfix token lists and one table
// of numeric literals, which every car file carries for the logger to evaluate.
//
// Names are first replaced by references: a channel of the car channel table by "$" and its id
// in three digits, an onboard constant by "%" and its position. Then the text is read left to
// right: operands go out as tokens at once, operator and function words wait in the one
// infix-to-postfix order the analysis math uses (standard precedence, left association).
// A channel that does not compile is left empty and named in the compile's failure message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shared::math {

/// The on-board math function table: positions 0..16 the functions, 17..27 the operators.
inline constexpr std::array<std::string_view, 28> kOnboardMathFunctions = {
    "Abs", "Avg",  "Cos", "Deriv", "Exp", "GAvg", "Integ", "Inv", "Ln", "Log", "Max", "Min", "Not", "Pw2",
    "Sin", "Sqrt", "Tan", "+",     "-",   "*",    "/",     ">",   "<",  "=",   "!=",  "&",   "|",   "#",
};
inline constexpr std::size_t kFirstOnboardOperator = 17;

/// The position of a function or operator word (case counts); nothing for any other text.
std::optional<int> FindMathFunction(std::string_view word);
/// Token kind of a table position: 8 for a function, 4 for an operator.
int FunctionTokenKind(int position);

/// Token kinds of a compiled channel.
enum class TokenKind : int { Channel = 0, Literal = 1, Constant = 2, Operator = 4, Function = 8 };

struct OnboardToken {
    int kind = 0;
    int value = 0;
    /// The stored word: kind x 1024 + value.
    std::uint16_t word() const { return static_cast<std::uint16_t>(kind * 1024 + value); }
    bool operator==(const OnboardToken&) const = default;
};

inline constexpr std::size_t kOnboardMaxTokens = 15;
inline constexpr std::size_t kOnboardMaxLiterals = 31;
inline constexpr std::string_view kPostfixMathTitle = "Postfix Math";

/// One channel that did not compile: its position and why.
struct CompileFailure {
    std::size_t position = 0;
    std::string reason;
};

struct CompiledOnboardMath {
    /// Tokens of channels 0..31; an empty list is a channel without a compiled form.
    std::array<std::vector<OnboardToken>, 32> channels;
    /// The distinct literal values, in order of first use (at most 31).
    std::vector<float> literals;
    std::vector<CompileFailure> failures;

    /// "WARNING : Math Postfix Conversion Error", then one line per failed channel,
    /// "Channel ID " + (192 + position) + " - " + reason; empty when every channel compiled.
    std::string failureMessage() const;
};

/// Replaces every whole-word occurrence of the channel names (ids in ascending order, names
/// right-trimmed; ids from 1000 on cannot be written in three digits and are left alone) by
/// "$" and the id in three digits. "Distance" is not replaced in a text that still holds
/// "Lap Distance" behind the search position.
std::string ReplaceChannelNames(std::string_view text, const std::vector<std::string>& channelNames);
/// The same for the onboard constant names, "%" and the position in three digits.
std::string ReplaceConstantNames(std::string_view text, const std::vector<std::string>& constantNames);

/// Compiles one substituted text. `literals` is the shared literal table, extended with the
/// new values it meets. The tokens, or the reason it failed.
struct PostfixResult {
    std::vector<OnboardToken> tokens;
    std::optional<std::string> failure;
};
PostfixResult MathToPostfix(std::string_view substituted, std::vector<float>& literals);

/// Compiles every math string (position j is channel 192 + j) against the names of the loaded
/// car: `channelNames` by channel id, `constantNames` the onboard constants in table order.
CompiledOnboardMath CompileAllMath(const std::vector<std::string>& mathStrings,
                                   const std::vector<std::string>& channelNames,
                                   const std::vector<std::string>& constantNames);

}  // namespace shared::math
