/*
 * Builds car records in memory and puts their images into files. The chained setters fill a kept
 * record, a channel list and a list of edits. build() works on a copy of that record, turns the
 * channels into logging table entries and runs the edits last, so more setters can follow a build
 * or write. The free functions at the end work without the class, on a finished record or on a raw
 * image in the older layout.
 */
#include "tools/testdata/car_file_writer.h"

#include <algorithm>
#include <array>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"

namespace testdata {

// Taking the record by value means the caller's own record keeps its heading and version.
shared::CarConfig stampedAsCarFile(shared::CarConfig record) {
    platform::storeText(record.FileMagic, "ZAQ LCU");
    platform::storeText(record.FileVersion, "8.1.0");
    return record;
}

CarFileWriter::CarFileWriter() {
    platform::storeText(m_record.FileMagic, "ZAQ LCU");
    platform::storeText(m_record.FileVersion, "8.1.0");
    m_record.MemorySizeCode = 4;
    names("", "", "");
    platform::storeText(m_record.Comment1, "");
    platform::storeText(m_record.Comment2, "");
}

CarFileWriter& CarFileWriter::version(std::string_view text) {
    platform::storeText(m_record.FileVersion, text);
    return *this;
}

CarFileWriter& CarFileWriter::names(std::string_view driver, std::string_view track, std::string_view car) {
    platform::storeText(m_record.DriverName, driver);
    platform::storeText(m_record.TrackName, track);
    platform::storeText(m_record.CarName, car);
    return *this;
}

CarFileWriter& CarFileWriter::channel(const LoggedChannel& logged) {
    m_channels.push_back(logged);
    return *this;
}

// Times beyond the record's beacon table are dropped, and BeaconCount holds the number kept. A
// later, shorter list leaves old times in the slots behind the new count.
CarFileWriter& CarFileWriter::beacons(const std::vector<std::int32_t>& timesMs) {
    const auto n = std::min(timesMs.size(), m_record.BeaconTimes.size());
    std::copy_n(timesMs.begin(), n, m_record.BeaconTimes.begin());
    m_record.BeaconCount = static_cast<std::int16_t>(n);
    return *this;
}

CarFileWriter& CarFileWriter::tagId(std::size_t analogChannel, std::string_view name) {
    platform::storeText(m_record.TagIds.at(analogChannel), name);
    return *this;
}

// The change is only stored here and runs in every build(), so whatever it captures by reference
// must live until the last one.
CarFileWriter& CarFileWriter::edit(const std::function<void(shared::CarConfig&)>& change) {
    m_edits.push_back(change);
    return *this;
}

shared::CarConfig CarFileWriter::build() const {
    shared::CarConfig record = m_record;
    const auto count = std::min(m_channels.size(), shared::CarConfig::kLoggingTableEntries);
    record.LoggingTableCount = static_cast<std::int16_t>(count);
    std::uint32_t position = kFirstRegionStart;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& c = m_channels[i];
        auto& entry = record.LoggingTable[i];
        entry.ChannelId = c.channelId;
        entry.RateCode = c.rateCode;
        entry.SampleBytes = c.sampleBytes;
        // Each region starts where the one before ended. With 100 samples of 2 bytes and then 50
        // of 4, the regions are 16384 to 16584 and 16584 to 16784.
        const auto start = shared::encodeMemoryPosition(position);
        position += c.sampleCount * c.sampleBytes;
        const auto end = shared::encodeMemoryPosition(position);
        entry.StartOffset = start.Offset;
        entry.StartPage = start.Page;
        entry.EndOffset = end.Offset;
        entry.EndPage = end.Page;
    }
    const auto last = shared::encodeMemoryPosition(position);
    // The closing entry starts and ends at the same position, so it spans no bytes, and
    // LoggingTableCount leaves it out.
    shared::LoggingTableEntry closing;
    closing.StartOffset = closing.EndOffset = last.Offset;
    closing.StartPage = closing.EndPage = last.Page;
    (void)record.setLoggingEntry(count, closing);
    // Edits run in the order they were added and can overwrite anything set above, the table and
    // its count included.
    for (const auto& change : m_edits) change(record);
    return record;
}

platform::Status CarFileWriter::write(const std::filesystem::path& path) const {
    return writeCarImage(path, build());
}

platform::Status writeCarImage(const std::filesystem::path& path, const shared::CarConfig& record,
                               std::uint64_t position) {
    // Checked before the subtraction below, where an unsigned 0 would wrap round to a huge offset.
    if (position < 1)
        return platform::Status::fail(platform::ErrorCode::OutOfRange, "File positions start at 1");
    return platform::writeFileAt(path.string(), position - 1, record.toBytes());
}

std::vector<std::uint8_t> oldCarImage(std::string_view version) {
    std::vector<std::uint8_t> image(16264, 0);
    std::array<char, 16> magic{};
    std::array<char, 8> text{};
    platform::storeText(magic, "ZAQ LCU");
    platform::storeText(text, version);
    platform::ByteWriter out(image, 0x100);
    out.chars(magic);
    out.chars(text);
    return image;
}

void putOldLoggingEntry(std::vector<std::uint8_t>& image, std::size_t index, std::uint8_t channelId,
                        std::uint8_t sampleBytes, std::uint8_t rateCode) {
    // Entries are 12 bytes apart, so entry 3 starts at 2560 + 36 = 2596. Only its first three
    // bytes are written.
    platform::ByteWriter out(image, 0xA00 + 12 * index);
    out.u8(channelId);
    out.u8(sampleBytes);
    out.u8(rateCode);
}

}  // namespace testdata
