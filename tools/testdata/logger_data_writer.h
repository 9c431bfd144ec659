#pragma once
// Test data: logger data files built by code from their documented layout: the data file
// header (a car configuration record whose logging table lays the channels' memory regions
// out back to back), one sample block per logging-table entry in table order, and
// optionally the outing constants block.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_config.h"
#include "tools/testdata/car_file_writer.h"

namespace testdata {

/// Raw little-endian sample bytes of one block.
std::vector<std::uint8_t> samplesU8(const std::vector<int>& values);
std::vector<std::uint8_t> samplesI16(const std::vector<int>& values);
std::vector<std::uint8_t> samplesI32(const std::vector<std::int32_t>& values);
std::vector<std::uint8_t> samplesF32(const std::vector<float>& values);
std::vector<std::uint8_t> samplesF64(const std::vector<double>& values);

class LoggerDataWriter {
public:
    /// Header as the configuration program writes it, logged time 0, serial 1234.
    LoggerDataWriter();

    /// Adds a logged channel and its block; the region holds exactly the block's bytes.
    LoggerDataWriter& channel(std::int16_t channelId, std::uint8_t rateCode, std::uint8_t sampleBytes,
                              std::vector<std::uint8_t> block);
    LoggerDataWriter& loggedTime(std::int32_t ms);
    LoggerDataWriter& beacons(const std::vector<std::int32_t>& timesMs);
    LoggerDataWriter& tagId(std::size_t analogChannel, std::string_view name);
    /// A converted data file: serial 9999, driver "Unknown", comment 2 "Tesmar converted file".
    LoggerDataWriter& converted();
    /// Appends an outing constants block with these names and values.
    LoggerDataWriter& constants(const std::vector<std::pair<std::string, float>>& values);
    /// Any other header field, applied after the logging table is laid out.
    LoggerDataWriter& edit(const std::function<void(shared::CarConfig&)>& change);

    shared::CarConfig header() const;
    std::vector<std::uint8_t> bytes() const;
    platform::Status write(const std::filesystem::path& path) const;

private:
    CarFileWriter m_car;
    std::vector<std::vector<std::uint8_t>> m_blocks;
    std::vector<std::function<void(shared::CarConfig&)>> m_edits;
    std::vector<std::pair<std::string, float>> m_constants;
    bool m_hasConstants = false;
};

}  // namespace testdata
