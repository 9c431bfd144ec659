#pragma once
// The numbers of the track data dialog as typed: what a box shows once the user leaves it, and
// the values OK stores. A number is the one the text starts with; a text without one is 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace analysis::track {

/// The official length box left: a length above 0 as typed, else the length held before.
std::string lengthAfterEdit(std::string_view text, float heldLength);
/// The correction box left: the percentage limited to 0 to 25.
std::string correctionAfterEdit(std::string_view text);
/// The minimum lap time box left: seconds above 0, else 15.
std::string minimumLapAfterEdit(std::string_view text);

/// What OK stores: the length as a 32-bit float (0 when it would not fit one), the correction
/// and minimum lap time as the whole number nearest (halves to even) within their types.
float lengthFromText(std::string_view text);
std::int16_t correctionFromText(std::string_view text);
std::int32_t minimumLapFromText(std::string_view text);

/// A number as the dialog shows it: its magnitude format without the leading blank.
std::string shownNumber(float value);
/// The official length as the dialog shows it: as shownNumber when that text reads back as the
/// same length, else with the digits it takes to, so that OK stores the length it was shown.
std::string shownLength(float value);

}  // namespace analysis::track
