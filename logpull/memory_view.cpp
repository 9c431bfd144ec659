/*
 * Turns logger memory into display text and typed text back into 16-bit values, and writes a value
 * to the logger. The text and address helpers work from their arguments alone and keep no state.
 * Only the write touches the device, and it reports a failure through the prompts.
 */
#include "logpull/memory_view.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace logpull {

std::string addressText(std::uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof(text), "%4.4hX", address);
    return text;
}

std::array<std::string, 5> memoryRowTexts(std::uint16_t address, std::uint8_t byte) {
    char dec[8];
    char hex[8];
    std::snprintf(dec, sizeof(dec), "%3.3hu", static_cast<unsigned short>(byte));
    std::snprintf(hex, sizeof(hex), "%2.2hX", static_cast<unsigned short>(byte));
    std::string binary;
    for (int bit = 7; bit >= 0; --bit) binary += ((byte >> bit) & 1) ? '1' : '0';
    const std::string ascii = (byte >= 32 && byte <= 126) ? std::string(1, static_cast<char>(byte)) : ".";
    return {addressText(address), dec, hex, ascii, binary};
}

// The subtraction is done in int, so it cannot wrap: start 0xFFF0 with range 32 gives 16 rows.
int memoryRowCount(std::uint16_t start, int range) { return std::min(range, 0x10000 - start); }

std::uint16_t parseDataValue(DataFormat format, const std::string& text) {
    if (format == DataFormat::Ascii) {
        // Only the first byte counts, and it is sign-extended: byte 0xE9 gives 0xFFE9, while 'A'
        // gives 0x0041.
        return text.empty()
                   ? 0
                   : static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(text[0])));
    }
    const int base = format == DataFormat::Hex ? 16 : format == DataFormat::Dec ? 10 : 2;
    // Parsing stops at the first character that is no digit of the base, and no digits give 0. The
    // cast keeps the low 16 bits: hex "12345" gives 0x2345.
    return static_cast<std::uint16_t>(std::strtol(text.c_str(), nullptr, base));
}

std::uint16_t steppedStartAddress(std::uint16_t start, int range, int delta) {
    // A positive delta moves towards 0. Signed arithmetic lets start 0x0010, range 32, delta 1
    // reach -16, which is clamped to 0.
    const long next = static_cast<long>(start) - static_cast<long>(range) * delta;
    return static_cast<std::uint16_t>(std::clamp(next, 0L, 0xFFFFL));
}

bool WriteMemoryBytes(CUsbDevice& device, UserPrompts& prompts, std::span<const std::uint16_t> addresses,
                      std::uint16_t value) {
    for (std::uint16_t address : addresses) {
        if (!device.ControlOut('D', address, value)) {
            prompts.message("Failed to write data to LCU.");
            return false;
        }
    }
    return true;
}

}  // namespace logpull
