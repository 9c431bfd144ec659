#pragma once
// The memory vocabulary the download program shares with the logger, and the three memory
// operations that the download, the configuration upload and the maintenance commands use.
//
// Logger data memory is memory size code x 524,288 bytes in 16,384-byte pages. Page 0 is the
// header, a car configuration record whose first 64 bytes (the state block) the logger keeps
// itself; the sample regions of the logging table start at page 1.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "shared/car_config.h"

namespace logpull {

inline constexpr std::size_t kHeaderSize = shared::CarConfig::kSize;
inline constexpr std::size_t kStateBlockSize = shared::CarConfig::kLoggerHeadSize;
/// The logger's pages are always 16,384 bytes to this program.
inline constexpr std::uint32_t kPageSize = shared::kMemoryPageSize;
/// Memory size in bytes = memory size code x 512 KiB.
inline constexpr std::uint32_t kMemoryUnit = shared::kMemoryUnit;

/// Byte position in data memory of the start of an entry's region.
std::int64_t regionStart(const shared::LoggingTableEntry& entry);

/// A Windows file time as the record stores it: two 32-bit words, low half first.
std::array<std::int32_t, 2> fileTimeWords(std::uint64_t fileTime);

/// The record that holds `bytes` at `offset` and zeros elsewhere: how the program reads a
/// part of the header that a request moves on its own (the state block, the session block).
shared::CarConfig recordWithPart(std::span<const std::uint8_t> bytes, std::size_t offset);
/// The `length` bytes of a record from `offset`.
std::vector<std::uint8_t> partOfRecord(const shared::CarConfig& record, std::size_t offset,
                                       std::size_t length);

/// Request 'E' for the header, then one bulk read of 16,384 bytes. Shows no message.
bool ReadHeader(CUsbDevice& device, shared::CarConfig& header);

/// Reads `count` bytes of data memory from (value, index) into a buffer of at least
/// count + 128 bytes: request 'E', then 16,384-byte bulk reads and one read of the rest of
/// the smallest multiple of 128 above count. Shows "ReadFile failed." on a failed read.
bool ReadMemory(CUsbDevice& device, UserPrompts& prompts, std::span<std::uint8_t> buffer, std::uint32_t count,
                std::uint16_t value, std::uint16_t index);

/// Request 'F' at 0x8040, then one bulk write of bytes 64..16,383 of the record. Shows no
/// message.
bool WriteConfiguration(CUsbDevice& device, const shared::CarConfig& record);

/// The size ReadMemory reads for a count: the smallest multiple of 128 above it.
constexpr std::uint32_t readMemoryTotal(std::uint32_t count) { return (count + 128) / 128 * 128; }

/// "text\n<the device's last error text>".
std::string withSystemText(const std::string& text, const CUsbDevice& device);

}  // namespace logpull
