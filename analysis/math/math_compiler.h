#pragma once
// Compiling the math definitions for one outing: channel and math channel names become
// "$nnn" and "@nnn" (the channel's index in the outing), constant names their values with
// six decimals, and the text is turned into postfix tokens. Operator words stand between
// single blanks, as the definition parser and the editor leave them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/channel_table.h"
#include "analysis/core/outing_records.h"
#include "analysis/math/math_constants.h"
#include "analysis/math/math_definitions.h"

namespace analysis::math {

/// The most tokens one compiled definition holds.
inline constexpr std::size_t kMaxTokens = 129;
inline constexpr std::string_view kPostfixTitle = "Postfix Math";
inline constexpr std::string_view kStackOverflowText = "Math Stack Overflow";

/// Whole-word channel names of the outing (index order) replaced by "$" or "@" and three
/// digits; a "Distance" that ends "Lap Distance" is left alone; empty names are skipped.
std::string ResolveMathNames(const core::OutingRecord& outing, std::string text);

/// Whole-word constant names of the outing's constant table replaced by their values,
/// written "0.000000"; empty names are skipped.
std::string SubstituteConstants(const core::OutingRecord& outing, std::string text,
                                const shared::math::ConstantLinks& links);

struct PostfixResult {
    std::vector<core::PostfixToken> Tokens;  // empty when the text does not compile
    bool Overflow = false;                   // more than 128 words waiting at once
};

/// Postfix tokens of a compiled text.
PostfixResult MathInfixToPostfix(std::string_view text);

/// Compiles every definition into the outing's compiled math records; returns the messages
/// to show ("Math Stack Overflow").
std::vector<core::UserMessage> CompileOutingMath(core::OutingRecord& outing, const MathDefinitionTable& table,
                                                 const shared::math::ConstantLinks& links);

/// The sample rate of every math channel: the lowest rate, at most 1.0, among the math
/// channels its text refers to ("@"), or without such references among its channels ("$");
/// 0 when one of them has none; 0.001 with no reference. Referenced math channels have
/// their rates first, whatever the order of the definitions.
void SetMathChannelRates(core::OutingRecord& outing);

}  // namespace analysis::math
