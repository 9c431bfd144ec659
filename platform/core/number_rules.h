#pragma once
// Number and text rules of the runtime the suite was first written for, kept in one place so
// that every file, read-out and export prints and reads numbers the same way:
//
//   rounding   whole numbers round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2)
//   Val        scans a number from the start of a text; blanks anywhere inside are skipped
//   cdbl       reads a whole text as a number, or refuses it
//   Format     digit patterns ("0.000", "#", "#,##0"); rounds half away from zero on the
//              decimal digits of the value (15 significant digits of a double, 7 of a float)
//   cstr/str   the short decimal text of a number; str puts a blank before a non-negative
//              number and drops the zero before the point (" .5")
//   file time  100 ns units since 1601-01-01 of a local wall-clock time (no zone applied)

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace platform {

/// Nearest whole number, halves to the even neighbour. NaN and infinities pass through.
double roundHalfEven(double value);
/// Rounded to `decimals` places (0..15) on the value's 15-digit decimal text, halves to even.
double roundHalfEven(double value, int decimals);

/// Whole 16-bit number, halves to even; OutOfRange when the rounded value does not fit.
Result<std::int16_t> cint(double value);
/// Whole 32-bit number, halves to even; OutOfRange when the rounded value does not fit.
Result<std::int32_t> clng(double value);
/// The low 16 bits of a value as a signed 16-bit number (40000 -> -25536).
std::int16_t wrapInt16(std::int32_t value);

/// The number at the start of a text: blanks, tabs and line feeds are skipped anywhere; an
/// optional sign, digits, one point and an exponent (E or D) are read; "&H" and "&O" (or "&")
/// read hexadecimal and octal whole numbers, up to &HFFFF as 16-bit and beyond as 32-bit
/// ("&HFFFF" is -1, "&H10000" is 65536). Reading stops at the first character that cannot
/// continue the number.
/// 0 when there is no number, and when the number lies beyond the range of a double.
double Val(std::string_view text);

/// The number that a whole text reads as: blanks before and after it, an optional sign, digits
/// with at most one point (at least one digit), and an optional exponent (E or D, a sign,
/// digits). None for an empty text, any other character, or a number beyond a double.
std::optional<double> cdbl(std::string_view text);

/// The value printed by a digit pattern: `0` a digit always shown, `#` a digit shown when
/// significant, one `.`, a `,` among the integer placeholders for thousands groups; other
/// characters are copied as they stand. Rounds half away from zero. A negative value keeps
/// its minus sign even when it rounds to zero ("-0.000"), as the runtime does. A value that is
/// not a finite number gives its cstr text ("NAN", "INF"), never digits.
std::string Format(double value, std::string_view pattern);
/// As above for a 32-bit float, rounded on its 7 significant digits.
std::string Format(float value, std::string_view pattern);
/// A number's printed text read as what it shows: a text whose digits are all 0 is a zero, and
/// its minus sign ("-0.000", " -0") gives way to a blank, so the text keeps its width and lines
/// up with the other values of its column. Any other text is returned as it stands. For texts
/// that only show a value (scale labels), never for what is stored or exported.
std::string unsignedZero(std::string text);
template <std::integral T>
std::string Format(T value, std::string_view pattern) {
    return Format(static_cast<double>(value), pattern);
}

/// The short text of a number: up to 15 (double) or 7 (float) significant digits, no trailing
/// zeros, exponent form ("1E+07", "1.5E-05") from 10^15 (double) or 10^7 (float) up and below
/// 10^-4. No leading blank; "0.5" keeps its zero.
std::string cstr(double value);
std::string cstr(float value);
template <std::integral T>
std::string cstr(T value) {
    return std::to_string(value);
}
/// Appends cstr's text of a number to `out`, for writers of many numbers.
void appendCstr(std::string& out, double value);
void appendCstr(std::string& out, float value);
/// Room enough for cstr's text of any double or float.
inline constexpr std::size_t kShortTextRoom = 32;

/// The printed text of a number: as cstr, with one leading blank when the value is not
/// negative, and no zero before the point (" .5", "-.25", " 12").
std::string strNumber(double value);
std::string strNumber(float value);
template <std::integral T>
std::string strNumber(T value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

/// A local wall-clock time, broken down; month 1..12, day 1..31.
struct LocalTime {
    int year = 1601;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalTime&) const = default;
};

/// The computer's local time now.
LocalTime localTimeNow();
/// 100 ns units since 1601-01-01 00:00, counting the local fields as they stand; 0 for a
/// time before 1601.
std::uint64_t windowsFileTime(const LocalTime& time);
/// The local time of a file time (the reverse of windowsFileTime).
LocalTime fromWindowsFileTime(std::uint64_t fileTime);

/// A file time as its two stored 32-bit halves.
struct FileTimeHalves {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};
FileTimeHalves splitFileTime(std::uint64_t fileTime);
std::uint64_t joinFileTime(FileTimeHalves halves);

}  // namespace platform
