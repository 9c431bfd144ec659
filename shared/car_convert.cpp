#include "shared/car_convert.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/byte_io.h"

namespace shared {

namespace {

struct Move {
    std::size_t from;  // offset in the old image
    std::size_t to;    // offset in the current image
    std::size_t size;
};

// Blocks that the older layout keeps elsewhere. The setup sheet records, their text and the
// ECU calibrations sit 120 bytes lower in the old layout (0x3B00-0x3F87) and move up as one
// block, so no calibration is lost or shifted.
constexpr Move kMoves[] = {
    {0x260, 0x254, 36},      // three dash screens
    {0x2A0, 0x2A2, 24},      // three satellite groups
    {0x2B8, 0x2CA, 10},      // intensity, time format, power option, units, system speed
    {0x92B, 0x930, 128},     // tell-tales
    {0x9AB, 0x9B0, 8},       // tell-tale RPM, speed, reset mode, delay
    {0x9B3, 0x9B8, 70},      // shift lamps
    {0x220, 0x212, 64},      // engine log book entries
    {0x3B00, 0x3B78, 1160},  // setup sheet, text and ECU calibrations
};

struct Span {
    std::size_t offset;
    std::size_t size;
};

// Bytes of the current layout that no old content fills: old text with no place in the new
// layout, the fourth dash screen, annunciator word, satellite group and precision group that
// the old layout lacks, and the places that blocks moved away from.
constexpr Span kCleared[] = {
    {0x1E4, 22}, {0x252, 2}, {0x278, 12}, {0x2A0, 2}, {0x2BA, 8}, {0x92B, 5}, {0x9FE, 2}, {0x3B00, 120},
};

constexpr std::size_t kCountOffset = 0x900;
constexpr std::size_t kTableOffset = 0xA00;
constexpr std::size_t kEntrySize = 12;

}  // namespace

platform::Result<CarConfig> ConvertOldCarFile(std::span<const std::uint8_t> oldImage) {
    if (oldImage.size() < kOldCarImageSize) {
        return platform::Result<CarConfig>::fail(
            platform::ErrorCode::BadFormat,
            "Old car configuration image too short: " + std::to_string(oldImage.size()) + " of " +
                std::to_string(kOldCarImageSize) + " bytes");
    }
    const auto old = oldImage.first(kOldCarImageSize);
    std::vector<std::uint8_t> image(CarConfig::kSize, 0);
    std::copy(old.begin(), old.end(), image.begin());

    // Every move reads the old image as it was, never a byte already moved.
    for (const auto& c : kCleared) std::fill_n(image.begin() + c.offset, c.size, 0);
    for (const auto& m : kMoves) {
        std::copy_n(old.begin() + m.from, m.size, image.begin() + m.to);
    }

    const std::int16_t count = platform::ByteReader(old, kCountOffset).i16();
    if (count < 0 || count > static_cast<std::int16_t>(CarConfig::kLoggingTableEntries)) {
        return platform::Result<CarConfig>::fail(platform::ErrorCode::OutOfRange,
                                                 "Invalid logging table count " + std::to_string(count));
    }
    // Old entry head: u8 channel id, u8 bytes per sample, u8 rate code, one spare byte.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const std::size_t at = kTableOffset + i * kEntrySize;
        const std::uint8_t channel = old[at];
        const std::uint8_t sampleBytes = old[at + 1];
        const std::uint8_t rate = old[at + 2];
        image[at] = channel;
        image[at + 1] = 0;
        image[at + 2] = rate;
        image[at + 3] = sampleBytes;
    }
    return CarConfig::fromBytes(image);
}

}  // namespace shared
