/*
 * Assembles a logger data file from a car record, the sample blocks and an optional block of
 * constants. Most setters pass their values on to m_car, whose build() lays out the logging table,
 * while the sample bytes are kept here in m_blocks. channel() adds to both at once, so table
 * entries and blocks stay in the same order. The samples functions turn plain numbers into the
 * bytes that channel() expects.
 */
#include "tools/testdata/logger_data_writer.h"

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"

namespace testdata {
namespace {

// The writer starts on an empty vector and lengthens it with each value, so the values lie back to
// back.
template <typename T, typename Put>
std::vector<std::uint8_t> encode(const std::vector<T>& values, Put put) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    for (const auto& v : values) put(w, v);
    return out;
}

}  // namespace

std::vector<std::uint8_t> samplesU8(const std::vector<int>& v) {
    // The cast keeps the low 8 bits: 300 is stored as 44 and -1 as 255.
    return encode(v, [](platform::ByteWriter& w, int x) { w.u8(static_cast<std::uint8_t>(x)); });
}
std::vector<std::uint8_t> samplesI16(const std::vector<int>& v) {
    return encode(v, [](platform::ByteWriter& w, int x) { w.i16(static_cast<std::int16_t>(x)); });
}
std::vector<std::uint8_t> samplesI32(const std::vector<std::int32_t>& v) {
    return encode(v, [](platform::ByteWriter& w, std::int32_t x) { w.i32(x); });
}
std::vector<std::uint8_t> samplesF32(const std::vector<float>& v) {
    return encode(v, [](platform::ByteWriter& w, float x) { w.f32(x); });
}
std::vector<std::uint8_t> samplesF64(const std::vector<double>& v) {
    return encode(v, [](platform::ByteWriter& w, double x) { w.f64(x); });
}

LoggerDataWriter::LoggerDataWriter() {
    // Set as an edit, so the later edit from converted() replaces it with 9999.
    m_car.edit([](shared::CarConfig& c) { c.LoggerSerial = 1234; });
}

LoggerDataWriter& LoggerDataWriter::channel(std::int16_t channelId, std::uint8_t rateCode,
                                            std::uint8_t sampleBytes, std::vector<std::uint8_t> block) {
    // The region is laid out in whole samples; the block holds the region's bytes.
    const std::uint32_t count = sampleBytes ? static_cast<std::uint32_t>(block.size() / sampleBytes) : 0;
    // Cuts off a part sample, so the block is as long as the region in the table: 7 bytes of
    // 2-byte samples become 3 samples and 6 bytes. A sample size of 0 empties the block.
    block.resize(static_cast<std::size_t>(count) * sampleBytes);
    m_car.channel(LoggedChannel{channelId, rateCode, sampleBytes, count});
    m_blocks.push_back(std::move(block));
    return *this;
}

LoggerDataWriter& LoggerDataWriter::loggedTime(std::int32_t ms) {
    m_car.edit([ms](shared::CarConfig& c) { c.LoggedTime = ms; });
    return *this;
}

LoggerDataWriter& LoggerDataWriter::beacons(const std::vector<std::int32_t>& timesMs) {
    m_car.beacons(timesMs);
    return *this;
}

LoggerDataWriter& LoggerDataWriter::tagId(std::size_t analogChannel, std::string_view name) {
    m_car.tagId(analogChannel, name);
    return *this;
}

LoggerDataWriter& LoggerDataWriter::converted() {
    m_car.edit([](shared::CarConfig& c) {
        c.LoggerSerial = 9999;
        platform::storeText(c.DriverName, "Unknown");
        platform::storeText(c.Comment2, "Tesmar converted file");
    });
    return *this;
}

// A second call replaces the first list. The flag is separate from the list, so an empty list
// still writes the block, with a count of 0.
LoggerDataWriter& LoggerDataWriter::constants(const std::vector<std::pair<std::string, float>>& values) {
    m_constants = values;
    m_hasConstants = true;
    return *this;
}

LoggerDataWriter& LoggerDataWriter::edit(const std::function<void(shared::CarConfig&)>& change) {
    m_edits.push_back(change);
    return *this;
}

shared::CarConfig LoggerDataWriter::header() const {
    shared::CarConfig record = m_car.build();
    // These run after m_car's own edits, so a change given to edit() wins over converted() or
    // loggedTime() even when it was added earlier.
    for (const auto& change : m_edits) change(record);
    return record;
}

std::vector<std::uint8_t> LoggerDataWriter::bytes() const {
    std::vector<std::uint8_t> out = header().toBytes();
    // Blocks follow the header image without padding, in the order of the channel() calls, as do
    // the regions in the logging table.
    for (const auto& block : m_blocks) out.insert(out.end(), block.begin(), block.end());
    if (m_hasConstants) {
        // 128-byte block header: 32-character title, 16-bit count, 94 zero bytes; then
        // 36-byte entries of a 32-character name and a float.
        platform::ByteWriter w(out, out.size());
        std::array<char, 32> title{};
        platform::storeText(title, "V5.00 Outing Constants");
        w.chars(title);
        w.i16(static_cast<std::int16_t>(m_constants.size()));
        // Completes the block header: 32 + 2 + 94 = 128. Two constants then bring the whole block
        // to 128 + 2 * 36 = 200 bytes.
        w.zeros(94);
        for (const auto& [name, value] : m_constants) {
            std::array<char, 32> field{};
            platform::storeText(field, name);
            w.chars(field);
            w.f32(value);
        }
    }
    return out;
}

platform::Status LoggerDataWriter::write(const std::filesystem::path& path) const {
    return platform::writeFileAtomically(path.string(), bytes());
}

}  // namespace testdata
