#pragma once
// The memory view's texts and input rules: a run of logger addresses with the byte at each,
// the Write Data value in four formats, and paging the start address.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"

namespace logpull {

enum class DataFormat { Hex = 0, Ascii = 1, Dec = 2, Bin = 3 };

/// "Addr", "Dec", "Hex", "ASCII" and "Binary" texts of one row.
std::array<std::string, 5> memoryRowTexts(std::uint16_t address, std::uint8_t byte);
std::string addressText(std::uint16_t address);
/// The number of rows shown: the range, ending at the last address 0xFFFF.
int memoryRowCount(std::uint16_t start, int range);
/// The 16-bit value a data text gives in a format.
std::uint16_t parseDataValue(DataFormat format, const std::string& text);
/// The start address after an up-down step: start - range x delta, within 0..0xFFFF.
std::uint16_t steppedStartAddress(std::uint16_t start, int range, int delta);
/// Writes the value at each address in order with request 'D'; stops at the first failure.
bool WriteMemoryBytes(CUsbDevice& device, UserPrompts& prompts, std::span<const std::uint16_t> addresses,
                      std::uint16_t value);

}  // namespace logpull
