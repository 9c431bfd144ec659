/*
 * Turns numbers into text and back under fixed rounding rules, and local times into 100-nanosecond
 * ticks since 1601 and back. Rounding to decimal places goes through Decimal: the number is
 * printed to 15 or 7 significant digits, the digits are rounded by hand, and the result is laid
 * out by a pattern or read back as a double. Ties are therefore judged on the decimal digits, not
 * on the binary value. The two text readers differ in strictness: Val takes what number it finds
 * at the start and falls back to 0, while cdbl wants the whole text to be a number.
 */
#include "platform/core/number_rules.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/core/cp1252.h"

namespace platform {
namespace {

// A non-negative number as decimal digits: value = 0.d1 d2 d3 ... x 10^exponent. No leading
// or trailing zeros in `digits`; empty digits is zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// 1234.5 at 15 digits prints as "1.23450000000000e+03" and becomes digits "12345" with exponent 4,
// that is 0.12345 x 10^4. Zero, NaN and the infinities give empty digits.
Decimal toDecimal(double magnitude, int significant) {
    Decimal d;
    if (magnitude == 0.0 || !std::isfinite(magnitude)) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
    std::string_view text(buf);
    const auto e = text.find('e');
    d.digits.push_back(text[0]);
    if (e > 2) d.digits.append(text.substr(2, e - 2));
    int exp10 = 0;
    std::string_view expText = text.substr(e + 1);
    // std::from_chars does not accept a leading plus sign.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
    // printf puts one digit before the point, Decimal none, so the exponent is one higher.
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

enum class Tie { ToEven, AwayFromZero };

// Rounds to `decimals` places behind the point.
void roundDecimal(Decimal& d, int decimals, Tie tie) {
    // The count of leading digits that survive: "12345" with exponent 4 keeps 5 digits for one
    // decimal and 4 for none.
    const int keep = d.exponent + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is below a tenth of the last place kept, so it cannot reach half of it: 0.004 to
    // one decimal has keep -1 and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const auto k = static_cast<std::size_t>(keep);
    const char next = d.digits[k];
    // The digits carry no trailing zeros, so any digit after the next one means the rest is more
    // than nothing.
    const bool restNonZero = d.digits.size() > k + 1;
    // With no digit kept, the one before counts as an even 0: 0.5 to no decimals gives 0 under
    // ToEven and 1 under AwayFromZero.
    const bool lastOdd = k > 0 && (d.digits[k - 1] - '0') % 2 != 0;
    bool up = next > '5' || (next == '5' && (tie == Tie::AwayFromZero || restNonZero || lastOdd));
    d.digits.resize(k);
    for (std::size_t i = k; up && i > 0; --i) {
        if (d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
        } else {
            ++d.digits[i - 1];
            up = false;
        }
    }
    // The carry ran past the first digit: 9.96 to one decimal turns "99" into "00", then "100"
    // with exponent 2, which is 10.
    if (up) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The digit at a power of ten (position 0 = the first digit before the point, -1 the first
// after it).
char digitAt(const Decimal& d, int power) {
    // Digits "12345" with exponent 4 have power 0 at index 3, the '4'. Places outside the digits
    // read as zero.
    const int index = d.exponent - 1 - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

struct Pattern {
    std::string prefix;
    std::string suffix;
    int minInt = 0;  // integer digits always shown
    int minDec = 0;  // decimals always shown
    int maxDec = 0;  // decimals shown at most
    bool point = false;
    bool grouping = false;
};

bool isPlaceholder(char c) { return c == '0' || c == '#' || c == '.'; }

// The text before the first placeholder and after the last is kept literally. "#,##0.0#" gives
// grouping, one integer digit at least, and one to two decimals.
Pattern parsePattern(std::string_view text) {
    Pattern p;
    std::size_t first = 0;
    while (first < text.size() && !isPlaceholder(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && !isPlaceholder(text[last - 1])) --last;
    p.prefix = std::string(text.substr(0, first));
    p.suffix = std::string(text.substr(last));
    int intPlaces = 0;
    int firstZero = -1;
    for (std::size_t i = first; i < last; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (p.point) continue;
            p.point = true;
        } else if (c == ',') {
            // A comma asks for grouping only in the integer part and right before a digit
            // placeholder; otherwise it is dropped.
            if (!p.point && i + 1 < last && (text[i + 1] == '0' || text[i + 1] == '#')) p.grouping = true;
        } else if (c == '0' || c == '#') {
            if (p.point) {
                ++p.maxDec;
                // A zero forces every decimal up to its own place, so ".#0" always shows two.
                if (c == '0') p.minDec = p.maxDec;
            } else {
                if (c == '0' && firstZero < 0) firstZero = intPlaces;
                ++intPlaces;
            }
        }
    }
    if (firstZero >= 0) p.minInt = intPlaces - firstZero;
    return p;
}

// The text printf's "%.*G" gives a number (the runtime's short form), made by std::to_chars,
// which gives the same digits, exponent and rounding in lower case; a zero of either sign is
// "0". `out` holds kShortTextRoom characters.
char* generalTextTo(char* out, double value, int significant) {
    if (value == 0.0) {
        *out = '0';
        return out + 1;
    }
    const auto done =
        std::to_chars(out, out + kShortTextRoom, value, std::chars_format::general, significant);
    // Besides the exponent's "e", this raises the letters of infinity and NaN.
    for (char* p = out; p != done.ptr; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
    // No closing null is written; callers must use this end pointer.
    return done.ptr;
}

std::string generalText(double value, int significant) {
    char text[kShortTextRoom];
    return std::string(text, generalTextTo(text, value, significant));
}

std::string formatDecimal(double value, int significant, std::string_view patternText) {
    if (!std::isfinite(value)) return generalText(value, significant);
    const Pattern p = parsePattern(patternText);
    Decimal d = toDecimal(std::fabs(value), significant);
    roundDecimal(d, p.maxDec, Tie::AwayFromZero);

    std::string integer;
    // A value below 1 under a pattern without an integer zero shows no integer digit: 0.5 with
    // "#.00" gives ".50".
    const int intDigits = std::max(d.exponent, p.minInt);
    for (int power = intDigits - 1; power >= 0; --power) {
        integer.push_back(digitAt(d, power));
        if (p.grouping && power > 0 && power % 3 == 0) integer.push_back(',');
    }
    std::string decimals;
    for (int i = 1; i <= p.maxDec; ++i) decimals.push_back(digitAt(d, -i));
    while (static_cast<int>(decimals.size()) > p.minDec && decimals.back() == '0') decimals.pop_back();

    // The sign comes from the unrounded value, so -0.001 with "0.00" gives "-0.00"; unsignedZero
    // blanks the sign of such a text.
    std::string out = value < 0 ? "-" : "";
    out += p.prefix;
    out += integer;
    if (p.point) out += "." + decimals;
    out += p.suffix;
    return out;
}

// 0.5 becomes " .5" and -0.5 becomes "-.5": the blank holds the place of the sign.
std::string withoutLeadingZero(std::string text, bool nonNegative) {
    if (text.rfind("0.", 0) == 0) {
        text.erase(0, 1);
    } else if (text.rfind("-0.", 0) == 0) {
        text.erase(1, 1);
    }
    return nonNegative ? " " + text : text;
}

template <typename Int>
Result<Int> checkedWhole(double value) {
    // Rounded before the range check: for 16 bits 32767.4 passes as 32767, while 32767.5 rounds to
    // 32768 and fails.
    const double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max())) {
        return Result<Int>::fail(ErrorCode::OutOfRange, "Overflow");
    }
    return static_cast<Int>(r);
}

int digitValue(char c) {
    if (isAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above either radix, so any other character ends the digit loop in radixValue.
    return 99;
}

// "&H1F", "&O17", "&17" (text without blanks, starting at '&').
double radixValue(std::string_view s) {
    int radix = 8;
    std::size_t i = 1;
    if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
        radix = 16;
        ++i;
    } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
        ++i;
    }
    std::uint64_t v = 0;
    for (; i < s.size() && digitValue(s[i]) < radix; ++i) {
        v = v * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digitValue(s[i]));
        // Checked after each digit, so the 64-bit value cannot itself overflow; more than 32 bits
        // gives 0.
        if (v > 0xFFFFFFFFu) return 0.0;
    }
    // Values that fit 16 bits take their sign from bit 15: "&HFFFF" is -1, while "&H10000" is
    // 65536.
    if (v <= 0xFFFFu) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// days since 1601-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFrom1601(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so that a leap day is its last day and shifts no month after
    // it.
    y -= m <= 2;
    // Division rounded down for negative years too; an era is 400 years, or 146097 days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysFrom1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysFrom1970 + 134774;
}

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;

}  // namespace

double roundHalfEven(double value) {
    // Adding and taking away 2^52 leaves the magnitude rounded to a whole number by the
    // arithmetic's own rounding, to nearest with halves to even. From 2^52 up every double is
    // whole already; NaN and the infinities stay as they are.
    constexpr double kTwo52 = 4503599627370496.0;
    const double magnitude = std::fabs(value);
    // Written as a negation so that NaN, which fails every comparison, is returned here as well.
    if (!(magnitude < kTwo52)) return value;
    // Needs the additions done in this order: compiler options that let floating-point sums be
    // regrouped could cancel the constant and lose the rounding.
    const double rounded = (magnitude + kTwo52) - kTwo52;
    // A negative value that rounds to zero gives +0; -0 stays -0.
    if (rounded == 0.0) return value == 0.0 ? value : 0.0;
    return value < 0 ? -rounded : rounded;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    decimals = std::clamp(decimals, 0, 15);
    // 2.675 is stored slightly below its decimal value, but at 15 digits it is an exact tie, and
    // the odd 7 rounds up to 2.68.
    Decimal d = toDecimal(std::fabs(value), 15);
    roundDecimal(d, decimals, Tie::ToEven);
    // A negative value that rounds away gives +0, as in the overload for whole numbers.
    if (d.digits.empty()) return 0.0;
    const std::string text = "0." + d.digits + "e" + std::to_string(d.exponent);
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return value < 0 ? -out : out;
}

Result<std::int16_t> cint(double value) { return checkedWhole<std::int16_t>(value); }

Result<std::int32_t> clng(double value) { return checkedWhole<std::int32_t>(value); }

std::int16_t wrapInt16(std::int32_t value) {
    // Keeps the low 16 bits: 40000 becomes 40000 - 65536 = -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

double Val(std::string_view text) {
    std::string s;
    // Blanks inside the number go too, so "1 2" reads as 12.
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
    }
    if (!s.empty() && s.front() == '&') return radixValue(s);

    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') number.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    for (; i < s.size() && isAsciiDigit(s[i]); ++i, anyDigit = true) number.push_back(s[i]);
    if (i < s.size() && s[i] == '.') {
        number.push_back('.');
        for (++i; i < s.size() && isAsciiDigit(s[i]); ++i, anyDigit = true) number.push_back(s[i]);
    }
    if (!anyDigit) return 0.0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        // Collected apart and added only when a digit follows, so "5e" still reads as 5. "D" is
        // written as "e", the form std::from_chars knows.
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        const std::size_t digitsStart = j;
        for (; j < s.size() && isAsciiDigit(s[j]); ++j) exponent.push_back(s[j]);
        if (j > digitsStart) number += exponent;
    }
    double out = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), out);
    // A number outside a double's range, such as "1e999", gives 0.
    if (ec != std::errc()) return 0.0;
    return out;
}

