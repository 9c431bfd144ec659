#pragma once
// The export files of the math and constants editors of both programs: a heading line, then
// one "name = value" pair a line.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/math/constant_record.h"

namespace shared::math {

/// Name and expression pairs of a math export text; nothing when its first line holds
/// neither "Math Channel Definitions" nor "Export Math Channels".
std::optional<std::vector<std::pair<std::string, std::string>>> ParseMathExport(std::string_view text);

/// Name and value pairs of a constant export text; nothing when its first line lacks
/// "Export Constants".
std::optional<std::vector<ConstantRecord>> ParseConstantExport(std::string_view text);

}  // namespace shared::math
