#pragma once
// The logger's memory geometry and how its positions are stored: data memory in pages, the
// memory size a header gives in units, the code memory, and the offset and page words of a
// logging table entry. The download program, the logger emulator and the outing data core
// all reckon with these.

#include <cstdint>

namespace shared {

struct CarConfig;
struct LoggingTableEntry;

/// Logger memory pages are 16,384 bytes; 8,192 in a header whose magic contains "ECU".
inline constexpr std::uint32_t kMemoryPageSize = 16384;
inline constexpr std::uint32_t kSmallMemoryPageSize = 8192;
/// A header's memory size code counts data memory in units of 512 KiB.
inline constexpr std::uint32_t kMemoryUnit = 524288;
/// Bytes of the logger's program (code) memory.
inline constexpr std::uint32_t kCodeMemorySize = 32768;
/// In-page offsets are stored with bit 15 set.
inline constexpr std::uint16_t kOffsetBit = 0x8000;

/// A logger memory position as a logging table entry stores it.
struct MemoryPosition {
    std::uint16_t Offset = kOffsetBit;
    std::uint16_t Page = 0;
    bool operator==(const MemoryPosition&) const = default;
};

/// Stores memory position p (bytes from the start of logger memory).
MemoryPosition encodeMemoryPosition(std::uint32_t p, std::uint32_t pageSize = kMemoryPageSize);
/// The byte position that an offset and page stand for.
std::int64_t decodeMemoryPosition(MemoryPosition pos, std::uint32_t pageSize = kMemoryPageSize);
/// Bytes from one stored position to another (negative when `to` lies before `from`).
std::int64_t bytesBetween(MemoryPosition from, MemoryPosition to, std::uint32_t pageSize = kMemoryPageSize);
/// Bytes between the start and the end (write) position of an entry's region.
std::int64_t regionByteLength(const LoggingTableEntry& entry, std::uint32_t pageSize = kMemoryPageSize);
/// The page size that a header's magic calls for.
std::uint32_t memoryPageSize(const CarConfig& header);

}  // namespace shared
