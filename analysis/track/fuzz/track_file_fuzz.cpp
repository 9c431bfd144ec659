// Reading any file as a track map: the reader either fails, leaving nothing loaded, or gives a
// track whose tables and points match their counts; a current-layout file read and written
// again gives back its bytes up to the last whole point record, and a part record is said.
#include <cstdint>
#include <span>
#include <string>

#include "analysis/track/track_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace analysis::track;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto track = ParseTrackFile(bytes, {});
    if (!track) return 0;
    if (track->Loaded != analysis::core::kTrue) __builtin_trap();
    if (track->TrackPointCount < 0) __builtin_trap();
    if (track->TrackPoints.size() < static_cast<std::size_t>(track->TrackPointCount) + 1) __builtin_trap();
    if (track->TrackSegmentBounds.size() != static_cast<std::size_t>(track->TrackSegmentCount) + 1)
        __builtin_trap();
    if (track->TrackSplits.size() != static_cast<std::size_t>(track->TrackSplitCount) + 1) __builtin_trap();
    const std::string missing = trackMapShortfall(bytes);
    if (!hasTrackMagic(bytes)) return 0;
    const auto header = TrackHeaderRecord::fromBytes(std::span<const std::uint8_t, 4096>(track->TrackHeader));
    const auto again = TrackFileBytes(
        header, std::span(track->TrackPoints).first(static_cast<std::size_t>(track->TrackPointCount)));
    if (again.size() > size) __builtin_trap();
    for (std::size_t i = 0; i < again.size(); ++i) {
        if (again[i] != data[i]) __builtin_trap();
    }
    if (size - again.size() >= kTrackPointSize) __builtin_trap();
    // A part of a point record at the end is always said.
    if (again.size() != size && missing.empty()) __builtin_trap();
    return 0;
}
