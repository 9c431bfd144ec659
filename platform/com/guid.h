#pragma once
// 128-bit identifiers of classes, interfaces, type libraries and applications, written in
// the registry form "{8-4-4-4-12}" with upper-case hex digits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 2 * bytes hex digits at text[pos]; nullopt when one is not a hex digit.
constexpr std::optional<std::uint32_t> hexField(std::string_view text, std::size_t pos, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 2 * bytes; ++i) {
        const int d = hexDigit(text[pos + i]);
        if (d < 0) return std::nullopt;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

}  // namespace detail

/// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (any case); nullopt for anything else.
constexpr std::optional<Guid> parseGuid(std::string_view text) {
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-') {
        return std::nullopt;
    }
    Guid g;
    const auto d1 = detail::hexField(text, 1, 4);
    const auto d2 = detail::hexField(text, 10, 2);
    const auto d3 = detail::hexField(text, 15, 2);
    if (!d1 || !d2 || !d3) return std::nullopt;
    g.data1 = *d1;
    g.data2 = static_cast<std::uint16_t>(*d2);
    g.data3 = static_cast<std::uint16_t>(*d3);
    constexpr std::size_t kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto b = detail::hexField(text, kByteOffsets[i], 1);
        if (!b) return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(*b);
    }
    return g;
}

/// A compile-time identifier from its registry form; a malformed text does not compile.
consteval Guid guidOf(std::string_view text) {
    const auto g = parseGuid(text);
    if (!g) throw "malformed identifier";
    return *g;
}

/// The registry form, upper case with braces.
std::string toString(const Guid& g);

}  // namespace platform::com
