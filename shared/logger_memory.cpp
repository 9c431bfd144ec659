/*
 * Converts between byte positions in paged logger memory and the stored offset and page words, and
 * measures regions from those words.
 */
#include "shared/logger_memory.h"

#include <string_view>

#include "shared/car_config.h"

namespace shared {

// With 16,384-byte pages, p = 20000 gives page 1 and offset 3616 + 0x8000 = 36384. The page size
// must not be zero, and a page number beyond 16 bits loses its high bits.
MemoryPosition encodeMemoryPosition(std::uint32_t p, std::uint32_t pageSize) {
    return MemoryPosition{static_cast<std::uint16_t>(p % pageSize + kOffsetBit),
                          static_cast<std::uint16_t>(p / pageSize)};
}

// Needs the page size the position was encoded with.
std::int64_t decodeMemoryPosition(MemoryPosition pos, std::uint32_t pageSize) {
    return static_cast<std::int64_t>(pos.Page) * pageSize + pos.Offset - kOffsetBit;
}

std::int64_t bytesBetween(MemoryPosition from, MemoryPosition to, std::uint32_t pageSize) {
    // The 0x8000 bits of the two offsets cancel.
    return (static_cast<std::int64_t>(to.Page) - from.Page) * pageSize - from.Offset + to.Offset;
}

std::int64_t regionByteLength(const LoggingTableEntry& entry, std::uint32_t pageSize) {
    return bytesBetween({entry.StartOffset, entry.StartPage}, {entry.EndOffset, entry.EndPage}, pageSize);
}

std::uint32_t memoryPageSize(const CarConfig& header) {
    const std::string_view magic(header.FileMagic.data(), header.FileMagic.size());
    return magic.find("ECU") != std::string_view::npos ? kSmallMemoryPageSize : kMemoryPageSize;
}

}  // namespace shared
