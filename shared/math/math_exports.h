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

/// Which program reads a math export file: each accepts its own first lines.
enum class MathExportReader {
    /// The analysis program: a first line holding "Export Math Channels" or "Math Channel
    /// Definitions".
    Analysis,
    /// The on-board math editor of the configuration program: a first line holding "Export Math".
    Onboard,
};

/// Name and expression pairs of a math export text; nothing when the reader does not accept its
/// first line.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseMathExport(std::string_view text,
                                                                                MathExportReader reader);

/// Name and value pairs of a constant export text; nothing when its first line lacks
/// "Export Constants".
std::optional<std::vector<ConstantRecord>> ParseConstantExport(std::string_view text);

}  // namespace shared::math