std::optional<double> cdbl(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::string number;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') number.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, anyDigit = true) number.push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        number.push_back('.');
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i, anyDigit = true) number.push_back(text[i]);
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        number.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
        const std::size_t digitsStart = i;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i) number.push_back(text[i]);
        // Unlike in Val, an exponent mark without digits refuses the whole text.
        if (i == digitsStart) return std::nullopt;
    }
    // Anything left over refuses it too: "12 km" is no number here, though Val reads 12.
    if (i != text.size()) return std::nullopt;
    double out = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), out);
    if (ec != std::errc()) return std::nullopt;
    return out;
}

std::string Format(double value, std::string_view pattern) { return formatDecimal(value, 15, pattern); }

// Seven digits hide what widening a float to double brings out: 0.1f shows as 0.1, not
// 0.100000001490116.
std::string Format(float value, std::string_view pattern) { return formatDecimal(value, 7, pattern); }

std::string unsignedZero(std::string text) {
    const auto sign = text.find('-');
    if (sign == std::string::npos) return text;
    bool digits = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only blanks may stand before the sign and only zeros, points and commas after it; other
        // text is returned unchanged.
        if (i < sign && c != ' ') return text;
        if (i > sign && c != '0' && c != '.' && c != ',') return text;
        digits = digits || c == '0';
    }
    // The sign is replaced, not removed, so the text keeps its width; "-" without any zero stays.
    if (digits) text[sign] = ' ';
    return text;
}

