#pragma once
// A named constant of math expressions, as the constant file, an outing's constants block and
// the editors of both programs hold it.

#include <string>

namespace shared::math {

/// A named constant of math expressions: a number as text, or a link "source!item".
struct ConstantRecord {
    std::string Name;   // at most 32 characters, trailing blanks removed
    std::string Value;  // the value text
    bool operator==(const ConstantRecord&) const = default;
};

}  // namespace shared::math
