/*
 * Converts text between Windows-1252 bytes and UTF-8, and builds the fixed-field, upper-casing and
 * trimming helpers on that conversion. On the way out a byte goes through codePointOf to
 * encodeUtf8; on the way in nextCodePoint takes one character off the text and byteOf finds its
 * byte. Nothing is kept between calls, so the functions can be called in any order. The trims that
 * return a string_view point into the caller's text, which has to outlive the result.
 */
#include "platform/core/cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F; the other bytes are their own code point. The five
// undefined bytes keep their own number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(unsigned char byte) {
    // The table starts at 0x80, so byte 0x80 reads entry 0 and gives U+20AC, while 0xE9 lies
    // outside the range and stays U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char32_t>(byte);
}

char byteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    // The inverse of codePointOf: the position in the table gives the byte back. U+0161 is entry
    // 26, so it becomes 0x80 + 26 = 0x9A.
    const auto it = std::find(kHigh.begin(), kHigh.end(), cp);
    if (it != kHigh.end()) return static_cast<char>(0x80 + (it - kHigh.begin()));
    return '?';
}

// Writes a code point below U+10000 as UTF-8 into `out` (room for three bytes); the bytes written.
std::size_t encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // Four, six and six bits, high ones first: U+20AC becomes E2 82 AC.
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

void appendUtf8(std::string& out, char32_t cp) {
    char bytes[3];
    out.append(bytes, encodeUtf8(cp, bytes));
}

// Decodes one UTF-8 character at `pos` and advances past it; a malformed sequence yields
// U+FFFD and advances one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs a sequence of this length. It lets the last check turn
    // down overlong forms, such as C0 80 for zero.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // pos + extra is the index of the last byte needed. A cut sequence gives up one byte alone, so
    // E2 82 at the end of a text yields two U+FFFD.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    // The position is already past the whole sequence here, so the surrogate ED A0 80 yields a
    // single U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

}  // namespace

std::string toUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252) appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::size_t toUtf8(std::string_view cp1252, std::span<char> out) {
    std::size_t n = 0;
    for (char c : cp1252) {
        char bytes[3];
        const std::size_t size = encodeUtf8(codePointOf(static_cast<unsigned char>(c)), bytes);
        // Stops before the first character that does not fit whole, so the output never ends
        // inside a UTF-8 sequence.
        if (n + size > out.size()) break;
        std::copy_n(bytes, size, out.begin() + static_cast<std::ptrdiff_t>(n));
        n += size;
    }
    return n;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) out.push_back(byteOf(nextCodePoint(utf8, pos)));
    return out;
}

void storeText(std::span<char> field, std::string_view utf8) {
    const std::string text = fromUtf8(utf8);
    // The cut is made after the conversion, where a character is one byte, so it cannot split one.
    const std::size_t n = std::min(text.size(), field.size());
    std::copy_n(text.begin(), n, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

std::size_t fieldTextLength(std::span<const char> field) {
    std::size_t end = field.size();
    // Eight bytes at a time while all are blanks or NULs: the only bytes with no bit outside 0x20.
    constexpr std::uint64_t kOutsideBlank = 0xDFDFDFDFDFDFDFDFull;
    while (end >= 8) {
        std::uint64_t word = 0;
        // Copied rather than read through a pointer, since the field may start at any alignment.
        // For "ab" and 18 blanks, two steps bring the end from 20 to 4 and the byte loop below
        // brings it to 2.
        std::memcpy(&word, field.data() + end - 8, 8);
        if ((word & kOutsideBlank) != 0) break;
        end -= 8;
    }
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0')) --end;
    return end;
}

std::string fetchText(std::span<const char> field) {
    // Just the end is cut: a NUL between two characters stays in the text.
    return toUtf8(std::string_view(field.data(), fieldTextLength(field)));
}

std::string upperCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = nextCodePoint(utf8, pos);
        const char byte = cp == 0xFFFD ? '?' : byteOf(cp);
        // Copying the source bytes, not encoding anew, is what preserves characters without a 1252
        // byte; a real "?" takes the same path unharmed. For a changed letter, C3 BF is byte 0xFF,
        // its capital 0x9F is U+0178, and C5 B8 is written.
        if (byte == '?' || upperCp1252(byte) == byte) {
            out.append(utf8.substr(start, pos - start));
        } else {
            appendUtf8(out, codePointOf(static_cast<unsigned char>(upperCp1252(byte))));
        }
    }
    return out;
}

bool equalNoCase(std::string_view a, std::string_view b) { return upperCase(a) == upperCase(b); }

std::string_view trimRight(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void TrimTrailingBlanks(std::span<char> text) {
    // The text ends at its first NUL, or at the end of the span if it has none.
    std::size_t n = 0;
    while (n < text.size() && text[n] != '\0') ++n;
    while (n > 1 && text[n - 1] == ' ') text[--n] = '\0';
}

std::string_view trimLeft(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace platform
