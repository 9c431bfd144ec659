#pragma once
// Where the dash instruments put a value: the pointer angle of an angular gauge, the section
// a value lies in, the tick values of its scale, the lit segments of an LED bar, the digits of
// an odometer and of a seven-segment display. The gauge and LED widgets of both programs
// (shared/ui/gauges.h) draw by these rules; they hold no drawing of their own.
//
// Angles are degrees counter-clockwise from the 3 o'clock direction, as on a clock face seen
// from the front: 90 is straight up, 225 lower left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shared {

/// An angular gauge's scale: its value range and the arc it is drawn on (the arc runs
/// clockwise from the start angle through the arc's length).
struct GaugeScale {
    double Minimum = 0.0;
    double Maximum = 100.0;
    double ArcStartDegrees = 225.0;
    double ArcRangeDegrees = 270.0;
};

/// The pointer's angle for a position. A position outside the range stops the pointer at that
/// end of the arc; a range of no width puts it at the start; a position that is no number has
/// no angle.
std::optional<double> gaugeAngle(const GaugeScale& scale, double position);

/// One coloured band of a gauge's scale: it runs from the end of the band before it (the first
/// from the scale's minimum) up to its own end.
struct GaugeSection {
    double End = 0.0;
    std::int32_t Color = 0;  // 0x00BBGGRR
};

/// The index of the section holding a value (a value on a boundary belongs to the lower band);
/// none below the minimum or past the last section's end.
std::optional<std::size_t> gaugeSectionAt(const GaugeScale& scale, const std::vector<GaugeSection>& sections,
                                          double value);

/// The values of a scale's major ticks: `count` ticks from the minimum to the maximum, both
/// included, evenly spaced. Fewer than two ticks, or a range of no width, give the minimum only.
std::vector<double> gaugeMajorTicks(const GaugeScale& scale, int count);

/// A tick label with a number of significant digits: no trailing zeros, no exponent for the
/// magnitudes a dash shows ("12", "13.5", "-4", "0.5").
std::string gaugeTickText(double value, int significantDigits = 3);

/// How many of an LED bar's segments are lit for a value: the share of the range the value
/// reaches, rounded down; none at or below the minimum, all at or above the maximum, none for
/// a range of no width or a value that is no number.
int ledBarLitSegments(double minimum, double maximum, double value, int segments);

/// The odometer's cells for a value: the whole part as `digits` figures (zero-padded, the
/// higher figures dropped as a wheel turns over) and the tenths figure. A negative value or
/// one that is no number shows zeros.
struct OdometerFigures {
    std::string Whole;
    char Tenths = '0';
};
OdometerFigures odometerFigures(double value, int digits);

/// The segments a character lights on a seven-segment digit: bit 0 segment a (top), then b
/// (upper right), c (lower right), d (bottom), e (lower left), f (upper left), g (middle).
/// Digits, "-", blank and the letters a display can form; 0 for any other character.
std::uint8_t sevenSegmentBits(char c);

/// The cells of a seven-segment display of `digits` cells showing a value with `precision`
/// decimals: the text right-aligned, the decimal point carried by the cell before it. A value
/// that does not fit, or is no number, shows a dash in every cell.
struct SevenSegmentCell {
    char Figure = ' ';
    bool Point = false;
};
std::vector<SevenSegmentCell> sevenSegmentCells(double value, int digits, int precision);
/// The cells of a text, right-aligned, a "." joining the cell before it; too long a text keeps
/// its last cells.
std::vector<SevenSegmentCell> sevenSegmentCells(const std::string& text, int digits);

}  // namespace shared
