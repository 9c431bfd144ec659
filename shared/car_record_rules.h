#pragma once
// The rules between values of the car configuration record that a save merged at the field must
// keep: each side kept them, and a merge of one side's value with the other's must not break them.

#include <optional>
#include <string>

#include "shared/car_config.h"

namespace shared {

/// What the merged record breaks, said with both sides' values ("the left bar graph's scales would
/// cross: ..."); nothing where it keeps every rule. A bar graph's lower scale stays below its upper
/// scale (or above it, or equal) where the window or the file has it so.
std::optional<std::string> brokenRecordRule(const CarConfig& window, const CarConfig& file,
                                            const CarConfig& merged);

}  // namespace shared
