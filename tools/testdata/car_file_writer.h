#pragma once
// Test data: car configuration records and car files built by code from their documented
// layout, for the tests of every library that reads car files or data file headers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_config.h"

namespace testdata {

/// One logged channel of the record's logging table.
struct LoggedChannel {
    std::int16_t channelId = 0;
    std::uint8_t rateCode = 3;
    std::uint8_t sampleBytes = 2;
    std::uint32_t sampleCount = 0;  // samples the logger wrote into the channel's region
};

/// Builds a record as the configuration program writes it ("ZAQ LCU", a version, memory
/// size code 4), with a logging table whose memory regions are laid out as the download
/// program does: back to back from byte 16,384 of logger memory, each ending after its
/// samples, and the closing entry behind the last used one.
class CarFileWriter {
public:
    CarFileWriter();

    CarFileWriter& version(std::string_view text);
    CarFileWriter& names(std::string_view driver, std::string_view track, std::string_view car);
    CarFileWriter& channel(const LoggedChannel& logged);
    CarFileWriter& beacons(const std::vector<std::int32_t>& timesMs);
    CarFileWriter& tagId(std::size_t analogChannel, std::string_view name);
    /// Any other field, changed after the logging table is laid out.
    CarFileWriter& edit(const std::function<void(shared::CarConfig&)>& change);

    shared::CarConfig build() const;
    /// Writes the image at the start of a file.
    platform::Status write(const std::filesystem::path& path) const;

private:
    shared::CarConfig m_record;
    std::vector<LoggedChannel> m_channels;
    std::vector<std::function<void(shared::CarConfig&)>> m_edits;
};

/// A record with the heading and version the configuration program stamps into every car file
/// ("ZAQ LCU", "8.1.0"), all else as given: a hand-built record that any reader takes as a car.
shared::CarConfig stampedAsCarFile(shared::CarConfig record);

/// Writes a record's image at a 1-based byte position of a file (created when missing, never
/// truncated): a car file, a setup file or the header of a logger data file made for a test.
platform::Status writeCarImage(const std::filesystem::path& path, const shared::CarConfig& record,
                               std::uint64_t position = 1);

/// Byte position in logger memory where the first region starts.
inline constexpr std::uint32_t kFirstRegionStart = 16384;

/// A 16,264-byte image in the older layout with the given version and "ZAQ LCU"; all else 0.
std::vector<std::uint8_t> oldCarImage(std::string_view version = "7.0.0");
/// Puts a logging table entry head in the older layout (channel, bytes per sample, rate).
void putOldLoggingEntry(std::vector<std::uint8_t>& image, std::size_t index, std::uint8_t channelId,
                        std::uint8_t sampleBytes, std::uint8_t rateCode);

}  // namespace testdata
