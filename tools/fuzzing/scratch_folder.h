#pragma once
// A private folder of one fuzzing process for targets whose reader takes a file (a scratch
// folder of the test support), made at the first use and removed when the process ends.

#include <cstdint>
#include <filesystem>
#include <span>

namespace fuzzing {

/// The process's scratch folder.
const std::filesystem::path& scratchFolder();

/// Writes one input into a file of the scratch folder and gives its path.
std::filesystem::path writeScratchFile(const char* name, std::span<const std::uint8_t> bytes);

}  // namespace fuzzing
