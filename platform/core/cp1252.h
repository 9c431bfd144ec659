#pragma once
// Text in files and records is Windows-1252, one byte a character; the suite works in UTF-8.
// The conversion is table driven and independent of the locale. The five bytes that 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// number, so every byte survives a round trip.

#include <span>
#include <string>
#include <string_view>

namespace platform {

/// Windows-1252 bytes as UTF-8.
std::string toUtf8(std::string_view cp1252);
/// UTF-8 as Windows-1252; a character 1252 lacks, or a malformed byte, becomes "?".
std::string fromUtf8(std::string_view utf8);

/// Fills a fixed text field: the text in 1252, cut to the field's length, padded with blanks.
void storeText(std::span<char> field, std::string_view utf8);
/// A fixed text field as UTF-8, with trailing blanks and NULs removed (fields written by
/// other programs may be NUL padded).
std::string fetchText(std::span<const char> field);

}  // namespace platform
