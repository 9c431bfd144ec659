#pragma once
// Test data: lines of a firmware hex file built by code from the record layout
// ":" length, address (big-endian), type, data, checksum, each byte as two hex digits.

#include <cstdint>
#include <string>
#include <vector>

namespace testdata {

/// One record line with its checksum and a CR LF end.
std::string hexLine(std::uint16_t address, std::uint8_t type, const std::vector<std::uint8_t>& data);

/// A hex file that fills logger addresses [from, to) with `value`, 16 bytes a line, and ends
/// with the end-of-file record.
std::string hexFile(std::uint32_t from, std::uint32_t to, std::uint8_t value);

}  // namespace testdata
