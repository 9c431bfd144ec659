/*
 * Converts between a stored image and a CarConfig, and answers questions about the record. Both
 * readCarImage overloads end in readCarImageWithBytes, which reads one image's worth of bytes and
 * passes them to fromBytes, so the length check there covers files as well as buffers. Errors
 * travel up unchanged as Result values. carHeadingOf takes the separate, tolerant route for
 * partial images, and the magic and version tests need no more than the two fields it fills.
 */
#include "shared/car_config.h"
#include "shared/car_image_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/core/file_util.h"
#include "shared/stored_span.h"

namespace shared {

platform::Result<CarConfig> CarConfig::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize) {
        return platform::Result<CarConfig>::fail(
            platform::ErrorCode::BadFormat,
            "Car configuration image too short: " + std::to_string(bytes.size()) + " of " +
                std::to_string(kSize) + " bytes");
    }
    // Bytes beyond kSize are ignored, so a buffer that goes on past the image is accepted.
    return readRecord<CarConfig>(bytes.first(kSize));
}

std::vector<std::uint8_t> CarConfig::toBytes() const {
    // Sized whole first: the writer then puts each field in place, growing nothing.
    std::vector<std::uint8_t> out(kSize);
    writeRecord(out, 0, *this);
    return out;
}

platform::Result<LoggingTableEntry> CarConfig::loggingEntry(std::size_t index) const {
    if (index < kLoggingTableEntries) return LoggingTable[index];
    // The table starts at 0xA00 and 128 entries of 12 bytes take 0x600, so entry 128 would start
    // at 0x1000, exactly where Reserved1000 begins.
    if (index == kLoggingTableEntries) {
        // The closing entry of a full table overlays the reserved text behind the table.
        std::vector<std::uint8_t> bytes(Reserved1000.begin(), Reserved1000.begin() + 12);
        return readRecord<LoggingTableEntry>(bytes);
    }
    return platform::Result<LoggingTableEntry>::fail(
        platform::ErrorCode::OutOfRange, "Logging table index out of range: " + std::to_string(index));
}

platform::Status CarConfig::setLoggingEntry(std::size_t index, const LoggingTableEntry& entry) {
    if (index < kLoggingTableEntries) {
        LoggingTable[index] = entry;
        return {};
    }
    if (index == kLoggingTableEntries) {
        std::vector<std::uint8_t> bytes;
        writeRecord(bytes, 0, entry);
        // Reserved1000 holds char, so the serialised entry is copied byte by byte; the text after
        // those bytes stays as it was.
        for (std::size_t i = 0; i < bytes.size(); ++i) Reserved1000[i] = static_cast<char>(bytes[i]);
        return {};
    }
    return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                  "Logging table index out of range: " + std::to_string(index));
}

platform::Result<std::size_t> CarConfig::checkedLoggingTableCount() const {
    // The count is a signed word taken straight from the image, so it must pass here before it
    // bounds a loop. 128 passes: it means a full table.
    if (LoggingTableCount < 0 || static_cast<std::size_t>(LoggingTableCount) > kLoggingTableEntries) {
        return platform::Result<std::size_t>::fail(
            platform::ErrorCode::OutOfRange,
            "Invalid logging table count " + std::to_string(LoggingTableCount));
    }
    return static_cast<std::size_t>(LoggingTableCount);
}

platform::Result<std::size_t> CarConfig::checkedBeaconCount() const {
    if (BeaconCount < 0 || static_cast<std::size_t>(BeaconCount) > kBeaconTimes) {
        return platform::Result<std::size_t>::fail(platform::ErrorCode::OutOfRange,
                                                   "Invalid beacon count " + std::to_string(BeaconCount));
    }
    return static_cast<std::size_t>(BeaconCount);
}

namespace {
platform::Result<CarConfig> imagePositionError() {
    return platform::Result<CarConfig>::fail(platform::ErrorCode::OutOfRange, "File positions start at 1");
}
}  // namespace

platform::Result<CarConfig> readCarImage(const std::filesystem::path& path, std::uint64_t position) {
    // Tested before the file is opened, so position 0 gives the range error even when the path
    // does not exist.
    if (position < 1) return imagePositionError();
    auto file = platform::openForReading(path.string());
    if (!file) return file.error();
    return readCarImage(*file, path.string(), position);
}

platform::Result<CarConfig> readCarImage(const platform::UniqueFd& file, const std::string& path,
                                         std::uint64_t position) {
    auto read = readCarImageWithBytes(file, path, position);
    if (!read) return read.error();
    return std::move(read->record);
}

platform::Result<CarImageRead> readCarImageWithBytes(const platform::UniqueFd& file, const std::string& path,
                                                     std::uint64_t position) {
    // Repeated here because this overload can be called directly; with position 0 the unsigned
    // position - 1 below would wrap to a huge offset.
    if (position < 1) return imagePositionError().error();
    // Only the image's bytes: a logger data file holds megabytes of samples behind its header.
    auto bytes = platform::readFileAt(file, path, position - 1, CarConfig::kSize, platform::ShortRead::Keep);
    if (!bytes) return bytes.error();
    auto record = CarConfig::fromBytes(*bytes);
    if (!record) return record.error();
    return CarImageRead{std::move(*record), std::move(*bytes)};
}

CarConfig carHeadingOf(std::span<const std::uint8_t> bytes) {
    CarConfig record{};
    const auto take = [&](auto& field) {
        const auto span = storedSpanOf(record, field);
        // Leaves the field zeroed when the image ends before it, and keeps the unsigned
        // subtraction below from wrapping. With 276 bytes, FileVersion at 272 gets min(8, 4) = 4
        // bytes.
        if (!span || span->offset >= bytes.size()) return;
        platform::ByteReader in(
            bytes.subspan(span->offset, std::min(span->length, bytes.size() - span->offset)));
        FieldReader reader(in);
        reader(field);
    };
    take(record.FileMagic);
    take(record.FileVersion);
    return record;
}

std::optional<int> fileMajorVersion(const CarConfig& record) {
    std::size_t i = 0;
    const auto& text = record.FileVersion;
    while (i < text.size() && text[i] == ' ') ++i;
    int major = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Further digits are consumed but no longer added, which keeps the result below 1,000,000:
        // "12345678" gives 123456.
        if (major < 100000) major = major * 10 + (text[i] - '0');
        any = true;
    }
    // Separates a missing number from a real zero: "0.5" gives 0, ".5" gives none.
    if (!any) return std::nullopt;
    return major;
}

bool hasLoggerMagic(const CarConfig& record) {
    std::string_view magic(record.FileMagic.data(), record.FileMagic.size());
    // Searched across all 16 characters, before the padding is trimmed for the exact comparison.
    if (magic.find("ECU") != std::string_view::npos) return true;
    while (!magic.empty() && (magic.back() == ' ' || magic.back() == '\0')) magic.remove_suffix(1);
    return magic == "ZAQ LCU";
}

bool isOldLayout(const CarConfig& record) {
    const auto major = fileMajorVersion(record);
    // A version without leading digits does not count as old: "7.9" is old, "8.0" and a blank
    // field are not.
    return major.has_value() && *major < 8;
}

}  // namespace shared
