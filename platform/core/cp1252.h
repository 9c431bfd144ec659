#pragma once
// Text in files and records is Windows-1252, one byte a character; the suite works in UTF-8.
// The conversion is table driven and independent of the locale. The five bytes that 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// number, so every byte survives a round trip.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

/// Windows-1252 bytes as UTF-8.
std::string toUtf8(std::string_view cp1252);
/// Windows-1252 bytes as UTF-8 into `out`, which has room for three bytes a byte of `cp1252`
/// (what does not fit is left out); the bytes written.
std::size_t toUtf8(std::string_view cp1252, std::span<char> out);

/// A fixed text field of N bytes as UTF-8, held in place: for fields drawn or compared often,
/// without the heap.
template <std::size_t N>
class Utf8Field {
public:
    explicit Utf8Field(const std::array<char, N>& field) : m_size(toUtf8({field.data(), N}, m_bytes)) {}
    std::string_view view() const { return {m_bytes.data(), m_size}; }

private:
    std::array<char, 3 * N> m_bytes{};
    std::size_t m_size;
};
/// UTF-8 as Windows-1252; a character 1252 lacks, or a malformed byte, becomes "?".
std::string fromUtf8(std::string_view utf8);

/// Fills a fixed text field: the text in 1252, cut to the field's length, padded with blanks.
void storeText(std::span<char> field, std::string_view utf8);
/// A fixed text field as UTF-8, with trailing blanks and NULs removed (fields written by
/// other programs may be NUL padded).
std::string fetchText(std::span<const char> field);
/// The length of a fixed text field without its trailing blanks and NULs.
std::size_t fieldTextLength(std::span<const char> field);

/// True for the ten ASCII digits only (not for the locale's other digits).
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

/// The capital of a Windows-1252 byte: the ASCII letters, the accented letters 0xE0-0xFE but
/// the division sign, and the four letters whose capitals lie in 0x80-0x9F; any other byte
/// stays. The one upper-casing of every case-blind name match.
constexpr char upperCp1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

/// UTF-8 text upper-cased as its Windows-1252 bytes would be (upperCp1252); characters 1252
/// lacks and malformed bytes stay as they are.
std::string upperCase(std::string_view utf8);
/// Whether two UTF-8 texts are the same once upper-cased (upperCase): the case-blind match of
/// names.
bool equalNoCase(std::string_view a, std::string_view b);

/// The text without its trailing blanks.
std::string_view trimRight(std::string_view text);
/// The text without its leading blanks.
std::string_view trimLeft(std::string_view text);
/// The text without its leading and trailing blanks.
inline std::string_view trim(std::string_view text) { return trimLeft(trimRight(text)); }
/// Replaces the blanks at the end of a NUL-terminated text in place by NULs; the first
/// character always stays, and an empty text stays empty.
void TrimTrailingBlanks(std::span<char> text);

}  // namespace platform