std::string cstr(double value) { return generalText(value, 15); }

std::string cstr(float value) { return generalText(value, 7); }

void appendCstr(std::string& out, double value) {
    char text[kShortTextRoom];
    out.append(text, generalTextTo(text, value, 15));
}

void appendCstr(std::string& out, float value) {
    char text[kShortTextRoom];
    out.append(text, generalTextTo(text, value, 7));
}

// The negated comparison counts NaN as non-negative, so it gets the leading blank as well.
std::string strNumber(double value) { return withoutLeadingZero(cstr(value), !(value < 0)); }

std::string strNumber(float value) { return withoutLeadingZero(cstr(value), !(value < 0)); }

LocalTime localTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // The remainder is negative for a clock before 1970; adding 1000 below brings it back to 0 to
    // 999.
    const auto ms = sinceEpoch.count() % 1000;
    return LocalTime{tm.tm_year + 1900,
                     tm.tm_mon + 1,
                     tm.tm_mday,
                     tm.tm_hour,
                     tm.tm_min,
                     tm.tm_sec,
                     static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

std::uint64_t windowsFileTime(const LocalTime& t) {
    const std::int64_t days =
        daysFrom1601(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    const std::int64_t ms =
        ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
    const std::int64_t ticks = days * static_cast<std::int64_t>(kTicksPerDay) + ms * 10'000;
    // Times before 1601 have no unsigned tick count and become 0.
    return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

// The reverse of windowsFileTime, to the millisecond: finer ticks are cut off. For 0, z is 584694,
// era 4, doe 306, yoe 0, doy 306 and mp 10, which gives 1601-01-01.
LocalTime fromWindowsFileTime(std::uint64_t fileTime) {
    const auto daysFrom1970 = static_cast<std::int64_t>(fileTime / kTicksPerDay) - 134774;
    const std::uint64_t msOfDay = (fileTime % kTicksPerDay) / 10'000;
    // Civil date of a day count since 1970-01-01.
    const std::int64_t z = daysFrom1970 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    // Months are numbered from March as 0, so 10 and 11 are January and February, which belong to
    // the next civil year; the line below adds it.
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
    LocalTime t;
    t.year = static_cast<int>(year);
    t.month = static_cast<int>(month);
    t.day = static_cast<int>(day);
    t.hour = static_cast<int>(msOfDay / 3'600'000);
    t.minute = static_cast<int>(msOfDay / 60'000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    return t;
}

FileTimeHalves splitFileTime(std::uint64_t fileTime) {
    // The first cast keeps the low 32 bits, the shift brings down the high ones; joinFileTime puts
    // them back in the same order.
    return FileTimeHalves{static_cast<std::uint32_t>(fileTime), static_cast<std::uint32_t>(fileTime >> 32)};
}

std::uint64_t joinFileTime(FileTimeHalves halves) {
    return (static_cast<std::uint64_t>(halves.high) << 32) | halves.low;
}

}  // namespace platform
