/*
 * Builds a channel descriptor file in memory and changes single fields of one already on disk. The
 * writer collects heading texts, group names and descriptor settings, and bytes() lays them out as
 * a 256-byte header followed by one 128-byte record per descriptor. The change functions rely on
 * the same sizes: each gives a field's offset within a record, and changeEveryDescriptorField()
 * repeats the write at every 128-byte step. A change to the record layout in bytes() therefore has
 * to be carried over to the offsets they pass.
 */
#include "tools/testdata/descriptor_file_writer.h"

#include <algorithm>
#include <bit>

#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/versioned_write.h"

namespace testdata {

namespace {

// A blank-padded text field of n bytes at the writer's position.
void text(platform::ByteWriter& w, std::string_view s, std::size_t n) {
    // Text longer than the field is cut at n, so the fields behind it keep their offsets.
    for (std::size_t i = 0; i < n; ++i) w.u8(static_cast<std::uint8_t>(i < s.size() ? s[i] : ' '));
}

}  // namespace

DescriptorFileWriter::DescriptorFileWriter() : m_magic("ZAQ V8.0 DEF"), m_version("8.1.0") {
    for (std::size_t i = 0; i < m_groups.size(); ++i) m_groups[i] = "Group " + std::to_string(i);
}

DescriptorFileWriter& DescriptorFileWriter::magic(std::string_view t) {
    m_magic = t;
    return *this;
}

DescriptorFileWriter& DescriptorFileWriter::version(std::string_view t) {
    m_version = t;
    return *this;
}

DescriptorFileWriter& DescriptorFileWriter::group(std::size_t index, std::string_view name) {
    m_groups.at(index) = name;
    return *this;
}

DescriptorFileWriter& DescriptorFileWriter::descriptor(const DescriptorSpec& settings) {
    m_specs.push_back(settings);
    return *this;
}

// Names come from the position a descriptor is about to take: with one present, fillTo(3) adds
// "Channel 1" and "Channel 2". A count already reached changes nothing.
DescriptorFileWriter& DescriptorFileWriter::fillTo(std::size_t count) {
    while (m_specs.size() < count) {
        DescriptorSpec settings;
        settings.name = "Channel " + std::to_string(m_specs.size());
        m_specs.push_back(settings);
    }
    return *this;
}

DescriptorFileWriter& DescriptorFileWriter::replace(std::size_t k, const DescriptorSpec& settings) {
    // at() throws for a position that has no descriptor yet, so call descriptor() or fillTo()
    // first.
    m_specs.at(k) = settings;
    return *this;
}

std::vector<std::uint8_t> DescriptorFileWriter::bytes() const {
    // Sized in full and zeroed beforehand, so the header bytes that are skipped below read as 0.
    std::vector<std::uint8_t> out(256 + 128 * m_specs.size(), 0);
    platform::ByteWriter w(out);
    text(w, m_magic, 16);
    text(w, m_version, 8);
    for (const auto& g : m_groups) text(w, g, 16);  // 24..183; 184..255 stay zero
    for (std::size_t k = 0; k < m_specs.size(); ++k) {
        const auto& s = m_specs[k];
        const std::size_t base = 256 + 128 * k;
        // Needed for the first record above all: the header fields end at 184, but the records
        // start at 256. From here the fields follow one another without gaps, so adding, dropping
        // or resizing one shifts all later ones in the record.
        w.seek(base);
        text(w, s.name, 32);
        text(w, s.units, 16);
        w.f32(s.lowerScale);    // +48
        w.f32(s.upperScale);    // +52
        w.i16(s.groupIndex);    // +56
        w.i16(s.smoothPoints);  // +58
        w.i16(0);               // +60 security
        w.i16(0);               // +62 auto scale
        w.i16(s.channelType);   // +64
        w.i16(s.decimals);      // +66
        w.i16(s.colourIndex);   // +68
        w.i16(1);               // +70 spectrum decimals
        w.i16(s.dataLength);    // +72
        w.i16(0);               // +74
        w.i16(0);               // +76 available
        // A negative index stands for the record's own position, so the default of -1 in the third
        // descriptor is written as 2.
        w.i16(s.descriptorIndex < 0 ? static_cast<std::int16_t>(k) : s.descriptorIndex);  // +78
        w.f32(s.eventLimit);                                                              // +80
        w.f32(5.0f);                                                                      // +84 spare value
        w.i16(s.eventFlag);                                                               // +88
        w.i16(s.eventCondition);                                                          // +90
        w.i16(-1);               // +92 spectrum auto scale
        w.i16(s.filterType);     // +94
        w.i16(0);                // +96 filter window
        w.i16(0);                // +98 filter kernel
        w.i16(s.lowCutoff);      // +100
        w.i16(s.highCutoff);     // +102
        w.i16(s.dashPrecision);  // +104
        w.i16(s.screenMin);      // +106
        w.i16(s.screenMax);      // +108
        w.f32(0.0f);             // +110 spectrum scale
        w.f32(100.0f);           // +114
        // The ten characters complete the record: 118 + 10 = 128, where the next one begins.
        text(w, "", 10);         // +118
    }
    return out;
}

platform::Status DescriptorFileWriter::write(const std::filesystem::path& path) const {
    return platform::writeFileAtomically(path.string(), bytes());
}

// Reads the file to learn how many records it has, then hands over one write per record. `at` plus
// the field's length must stay within 128, or the bytes run into the next record.
platform::Status changeEveryDescriptorField(const std::filesystem::path& path, std::size_t at,
                                            std::span<const std::uint8_t> field) {
    auto bytes = platform::readFile(path.string());
    if (!bytes) return bytes.error();
    if (bytes->size() < 256) return platform::Status::fail(platform::ErrorCode::BadFormat, "no descriptors");
    std::vector<platform::RecordWrite> records;
    // A last record too short to hold the field is left alone. For at = 32 and a 16-byte field in
    // a 512-byte file, the offsets are 288 and 416; 544 is past the end.
    for (std::size_t offset = 256 + at; offset + field.size() <= bytes->size(); offset += 128) {
        const auto first = bytes->begin() + static_cast<std::ptrdiff_t>(offset);
        // Each entry carries the offset, the bytes just read there and the bytes to put in their
        // place, the last two of equal length.
        records.push_back({"field at " + std::to_string(offset),
                           offset,
                           {first, first + static_cast<std::ptrdiff_t>(field.size())},
                           {field.begin(), field.end()}});
    }
    return platform::writeRecords(path.string(), records);
}

platform::Status changeEveryDescriptorUnits(const std::filesystem::path& path, std::string_view units) {
    // Starts as 16 blanks, so short units overwrite the whole old text and leave none of its tail;
    // longer units are cut at 16.
    std::vector<std::uint8_t> field(16, ' ');
    std::copy(units.begin(),
              units.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(units.size(), 16)),
              field.begin());
    // The units follow the 32-character name in the record.
    return changeEveryDescriptorField(path, 32, field);
}

platform::Status changeEveryDescriptorUpperScale(const std::filesystem::path& path, float upper) {
    const auto word = std::bit_cast<std::uint32_t>(upper);
    // Low byte first, whatever the machine's own order: 5.0 is 0x40A00000 and becomes 00 00 A0 40.
    const std::vector<std::uint8_t> field = {
        static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
        static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    return changeEveryDescriptorField(path, 52, field);
}

}  // namespace testdata
