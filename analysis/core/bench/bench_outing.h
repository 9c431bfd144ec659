#pragma once
// The outing the sample path and graph benchmarks read, and the floor they are measured against.
// The outing: 40 laps of 90 s with 20 calibrated 16-bit channels at 1,000 samples a second
// (144 MB of blocks), whose values swing the way logged signals do, so that a drawn trace moves
// across its whole scale. The floor: one positioned read of each shown window's bytes and a
// plain decode and calibration of its samples into a reused array, built with the path's
// numeric flags.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/file_util.h"

namespace analysis::core::bench {

inline constexpr int kLaps = 40;
inline constexpr std::int32_t kLapMs = 90000;
inline constexpr std::int32_t kLoggedMs = kLapMs * kLaps;
inline constexpr int kChannels = 20;
/// Files of the many-files cases: one per outing slot.
inline constexpr int kFiles = 16;

/// Writes the channel descriptor file and `count` copies of the benchmark outing into `dir`
/// and returns the outings' paths. The copies stand apart in the page cache, as separately
/// downloaded outings do.
std::vector<std::string> writeBenchOutings(const std::filesystem::path& dir, int count);

/// One shown window as the floor reads it.
struct ShownWindow {
    std::uint64_t offset = 0;  // bytes into the file
    std::size_t count = 0;     // samples
    float b = 0.0f;
    float c = 0.0f;
};

/// The windows of channels 0 .. `channels` - 1 of `lap` of an opened benchmark outing, as the
/// sample path reads them with `lapsDisplayed` laps shown.
std::vector<ShownWindow> shownWindows(const OutingRecord& outing, std::int16_t lapsDisplayed,
                                      std::int16_t lap, int channels);

/// Megabytes of float values the windows hold.
double shownMegabytes(const std::vector<ShownWindow>& windows);

/// The floor: each file's shown windows read with one positioned read each and decoded into
/// a reused array. The files are opened once, beforehand, as the path keeps the file it read
/// last open.
class ReadDecodeFloor {
public:
    /// `windows[k]` are the windows shown from `paths[k]`.
    ReadDecodeFloor(std::vector<std::string> paths, std::vector<std::vector<ShownWindow>> windows);

    /// Reads and decodes every window once.
    void run();
    double shownMegabytes() const;

private:
    std::vector<std::string> m_paths;
    std::vector<platform::UniqueFd> m_files;
    std::vector<std::vector<ShownWindow>> m_windows;
    std::vector<std::uint8_t> m_bytes;
    std::vector<float> m_values;
};

}  // namespace analysis::core::bench
