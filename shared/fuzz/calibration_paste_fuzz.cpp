// Calibration text pasted from the clipboard into the calibration window: a paste that is taken
// gives 1 to 13 points of raw counts 0..4095 and finite values; the points go into the channel's
// calibration, which copies back to text that pastes again as the same points.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "shared/calibration_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace shared;
    const auto points = parseCalibrationText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!points) return 0;
    if (points->empty() || points->size() > kLastPointSlot + 1u) __builtin_trap();
    for (const auto& p : *points) {
        if (p.Raw < 0 || p.Raw > kMaxRawCount || !std::isfinite(p.Value)) __builtin_trap();
    }

    shared::AnalogCalibration cal{};
    replacePoints(cal, *points);
    const std::int16_t last = GetMaxBitPosition(cal);
    if (last < 0 || last > kLastPointSlot) __builtin_trap();
    ShuffleCalValues(cal, last);
    const auto again = parseCalibrationText(calibrationText(cal, last));
    if (!again || again->size() != static_cast<std::size_t>(last) + 1) __builtin_trap();
    for (std::size_t k = 0; k < again->size(); ++k) {
        if ((*again)[k].Raw != cal.RawPoints[k]) __builtin_trap();
    }
    return 0;
}
