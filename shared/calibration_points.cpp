/*
 * Edits the points of a calibration record in place and converts them to and from clipboard text.
 * A record has 13 fixed slots, of which 0..K are in use, and K is found from the raw counts by
 * GetMaxBitPosition. Inserting and editing sort the points but do not update the stored K, nor do
 * deleting and replacing, so the caller recomputes it after each change. Pasting takes two steps:
 * parseCalibrationText checks the whole text without touching a record, then replacePoints writes
 * the result.
 */
#include "shared/calibration_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/number_rules.h"

namespace shared {

// PointCount receives the index of the last point, not the number of points. Counts 0, 500, 300,
// 700 followed by zeros give 3: 300 is passed over, 700 exceeds the running maximum of 500, and
// the zeros never do.
std::int16_t GetMaxBitPosition(shared::AnalogCalibration& cal) {
    std::int16_t k = 0;
    std::int32_t running = cal.RawPoints[0];
    for (std::size_t i = 0; i < shared::AnalogCalibration::kPoints; ++i) {
        if (cal.RawPoints[i] > running) {
            running = cal.RawPoints[i];
            k = static_cast<std::int16_t>(i);
        }
    }
    cal.PointCount = k;
    return k;
}

void ShuffleCalValues(shared::AnalogCalibration& cal, std::int16_t lastPoint) {
    const int k = std::clamp<int>(lastPoint, 0, kLastPointSlot);
    int lastSwap = 0;
    do {
        lastSwap = 0;
        for (int i = 0; i < k; ++i) {
            const auto a = static_cast<std::size_t>(i);
            if (cal.RawPoints[a + 1] < cal.RawPoints[a]) {
                std::swap(cal.RawPoints[a], cal.RawPoints[a + 1]);
                std::swap(cal.EngPoints[a], cal.EngPoints[a + 1]);
                // Remembering the position, not just that a swap happened, saves a pass. If the
                // last swap was at 0, all later pairs were already in order and the loop can end:
                // 5, 3, 9 becomes 3, 5, 9 in one pass.
                lastSwap = i;
            }
        }
    } while (lastSwap > 0);
}

std::int16_t clampRawCount(double raw) {
    const double r = platform::roundHalfEven(raw);
    // Written as a negation so that NaN also gives 0. Rounding comes first, so 4095.6 becomes 4096
    // and is then cut to 4095.
    if (!(r > 0.0)) return 0;
    return static_cast<std::int16_t>(std::min(r, static_cast<double>(kMaxRawCount)));
}

void InsertCalValue(shared::AnalogCalibration& cal, std::int16_t lastPoint, std::int16_t raw, float value) {
    if (lastPoint >= kLastPointSlot) return;
    // A lastPoint of -1 or less fills slot 0; otherwise the point goes behind the last one, and
    // the sort includes the new slot.
    const auto slot = static_cast<std::size_t>(std::max<int>(lastPoint, -1) + 1);
    cal.RawPoints[slot] = raw;
    cal.EngPoints[slot] = value;
    ShuffleCalValues(cal, static_cast<std::int16_t>(slot));
}

void EditCalValue(shared::AnalogCalibration& cal, std::int16_t lastPoint, std::int16_t index,
                  std::int16_t raw, float value) {
    // The index is checked against the slots, not against lastPoint. The sort covers 0..lastPoint
    // only, so a point stored beyond that stays where it was put.
    if (index < 0 || index > kLastPointSlot) return;
    cal.RawPoints[static_cast<std::size_t>(index)] = raw;
    cal.EngPoints[static_cast<std::size_t>(index)] = value;
    ShuffleCalValues(cal, lastPoint);
}

bool DeleteCalValue(shared::AnalogCalibration& cal, std::int16_t lastPoint, std::int16_t index) {
    if (lastPoint <= 0 || lastPoint > kLastPointSlot || index < 0 || index > lastPoint) return false;
    for (int i = index; i < lastPoint; ++i) {
        cal.RawPoints[static_cast<std::size_t>(i)] = cal.RawPoints[static_cast<std::size_t>(i) + 1];
        cal.EngPoints[static_cast<std::size_t>(i)] = cal.EngPoints[static_cast<std::size_t>(i) + 1];
    }
    // Clearing the freed slot matters: a leftover high count there would be taken by
    // GetMaxBitPosition as the last point again.
    cal.RawPoints[static_cast<std::size_t>(lastPoint)] = 0;
    cal.EngPoints[static_cast<std::size_t>(lastPoint)] = 0.0f;
    return true;
}

std::string calibrationText(const shared::AnalogCalibration& cal, std::int16_t lastPoint) {
    std::string text;
    const int k = std::clamp<int>(lastPoint, 0, kLastPointSlot);
    for (int i = 0; i <= k; ++i) {
        text += platform::strNumber(cal.RawPoints[static_cast<std::size_t>(i)]);
        text += '\t';
        text += platform::strNumber(cal.EngPoints[static_cast<std::size_t>(i)]);
        text += '\r';
    }
    return text;
}

platform::Result<std::vector<CalPoint>> parseCalibrationText(std::string_view text) {
    using R = platform::Result<std::vector<CalPoint>>;
    // One Tab anywhere selects the Tab form for the whole text. In the comma form both separators
    // are the same, so "0,1.5,100,2" reads as (0, 1.5) and (100, 2).
    const bool tabForm = text.find('\t') != std::string_view::npos;
    const char first = tabForm ? '\t' : ',';
    const char second = tabForm ? '\r' : ',';
    std::vector<CalPoint> points;
    std::size_t pos = 0;
    while (points.size() < shared::AnalogCalibration::kPoints) {
        const std::size_t sep = text.find(first, pos);
        if (sep == std::string_view::npos) break;
        const std::string_view rawText = text.substr(pos, sep - pos);
        std::size_t end = text.find(second, sep + 1);
        const bool closed = end != std::string_view::npos;
        if (!closed) end = text.size();
        const std::string_view valueText = text.substr(sep + 1, end - sep - 1);
        const int pair = static_cast<int>(points.size());
        const double raw = platform::roundHalfEven(platform::Val(rawText));
        // The negated test also refuses NaN, which would fail both comparisons; the value test
        // below works the same way.
        if (!(raw >= 0.0 && raw <= kMaxRawCount)) {
            return R::fail(platform::ErrorCode::OutOfRange,
                           "The raw count " + platform::cstr(raw) + " of point " + std::to_string(pair) +
                               " lies outside 0 to 4095. Nothing was pasted.");
        }
        const double value = platform::Val(valueText);
        if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            return R::fail(platform::ErrorCode::OutOfRange, "The value of point " + std::to_string(pair) +
                                                                " is too large. Nothing was pasted.");
        }
        points.push_back({static_cast<std::int16_t>(raw), static_cast<float>(value)});
        // Without a closing separator the value ran to the end of the text, so no further pair can
        // follow. Pairs after the thirteenth are ignored without an error.
        if (!closed) break;
        pos = end + 1;
    }
    if (points.empty()) {
        return R::fail(platform::ErrorCode::BadFormat, "The clipboard holds no calibration points.");
    }
    return points;
}

void replacePoints(shared::AnalogCalibration& cal, const std::vector<CalPoint>& points) {
    const std::size_t n = std::min(points.size(), shared::AnalogCalibration::kPoints);
    for (std::size_t i = 0; i < n; ++i) {
        cal.RawPoints[i] = points[i].Raw;
        cal.EngPoints[i] = points[i].Value;
    }
}

}  // namespace shared
