#pragma once
// The logger's 16,384-byte header page as the download program reads and writes it: the
// logger state block (bytes 0-63, kept by the logger), the logging state (64-255) and the
// logging table, in the car configuration record's layout. Offsets in hex.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace logpull {

inline constexpr std::size_t kPageSize = 16384;
inline constexpr std::size_t kHeaderSize = 16384;
inline constexpr std::size_t kStateBlockSize = 64;
/// Memory size in bytes = memory size code << 19.
inline constexpr std::uint32_t kMemoryUnit = 524288;
inline constexpr std::uint16_t kOffsetBit = 0x8000;

namespace at {
// logger state block
inline constexpr std::size_t MemorySizeCode = 0x02;   // u16
inline constexpr std::size_t Serial = 0x04;           // u16 the "LCU#"
inline constexpr std::size_t Clock = 0x06;            // u16 seconds
inline constexpr std::size_t Gltn = 0x08;             // u16
inline constexpr std::size_t MemoryStatus = 0x0A;     // u16
inline constexpr std::size_t RunningTotal = 0x12;     // u32
inline constexpr std::size_t Firmware = 0x16;         // u16
inline constexpr std::size_t DownloadTime = 0x18;     // 8-byte FILETIME in a data file
// logging state
inline constexpr std::size_t LoggedTime = 0x40;       // u32 ms; non-zero: the logger holds data
inline constexpr std::size_t State44 = 0x44;          // u32
inline constexpr std::size_t WrapFlag = 0x48;         // u16
inline constexpr std::size_t BeaconCount = 0x4A;      // u16
inline constexpr std::size_t Session = 0x4C;          // u16
inline constexpr std::size_t Outing = 0x4E;           // u16
inline constexpr std::size_t LapBase = 0x50;          // u16
inline constexpr std::size_t State52 = 0x52;          // u32
inline constexpr std::size_t LogbookArea = 0x56;      // 32 bytes
inline constexpr std::size_t QualifyingWord = 0x76;   // u16
inline constexpr std::size_t PaceLaps = 0x7C;         // u16
inline constexpr std::size_t LogbookValue = 0x80;     // u32
inline constexpr std::size_t LogbookTotal = 0x84;     // u32
inline constexpr std::size_t LogbookReset = 0x88;     // 8-byte FILETIME
inline constexpr std::size_t LogbookValues = 0x90;    // u32, u32, u16
inline constexpr std::size_t LogbookEntries = 0xA0;   // 96 bytes
// configuration
inline constexpr std::size_t ConfigMagic = 0x100;     // 16 characters
inline constexpr std::size_t TableCount = 0x900;      // u16
inline constexpr std::size_t FirstRegion = 0x902;     // u16 region 0 length >> 8
inline constexpr std::size_t Telltales = 0x930;       // 16 x 8 bytes, u16 source id at +2
inline constexpr std::size_t Table = 0xA00;           // 12-byte entries, then the terminator
inline constexpr std::size_t TagIds = 0x1780;         // 64 x 16 characters
inline constexpr std::size_t QualifyingBlock = 0x1BCA;  // 16 bytes
inline constexpr std::size_t AnalogCalibrations = 0x2000;     // 64 x 100 bytes
inline constexpr std::size_t ExpansionCalibrations = 0x3A00;  // 32 x 8 bytes
inline constexpr std::size_t EcuCalibrations = 0x3C00;        // 64 x 16 bytes
inline constexpr std::size_t DigitalChannels = 0x18A;         // 8 x 6 bytes
}  // namespace at

inline constexpr std::size_t kTableEntrySize = 12;
/// Entries 0..127; the terminator of a full table lies at 0x1000.
inline constexpr std::size_t kMaxTableEntries = 128;

std::uint16_t getU16(std::span<const std::uint8_t> image, std::size_t offset);
std::uint32_t getU32(std::span<const std::uint8_t> image, std::size_t offset);
void putU16(std::span<std::uint8_t> image, std::size_t offset, std::uint16_t value);
void putU32(std::span<std::uint8_t> image, std::size_t offset, std::uint32_t value);
void putU64(std::span<std::uint8_t> image, std::size_t offset, std::uint64_t value);

/// A logger memory position as the logging table stores it: offset with bit 15 set, page.
struct TablePosition {
    std::uint16_t offset = kOffsetBit;
    std::uint16_t page = 0;
    /// Bytes from the start of data memory.
    std::uint32_t bytes() const { return page * static_cast<std::uint32_t>(kPageSize) + offset - kOffsetBit; }
    /// The offset carries bit 15 and lies inside a page.
    bool valid() const { return offset >= kOffsetBit && offset < kOffsetBit + kPageSize; }
    static TablePosition at(std::uint32_t bytes);
};

/// One logging table entry as the download program reads it.
struct TableEntry {
    std::uint8_t rateIndex = 0;
    std::uint8_t sampleBytes = 0;
    TablePosition start;
    TablePosition end;
};

TableEntry readTableEntry(std::span<const std::uint8_t> image, std::size_t k);
/// Sets start and end of entry k to the same position; its other bytes stay.
void putTablePosition(std::span<std::uint8_t> image, std::size_t k, TablePosition position);

/// A zeroed header image.
inline std::vector<std::uint8_t> blankHeader() { return std::vector<std::uint8_t>(kHeaderSize, 0); }

}  // namespace logpull
