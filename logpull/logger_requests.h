#pragma once
// The three memory operations that the download, the configuration upload and the
// maintenance commands share.

#include <cstdint>
#include <span>

#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"

namespace logpull {

/// Request 'E' for the header, then one bulk read of 16,384 bytes. Shows no message.
bool ReadHeader(CUsbDevice& device, std::span<std::uint8_t> buffer);

/// Reads `count` bytes of data memory from (value, index) into a buffer of at least
/// count + 128 bytes: request 'E', then 16,384-byte bulk reads and one read of the rest of
/// the smallest multiple of 128 above count. Shows "ReadFile failed." on a failed read.
bool ReadMemory(CUsbDevice& device, UserPrompts& prompts, std::span<std::uint8_t> buffer, std::uint32_t count,
                std::uint16_t value, std::uint16_t index);

/// Request 'F' at 0x8040, then one bulk write of bytes 64..16,383 of the record. Shows no
/// message.
bool WriteConfiguration(CUsbDevice& device, std::span<const std::uint8_t> record);

/// The size ReadMemory reads for a count: the smallest multiple of 128 above it.
constexpr std::uint32_t readMemoryTotal(std::uint32_t count) { return (count + 128) / 128 * 128; }

/// "text\n<the device's last error text>".
std::string withSystemText(const std::string& text, const CUsbDevice& device);

}  // namespace logpull
