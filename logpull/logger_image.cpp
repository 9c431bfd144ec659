/*
 * Reads and writes little-endian fields of the header image at fixed offsets, and converts between
 * byte counts and the page and offset pairs of the logging table. The functions keep no state; the
 * caller owns the image.
 */
#include "logpull/logger_image.h"

#include "shared/byte_io.h"

namespace logpull {

std::uint16_t getU16(std::span<const std::uint8_t> image, std::size_t offset) {
    return shared::ByteReader(image, offset).u16();
}

std::uint32_t getU32(std::span<const std::uint8_t> image, std::size_t offset) {
    return shared::ByteReader(image, offset).u32();
}

namespace {

void putLe(std::span<std::uint8_t> image, std::size_t offset, std::uint64_t value, std::size_t width) {
    // Bytes that would fall past the end of the image are dropped, so a field at the very end may
    // be written in part.
    for (std::size_t i = 0; i < width && offset + i < image.size(); ++i) {
        image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

void putU16(std::span<std::uint8_t> image, std::size_t offset, std::uint16_t value) {
    putLe(image, offset, value, 2);
}
void putU32(std::span<std::uint8_t> image, std::size_t offset, std::uint32_t value) {
    putLe(image, offset, value, 4);
}
void putU64(std::span<std::uint8_t> image, std::size_t offset, std::uint64_t value) {
    putLe(image, offset, value, 8);
}

TablePosition TablePosition::at(std::uint32_t bytes) {
    // Byte 20000 becomes page 1, offset 3616 + 0x8000 = 36384; bytes() turns that back into 20000.
    return {static_cast<std::uint16_t>(bytes % kPageSize + kOffsetBit),
            static_cast<std::uint16_t>(bytes / kPageSize)};
}

TableEntry readTableEntry(std::span<const std::uint8_t> image, std::size_t k) {
    // The first two bytes of an entry are skipped: entry 1 starts at 0xA0C and is read from 0xA0E.
    shared::ByteReader r(image, at::Table + k * kTableEntrySize + 2);
    TableEntry e;
    e.rateIndex = r.u8();
    e.sampleBytes = r.u8();
    e.start.offset = r.u16();
    e.start.page = r.u16();
    e.end.offset = r.u16();
    e.end.page = r.u16();
    return e;
}

void putTablePosition(std::span<std::uint8_t> image, std::size_t k, TablePosition position) {
    const std::size_t base = at::Table + k * kTableEntrySize;
    // Start lies at +4 and end at +8, the layout readTableEntry walks through.
    putU16(image, base + 4, position.offset);
    putU16(image, base + 6, position.page);
    putU16(image, base + 8, position.offset);
    putU16(image, base + 10, position.page);
}

}  // namespace logpull
