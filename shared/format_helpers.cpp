/*
 * Turns numbers, codes and names into short texts and brings numbers into fixed ranges. The
 * functions keep no state and can be called in any order; they share only the small helpers in the
 * unnamed namespace. Numbers and codes that do not fit are answered with a placeholder text, an
 * empty string or a fallback number, so a caller that must tell bad input apart has to check it
 * first.
 */
#include "shared/format_helpers.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace shared {

namespace {

// Byte length of the first n UTF-8 characters of s (all of s when it is shorter).
std::size_t utf8Prefix(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < s.size() && count < n; ++count) {
        // Takes one byte, then its continuation bytes (10xxxxxx), so a cut at the result never
        // splits a character.
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    }
    return pos;
}

// ASCII letters and the underscore only: digits and the bytes of accented letters end a name.
bool isNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// An index outside the table gives an empty string.
template <std::size_t N>
std::string lookup(const std::array<const char*, N>& names, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return {};
    return names[static_cast<std::size_t>(index)];
}

}  // namespace

std::string FormatValue(float value) {
    if (!std::isfinite(value)) return " - ";
    const float m = std::fabs(value);
    std::string text;
    if (m < 10.0f) {
        text = platform::Format(value, "0.000");
    } else if (m < 100.0f) {
        text = platform::Format(value, "00.00");
    } else if (m < 1000.0f) {
        text = platform::Format(value, "000.0");
    } else if (m <= 99999.0f) {
        text = platform::Format(value, "#");
    } else {
        text = platform::cstr(value);
        // Drops the blank cstr may put first, as the return adds one and there would be two.
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    }
    return value < 0.0f ? text : " " + text;
}

// The sign is dropped. 83456 ms is 1 minute and 23456 ms: "1:23.456" after four blanks.
std::string FormatMinutesSeconds(std::int32_t timeMs) {
    const std::int64_t t = std::llabs(static_cast<std::int64_t>(timeMs));
    if (t > 2147483647) return " --- ";  // the magnitude of the lowest 32-bit value overflows
    const std::string minutes = std::to_string(t / 60000);
    const std::int64_t rest = t % 60000;
    // Two blanks stand in for each minute digit short of three. From 1000 minutes (60000000 ms)
    // the count is negative and the placeholder is returned.
    const auto blanks = 2 * (3 - static_cast<std::int64_t>(minutes.size()));
    if (blanks < 0) return " --- ";
    return std::string(static_cast<std::size_t>(blanks), ' ') + minutes + ":" +
           platform::Format(static_cast<double>(rest) / 1000.0, "00.000");
}

std::string GetChannelTypeName(std::int16_t typeCode) {
    // The type code is the position in this table, so inserting or reordering entries renames
    // existing codes.
    static constexpr std::array<const char*, 17> kNames = {
        "Standard",     "Lateral G", "Distance",   "Fuel Used",    "Gyro",    "System Speed",
        "Lap Count",    "Lap Time",  "Split Time", "Box Serial #", "RPM",     "MPG",
        "Lap Distance", "Throttle",  "GPS_Lat",    "GPS_Long",     "GPS_Alt",
    };
    return lookup(kNames, typeCode);
}

std::string GetFilterName(std::int16_t filterType) {
    static constexpr std::array<const char*, 6> kNames = {"None",      "Smooth",    "Low-pass",
                                                          "High-pass", "Band-pass", "Band-rej."};
    return lookup(kNames, filterType);
}

std::string GetOperatorName(std::string_view symbol) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"+", "Add"},          {"-", "Subtract"},       {"*", "Multiply"},
        {"/", "Divide"},       {"^", "Power"},          {">=", "Greater or Equal"},
        {">", "Greater Than"}, {"<=", "Less or Equal"}, {"<", "Less Than"},
        {"&", "Boolean AND"},  {"|", "Boolean OR"},     {"#", "Boolean XOR"},
        {"%", "Modulo"},       {"=", "Equal"},          {"!=", "Not Equal"},
    };
    // The whole symbol must match, so ">=" is never taken for ">" and the order of the table does
    // not matter.
    for (const auto& [op, name] : kNames) {
        if (op == symbol) return std::string(name);
    }
    return {};
}

