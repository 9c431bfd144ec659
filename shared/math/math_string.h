#pragma once
// Checking a typed expression of a math language, for the math editors of both programs.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shared::math {

/// The outcome of checking and normalising a typed expression.
struct Validation {
    bool Accepted = false;
    bool Empty = false;  // nothing typed: the stored expression stays
    std::string Text;    // the normalised expression
    std::string Error;   // the last error found, empty when none
};

/// The words a math language knows: function names, operators (those that begin alike
/// longest first) and what ends its error texts.
struct MathWords {
    std::span<const std::string_view> Functions;
    std::span<const std::string_view> Operators;
    std::string_view ErrorEnd;
};

/// Checks the first line of a typed expression of a math language and normalises it: names
/// take the case of the function, constant or channel they match (tried in that order),
/// functions and operators get a blank on each side, typed blanks go. With warnings off any
/// text passes.
Validation NormaliseMathString(std::string_view typed, const MathWords& words,
                               const std::vector<std::string>& constantNames,
                               const std::vector<std::string>& channelNames, bool warningsOff);

}  // namespace shared::math
