#pragma once
// The rules between fields of a channel descriptor that a write merged at the field must keep: a
// scale whose bottom stands below its top on both sides (the window's and the file's) stays so.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/versioned_write.h"

namespace shared {

/// The rules of the descriptor record named `name` that the window writes as `window`, which the
/// write layer checks on the file as it stands under its lock (RecordWrite::rule): what the merge
/// breaks, said with both sides' values ("descriptor 4 (Brake Press): the graph scale would cross:
/// ...").
platform::RecordRule descriptorRule(std::string name, std::vector<std::uint8_t> window);

}  // namespace shared
