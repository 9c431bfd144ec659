// Writing the track data into any file: a file is written only when it holds a whole track
// header with the magic in its first 32 bytes, and then only the 70 bytes of the track data
// fields change; the file's length and every other byte stay as they were.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/track/track_header.h"
#include "platform/core/file_util.h"
#include "tools/fuzzing/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::track;
    constexpr std::size_t kFieldsOffset = 1104;
    constexpr std::size_t kFieldsEnd = kFieldsOffset + 70;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string path = fuzzing::writeScratchFile("TRACK.MAP", bytes).string();
    const bool fit =
        size >= kTrackHeaderSize &&
        std::string_view(reinterpret_cast<const char*>(data), 32).find(kTrackMagic) != std::string_view::npos;
    // The header as read is the file's own: every field the write changes is still as read.
    TrackHeaderBytes held{};
    std::copy_n(data, std::min(size, held.size()), held.begin());
    const bool written =
        WriteTrackData(path, held, trackDataOf(held), {-1, 4.5f, "Dry", "Sample Circuit"}).ok();
    if (written != fit) __builtin_trap();

    const auto after = platform::readFile(path);
    if (!after || after->size() != size) __builtin_trap();
    for (std::size_t i = 0; i < size; ++i) {
        const bool field = written && i >= kFieldsOffset && i < kFieldsEnd;
        if (!field && (*after)[i] != bytes[i]) __builtin_trap();
    }
    return 0;
}
