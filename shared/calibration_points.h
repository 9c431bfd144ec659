#pragma once
// Edits of the points of one analog calibration record, as the calibration window makes
// them: the last point index, ordering, adding, replacing and deleting a point, and the
// calibration as clipboard text. Raw counts are 12-bit converter counts 0..4095.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_features.h"

namespace shared {

inline constexpr std::int32_t kMaxRawCount = 4095;
inline constexpr std::int16_t kLastPointSlot = 12;

/// Sets and returns the record's last point index K: the last point whose raw count is
/// strictly above every earlier one (0 when none is).
std::int16_t GetMaxBitPosition(shared::AnalogCalibration& cal);

/// Sorts points 0..K by raw count with neighbour swaps; equal counts keep their order.
void ShuffleCalValues(shared::AnalogCalibration& cal, std::int16_t lastPoint);

/// A raw count limited to 0..4095.
std::int16_t clampRawCount(double raw);

/// Stores a point behind K (nothing with 13 points) and sorts. K is the window's last point
/// index, which the caller recomputes by GetMaxBitPosition afterwards.
void InsertCalValue(shared::AnalogCalibration& cal, std::int16_t lastPoint, std::int16_t raw, float value);
/// Replaces point `index` and sorts.
void EditCalValue(shared::AnalogCalibration& cal, std::int16_t lastPoint, std::int16_t index,
                  std::int16_t raw, float value);
/// Removes point `index` when K > 0: later points move down, slot K is cleared. False when
/// nothing was deleted (a single point).
bool DeleteCalValue(shared::AnalogCalibration& cal, std::int16_t lastPoint, std::int16_t index);

/// Points 0..K as clipboard text: raw count, Tab, value, CR per point, numbers in their
/// printed short form (" 100", "-.5").
std::string calibrationText(const shared::AnalogCalibration& cal, std::int16_t lastPoint);

struct CalPoint {
    std::int16_t Raw = 0;
    float Value = 0.0f;
};

inline constexpr std::string_view kPasteTitle = "Paste Calibration";

/// Reads pasted calibration text: pairs "raw Tab value CR" when the text holds a Tab, else
/// "raw , value ,"; the separator after the last value may be missing. At most 13 pairs.
/// Every pair is checked before anything is used: a raw count outside 0..4095, a value
/// beyond a 32-bit float, or text without a pair is refused (title kPasteTitle).
platform::Result<std::vector<CalPoint>> parseCalibrationText(std::string_view text);

/// Puts points in slots 0..n-1 (raw count and value); later slots keep theirs, nothing is sorted.
void replacePoints(shared::AnalogCalibration& cal, const std::vector<CalPoint>& points);

}  // namespace shared
