#pragma once
// Decoded samples of an outing's logged channels. Each channel's block is read and
// calibrated once and kept; the lap windows are slices of it. A window never reads outside
// its channel's block: positions past the block's end hold the block's last sample, and
// positions before its start hold the first.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/calibration.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::core {

class OutingSampleStore {
public:
    explicit OutingSampleStore(std::string dataFilePath) : m_path(std::move(dataFilePath)) {}

    /// Calibrated (unless converted), unfiltered values of samples s0 .. s0 + count - 1 of a
    /// logged channel for lap `lap`.
    platform::Result<SampleArray> Window(const OutingRecord& outing, std::int16_t lap, std::int16_t channel,
                                         std::int64_t s0, std::size_t count);

    /// The whole block of a logged channel, decoded and calibrated with the conversion that
    /// does not depend on a lap (raw values for a lap-corrected distance).
    platform::Result<std::shared_ptr<const std::vector<float>>> WholeChannel(const OutingRecord& outing,
                                                                             std::int16_t channel);

    /// Single samples of a logged channel, converted as WholeChannel converts them; each index
    /// is clamped to the samples the block holds; a block holding none is a NotFound error. A
    /// channel not decoded yet is not decoded for them: only their bytes are read.
    platform::Result<std::vector<float>> SamplesAt(const OutingRecord& outing, std::int16_t channel,
                                                   std::span<const std::int64_t> indices);

    /// Drops the decoded copy of one channel (after its calibration changed).
    void Forget(std::int16_t channel);
    void ForgetAll();

    /// How many times a block was read from the file.
    std::size_t BlockReads() const { return m_blockReads; }
    /// Values kept for the decoded channels, padding included.
    std::size_t KeptValues() const { return m_keptValues; }

private:
    struct Decoded {
        std::shared_ptr<const std::vector<float>> values;  // block samples, then padding
        std::size_t sampleCount = 0;
    };

    // How a channel's stored samples become the values kept: the encoding, and the calibration
    // unless the file holds converted values.
    struct Conversion {
        SampleEncoding encoding = SampleEncoding::None;
        std::optional<CalibrationPlan> plan;
    };
    platform::Result<Conversion> ConversionOf(const OutingRecord& outing, std::int16_t channel) const;

    platform::Result<std::vector<double>> ReadRaw(const OutingRecord& outing, const ChannelRecord& channel,
                                                  std::int64_t first, std::size_t count);
    platform::Result<const Decoded*> Decode(const OutingRecord& outing, std::int16_t channel);
    platform::Result<std::vector<std::uint8_t>> ReadBlock(const ChannelRecord& channel);

    std::string m_path;
    std::map<std::int16_t, Decoded> m_channels;
    std::size_t m_blockReads = 0;
    std::size_t m_keptValues = 0;
};

}  // namespace analysis::core
