/*
 * Forms the text of a hex file: hexLine() encodes one record, and hexFile() splits a range into
 * such records and closes it.
 */
#include "tools/testdata/hex_file_writer.h"

#include <algorithm>
#include <cstdio>

namespace testdata {

std::string hexLine(std::uint16_t address, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(address >> 8),
                                    static_cast<std::uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (auto b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    // The checksum brings the sum of all bytes to 0 modulo 256: 01 00 10 00 AA add up to BB, so 45
    // follows.
    bytes.push_back(static_cast<std::uint8_t>(-sum));
    std::string line = ":";
    char hex[3];
    for (auto b : bytes) {
        std::snprintf(hex, sizeof(hex), "%02X", b);
        line += hex;
    }
    return line + "\r\n";
}

std::string hexFile(std::uint32_t from, std::uint32_t to, std::uint8_t value) {
    std::string text;
    for (std::uint32_t a = from; a < to; a += 16) {
        const auto n = static_cast<std::size_t>(std::min<std::uint32_t>(16, to - a));
        // The address field has 16 bits, so the range should end by 0x10000. The last line may be
        // shorter: 0 to 20 gives 16 bytes, then 4.
        text += hexLine(static_cast<std::uint16_t>(a), 0, std::vector<std::uint8_t>(n, value));
    }
    return text + hexLine(0, 1, {});
}

}  // namespace testdata
