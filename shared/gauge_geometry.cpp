/*
 * Turns numeric values into what instrument displays draw: needle angles, coloured sections, tick
 * positions and labels, lit bar segments, odometer figures and seven-segment cells. The functions
 * keep no state, so they can be called in any order. Angles and bar segments both rest on one
 * helper that places a value within its range. The numeric seven-segment function formats and
 * checks its value, then passes the text to the text overload for layout; the bit patterns are
 * looked up separately, one character at a time.
 */
#include "shared/gauge_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace shared {

namespace {

// The share of the range a value reaches, limited to 0..1; none for a range of no width.
std::optional<double> rangeShare(double minimum, double maximum, double value) {
    if (!std::isfinite(value) || !std::isfinite(minimum) || !std::isfinite(maximum)) return std::nullopt;
    const double width = maximum - minimum;
    if (width == 0.0 || !std::isfinite(width)) return std::nullopt;
    // A reversed range works too, as both differences change sign: 25 on 100..0 gives -75 / -100 =
    // 0.75.
    return std::clamp((value - minimum) / width, 0.0, 1.0);
}

}  // namespace

std::optional<double> gaugeAngle(const GaugeScale& scale, double position) {
    if (!std::isfinite(position)) return std::nullopt;
    // A range without usable width leaves the needle at the start of the arc instead of giving no
    // angle.
    const double share = rangeShare(scale.Minimum, scale.Maximum, position).value_or(0.0);
    return scale.ArcStartDegrees - share * scale.ArcRangeDegrees;
}

// Takes the first section whose End is not below the value, so sections must be in ascending order
// of End. A value exactly on a border belongs to the earlier section, and one above the last End
// has none.
std::optional<std::size_t> gaugeSectionAt(const GaugeScale& scale, const std::vector<GaugeSection>& sections,
                                          double value) {
    if (!std::isfinite(value) || value < scale.Minimum) return std::nullopt;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (value <= sections[i].End) return i;
    }
    return std::nullopt;
}

std::vector<double> gaugeMajorTicks(const GaugeScale& scale, int count) {
    const double width = scale.Maximum - scale.Minimum;
    // The spacing divides by count - 1, so fewer than two ticks collapse to the minimum alone.
    if (count < 2 || width == 0.0 || !std::isfinite(width)) return {scale.Minimum};
    std::vector<double> ticks;
    ticks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double v = scale.Minimum + width * i / (count - 1);
        // A tick meant to be zero is not left a rounding error away from it.
        if (std::abs(v) < std::abs(width) * 1e-9) v = 0.0;
        ticks.push_back(v);
    }
    return ticks;
}

std::string gaugeTickText(double value, int significantDigits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", std::clamp(significantDigits, 1, 15), value);
    return text;
}

int ledBarLitSegments(double minimum, double maximum, double value, int segments) {
    if (segments <= 0) return 0;
    const auto share = rangeShare(minimum, maximum, value);
    if (!share) return 0;
    // Rounding down lights a segment only once it is fully reached: 59 on 0..100 with 10 segments
    // lights 5.
    return std::clamp(static_cast<int>(std::floor(*share * segments)), 0, segments);
}

OdometerFigures odometerFigures(double value, int digits) {
    digits = std::clamp(digits, 1, 15);
    OdometerFigures figures{std::string(static_cast<std::size_t>(digits), '0'), '0'};
    if (!std::isfinite(value) || value <= 0.0) return figures;
    // Cut to tenths first, so both parts come from the same number. With 3 digits, 1234.56 becomes
    // 12345 tenths, giving '5' and "234"; higher digits roll over.
    const double tenths = std::floor(value * 10.0);
    figures.Tenths = static_cast<char>('0' + static_cast<int>(std::fmod(tenths, 10.0)));
    double whole = std::floor(tenths / 10.0);
    for (int i = digits - 1; i >= 0; --i) {
        figures.Whole[static_cast<std::size_t>(i)] =
            static_cast<char>('0' + static_cast<int>(std::fmod(whole, 10.0)));
        whole = std::floor(whole / 10.0);
    }
    return figures;
}

std::uint8_t sevenSegmentBits(char c) {
    //                                  0     1     2     3     4     5     6     7     8     9
    static constexpr std::uint8_t kDigits[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    switch (c) {
    case '-': return 0x40;
    case '_': return 0x08;
    case 'A':
    case 'a': return 0x77;
    case 'b':
    case 'B': return 0x7C;
    case 'C': return 0x39;
    case 'c': return 0x58;
    case 'd':
    case 'D': return 0x5E;
    case 'E':
    case 'e': return 0x79;
    case 'F':
    case 'f': return 0x71;
    case 'H': return 0x76;
    case 'h': return 0x74;
    case 'L':
    case 'l': return 0x38;
    case 'n':
    case 'N': return 0x54;
    case 'o': return 0x5C;
    case 'O': return 0x3F;
    case 'P':
    case 'p': return 0x73;
    case 'r':
    case 'R': return 0x50;
    case 't':
    case 'T': return 0x78;
    case 'U': return 0x3E;
    case 'u': return 0x1C;
    // Blanks and characters without a pattern light nothing.
    default: return 0;
    }
}

std::vector<SevenSegmentCell> sevenSegmentCells(const std::string& text, int digits) {
    digits = std::max(digits, 0);
    std::vector<SevenSegmentCell> cells;
    for (char c : text) {
        if (c == '.' && !cells.empty() && !cells.back().Point) {
            cells.back().Point = true;
        } else if (c == '.') {
            // A point with no free cell before it gets a blank cell of its own.
            cells.push_back({' ', true});
        } else {
            cells.push_back({c, false});
        }
    }
    const auto wanted = static_cast<std::size_t>(digits);
    // The rightmost cells are kept; trimming first also keeps the padding count below from
    // wrapping under zero.
    if (cells.size() > wanted) cells.erase(cells.begin(), cells.end() - static_cast<std::ptrdiff_t>(wanted));
    cells.insert(cells.begin(), wanted - cells.size(), SevenSegmentCell{});
    return cells;
}

std::vector<SevenSegmentCell> sevenSegmentCells(double value, int digits, int precision) {
    digits = std::max(digits, 0);
    const std::vector<SevenSegmentCell> overflow(static_cast<std::size_t>(digits),
                                                 SevenSegmentCell{'-', false});
    if (!std::isfinite(value)) return overflow;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(precision, 0, 9), value);
    std::string shown(text);
    // A small negative that rounds to zero loses its sign: -0.04 with one decimal shows "0.0".
    if (shown == "-0" || shown.find_first_not_of("-0.") == std::string::npos) {
        if (shown.front() == '-') shown.erase(0, 1);
    }
    const auto figures =
        static_cast<int>(std::count_if(shown.begin(), shown.end(), [](char c) { return c != '.'; }));
    // The minus takes a cell but the point does not, so -12.5 needs 4. Without this check the text
    // overload would drop the leading figures and show a wrong number.
    if (figures > digits) return overflow;
    return sevenSegmentCells(shown, digits);
}

}  // namespace shared
