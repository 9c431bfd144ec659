#pragma once
// Reading an outing's logged channel samples out of its logger data file. A lap window is read
// and decoded as far as it goes and no further: one positioned read of the samples it covers,
// converted straight into the window's values. A window never reads outside its channel's
// block: positions past the samples the block holds take its last sample, and positions before
// its start the first.
//
// The store reads the file its outing's load opened, never the file's name again: under a window
// that is the copy in memory the load read off the window's thread (DataFileCopy), so a redraw, an
// export or a report waits on no share the file stands on, and the samples come from the same bytes
// as the outing's records. A file put in the name's place, or removed, is seen by the next load.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/calibration.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/core/outing_records.h"
#include "analysis/core/sample_array.h"
#include "platform/core/file_util.h"
#include "platform/core/read_queue.h"
#include "platform/core/result.h"

namespace analysis::core {

class OutingSampleStore {
public:
    /// Reads `dataFile`, the data file as the outing's load opened it, `dataFilePath` naming it in
    /// errors. `queue` (shared by the stores of a session) reads many small pieces at once; without
    /// one they are read one by one.
    OutingSampleStore(std::string dataFilePath, platform::UniqueFd dataFile,
                      std::shared_ptr<platform::ReadQueue> queue = nullptr);

    /// Calibrated (unless converted), unfiltered values of samples s0 .. s0 + count - 1 of a
    /// logged channel for lap `lap`; written where `previous` was when nothing else holds it.
    platform::Result<SampleArray> Window(const OutingRecord& outing, std::int16_t lap, std::int16_t channel,
                                         std::int64_t s0, std::size_t count, SampleArray previous = {});

    /// Single samples of a logged channel, converted without a lap's correction; each index is
    /// clamped to the samples the block holds; a block holding none is a NotFound error.
    platform::Result<std::vector<float>> SamplesAt(const OutingRecord& outing, std::int16_t channel,
                                                   std::span<const std::int64_t> indices);

    /// Lets go of the memory kept for reading; the data file stays.
    void ReleaseBuffers();

    /// Positioned reads made, and the bytes they read.
    std::size_t Reads() const { return m_reads; }
    std::uint64_t BytesRead() const { return m_bytesRead; }

private:
    // How a channel's stored samples become values: the encoding, and the calibration unless
    // the file holds converted values.
    struct Conversion {
        SampleEncoding encoding = SampleEncoding::None;
        std::optional<CalibrationPlan> plan;
    };
    platform::Result<Conversion> ConversionOf(const OutingRecord& outing, std::int16_t lap,
                                              std::int16_t channel) const;
    /// Reads `bytes` bytes at a byte offset of the data file into the reused buffer.
    platform::Result<std::span<const std::uint8_t>> ReadBytes(std::uint64_t offset, std::size_t bytes);

    /// The most room of windows let go that a store keeps for the next.
    static constexpr std::size_t kSpareRoomBytes = 32u << 20;

    std::string m_path;
    std::shared_ptr<platform::ReadQueue> m_queue;
    platform::UniqueFd m_file;          // the data file as the load opened it
    std::vector<std::uint8_t> m_bytes;  // the last read, kept for the next
    std::vector<double> m_raw;          // a window's raw values where its conversion needs them all
    // The room of windows let go (a cache cleared), for the next windows read.
    std::shared_ptr<SpareRoom> m_spares = std::make_shared<SpareRoom>(kSpareRoomBytes);
    std::size_t m_reads = 0;
    std::uint64_t m_bytesRead = 0;
};

}  // namespace analysis::core