bool HasIllegalCharacters(std::string_view name) {
    return name.find_first_of(",:;'") != std::string_view::npos;
}

std::string ReplaceSpaces(std::string_view name) {
    // Trimmed first, so trailing blanks do not become underscores; leading ones do.
    std::string out(platform::trimRight(name));
    for (char& c : out) {
        if (c == ' ') c = '_';
    }
    return out;
}

// Looks only at the characters on either side; that the word really stands at the 1-based position
// is for the caller to know. In "a+RPM", "RPM" at 3 has "+" before it and nothing after, so it is
// whole.
bool IsWholeWord(std::string_view text, std::int16_t position, std::string_view word) {
    const auto at = [&](std::int64_t pos1) -> char {  // 1-based; 0 stands for "no character"
        if (pos1 < 1 || pos1 > static_cast<std::int64_t>(text.size())) return '\0';
        return text[static_cast<std::size_t>(pos1 - 1)];
    };
    const char before = position < 2 ? ' ' : at(position - 1);
    const char after = at(static_cast<std::int64_t>(position) + static_cast<std::int64_t>(word.size()));
    return !isNameCharacter(before) && !isNameCharacter(after);
}

// The limit counts characters, not bytes, and leaves out the two dots: "Temperature" with 4 gives
// "Temp..". Text that fits once trimmed gets no dots; a negative limit acts as 0.
std::string ShortenText(std::string_view text, std::int16_t n) {
    const std::size_t limit = n < 0 ? 0 : static_cast<std::size_t>(n);
    const std::string_view trimmed = platform::trimRight(text);
    if (utf8Prefix(trimmed, limit) == trimmed.size()) return std::string(trimmed);
    return std::string(text.substr(0, utf8Prefix(text, limit))) + "..";
}

std::int32_t WordToUnsigned(double value) {
    auto whole = platform::clng(value);
    if (!whole) return 0;
    // Reads a negative number as the unsigned value of the same 16 bits: -1 gives 65535.
    return *whole < 0 ? *whole + 65536 : *whole;
}

std::int16_t UnsignedToWord(double value) {
    auto whole = platform::clng(value);
    if (!whole) return 0;
    // Capped before wrapping, so 70000 ends as -1 (65535) instead of some unrelated low value;
    // 40000 gives -25536.
    return platform::wrapInt16(*whole > 65535 ? 65535 : *whole);
}

std::int32_t ClampColorIndex(std::int32_t index) { return index < 0 ? 0 : (index > 19 ? 19 : index); }

// Out of range means 100, not the nearest bound: 0 gives 100 too.
std::int16_t ClampPercent(std::int16_t percent) { return percent >= 1 && percent <= 100 ? percent : 100; }

std::int16_t ClampChannelId(std::int16_t id) {
    return id < 0 ? std::int16_t{0} : (id > 1023 ? std::int16_t{1023} : id);
}

std::string GetInputPinName(std::int16_t input) {
    const auto pin = [](const char* connector, int number) { return connector + std::to_string(number); };
    if (input == 0) return "Battery";
    if (input == 1) return "Lateral G";
    if (input == 2) return "Box Temp";
    if (input == 3) return "Vertical G";
    if (input >= 4 && input <= 6) return pin("C2.", input - 2);
    // Odd pins only: input 7 is C2.5 and input 17 is C2.25; input 50 below carries on with C2.27.
    if (input >= 7 && input <= 17) return pin("C2.", 2 * input - 9);
    // The eight inputs of each junction box share the box's connector pin.
    if (input >= 18 && input <= 49) return pin("C2.", 32 + (input - 18) / 8);
    if (input == 50) return "C2.27";
    // Odd pins again, from C3.5 for input 51 to C3.27 for input 62.
    if (input >= 51 && input <= 62) return pin("C3.", 2 * input - 97);
    if (input == 63) return "Long. G";
    return {};
}

}  // namespace shared
