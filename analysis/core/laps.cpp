#include "analysis/core/laps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis::core {
namespace {

constexpr std::int64_t kClosingMarginMs = 500;
constexpr std::int32_t kNoFastLapMs = 360000000;

bool roundToInt32(double v, std::int32_t& out) {
    const double r = std::nearbyint(v);
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        return false;
    out = static_cast<std::int32_t>(r);
    return true;
}

}  // namespace

platform::Status BuildLapList(OutingRecord& outing, BeaconTable& table, bool processBeacon,
                              std::int32_t minimumLapTimeS) {
    const int beaconCount = std::clamp<int>(table.BeaconCount, 0, static_cast<int>(table.BeaconTimes.size()));
    // The lap list needs up to beacon count + 2 records (the closing one included).
    const std::size_t needed = processBeacon ? static_cast<std::size_t>(beaconCount) + 2 : 2;
    if (outing.Laps.size() < needed) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange, "lap records cannot hold the beacons");
    }
    std::int32_t offset = 0;
    std::int32_t logged = table.LoggedTime;
    if (outing.WrapFlag > 0) {
        const double retained = static_cast<double>(table.WrapTime) / outing.WrapFlag;
        if (!roundToInt32(table.LoggedTime - retained, offset) || !roundToInt32(retained, logged)) {
            return platform::Status::fail(platform::ErrorCode::OutOfRange,
                                          "wrapped logged time out of range");
        }
    }
    // Laps end before the logged time: a negative one has no lap to build.
    if (logged < 0) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange, "negative logged time");
    }
    table.LoggedTime = logged;
    const std::int64_t loggedTime = logged;
    const auto closing = static_cast<std::int32_t>(loggedTime - kClosingMarginMs);
    auto& laps = outing.Laps;
    laps[0].BeaconTime = 0;
    if (!processBeacon) {
        outing.LapNumber = 1;
        outing.LapCount = 1;
        laps[1].BeaconTime = closing;
        FindFastLap(outing, minimumLapTimeS);
        return platform::Status::success();
    }
    int n = 0;
    for (int i = 0; i < beaconCount; ++i) {
        const std::int64_t t =
            static_cast<std::int64_t>(table.BeaconTimes[static_cast<std::size_t>(i)]) - offset;
        if (t <= loggedTime) {
            ++n;
            laps[static_cast<std::size_t>(n)].BeaconTime = t >= 1 ? static_cast<std::int32_t>(t) : 0;
        }
    }
    int lapCount = n;
    if (static_cast<std::int64_t>(laps[static_cast<std::size_t>(n)].BeaconTime) + kClosingMarginMs <
        loggedTime) {
        lapCount = n + 1;
    }
    laps[static_cast<std::size_t>(lapCount)].BeaconTime = closing;
    outing.LapCount = static_cast<std::int16_t>(lapCount);
    FindFastLap(outing, minimumLapTimeS);
    return platform::Status::success();
}

void FindFastLap(OutingRecord& outing, std::int32_t minimumLapTimeS) {
    outing.FastLap = 0;
    const int last = outing.LapCount - 2;
    if (last < 1 || outing.Laps.size() < static_cast<std::size_t>(last) + 2) return;
    const std::int64_t minimumMs = static_cast<std::int64_t>(minimumLapTimeS) * 1000;
    std::int64_t best = kNoFastLapMs;
    for (int k = 1; k <= last; ++k) {
        const std::int64_t t =
            static_cast<std::int64_t>(outing.Laps[static_cast<std::size_t>(k) + 1].BeaconTime) -
            outing.Laps[static_cast<std::size_t>(k)].BeaconTime;
        if (t < best && t > minimumMs) {
            best = t;
            outing.FastLap = static_cast<std::int16_t>(k);
        }
    }
}

void CalcLapDistanceCorrection(OutingRecord& outing, const TrackState& track,
                               std::int16_t trackCorrectionPercent) {
    const int lapCount = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()) - 1);
    for (int k = 0; k < lapCount; ++k) {
        LapRecord& lap = outing.Laps[static_cast<std::size_t>(k)];
        const float d = outing.Laps[static_cast<std::size_t>(k) + 1].BeaconDistance - lap.BeaconDistance;
        lap.DistanceCorrection = 1.0f;
        if (track.Loaded != kFalse && d > 0) {
            const float c = static_cast<float>(track.TrackLength) / d;
            if (trackCorrectionPercent > std::fabs(1.0 - c) * 100.0) lap.DistanceCorrection = c;
        }
    }
}

}  // namespace analysis::core
