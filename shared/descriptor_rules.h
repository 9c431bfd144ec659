#pragma once
// The rules between fields of a channel descriptor that a write merged at the field must keep: a
// scale whose bottom stands below its top on both sides (the window's and the file's) stays so.

#include <optional>
#include <span>
#include <string>

#include "platform/core/versioned_write.h"

namespace shared {

/// What the descriptor records, merged at the field with the file at `path` as it stands, would
/// break, said with both sides' values ("descriptor 4 (Brake Press): the graph scale would cross:
/// ..."); nothing where they keep every rule (or where the merge asks, or refuses, on its own).
std::optional<std::string> brokenDescriptorRule(const std::string& path,
                                                std::span<const platform::RecordWrite> records,
                                                const platform::WriteIntent& intent);

}  // namespace shared
