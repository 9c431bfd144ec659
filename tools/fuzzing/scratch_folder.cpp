/*
 * Keeps one scratch directory per process and writes input bytes into files there.
 */
#include "tools/fuzzing/scratch_folder.h"

#include <fstream>

#include "tools/testsupport/scratch_dir.h"

namespace fuzzing {

const std::filesystem::path& scratchFolder() {
    static const test_support::ScratchDir folder;
    return folder.path();
}

std::filesystem::path writeScratchFile(const char* name, std::span<const std::uint8_t> bytes) {
    const auto path = scratchFolder() / name;
    // Truncating drops the tail of a longer earlier input; the stream closes before the caller
    // gets the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace fuzzing
