/*
 * Works out moved lap openings on a copy and writes them back in a separate step. Both shift
 * functions start from a copy of the outing's beacon times and distances, change the inner
 * openings and pass the result through one order check before returning it. The caller hands that
 * result to ApplyBeaconShift, the one place here that writes the lap records. Laps that a distance
 * shift could not place travel along in the result and are turned into a message at the end.
 */
#include "analysis/laps/beacon_shift.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/laps/lap_lines.h"
#include "platform/core/number_rules.h"

namespace analysis::laps {
namespace {

using platform::ErrorCode;

// The beacons of the outing's lap records as they are, the closing record last.
BeaconShift unshifted(const core::OutingRecord& outing) {
    BeaconShift shift;
    // The bound is inclusive because record LapCount holds the closing time. If Laps is shorter,
    // the copy is too, and ApplyBeaconShift refuses it.
    for (std::int16_t k = 0; k <= outing.LapCount && static_cast<std::size_t>(k) < outing.Laps.size(); ++k) {
        shift.Starts.push_back(outing.Laps[static_cast<std::size_t>(k)].BeaconTime);
        shift.Distances.push_back(outing.Laps[static_cast<std::size_t>(k)].BeaconDistance);
    }
    return shift;
}

// A new opening time, refused when it leaves the 32-bit range.
std::optional<std::int32_t> moved(std::int32_t time, double offsetMs) {
    const double t = platform::roundHalfEven(static_cast<double>(time) + offsetMs);
    // The negated test also refuses NaN, which must not reach the cast.
    if (!(t >= std::numeric_limits<std::int32_t>::min() && t <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(t);
}

// The moved beacons must still open their laps in order inside the data.
platform::Result<BeaconShift> checked(BeaconShift shift) {
    for (std::size_t k = 1; k < shift.Starts.size(); ++k) {
        // Equal neighbours pass, giving a lap of 0 ms. Every opening after the first must be at
        // least 1 ms; the closing record is exempt from that.
        if (shift.Starts[k] < shift.Starts[k - 1] || (k + 1 < shift.Starts.size() && shift.Starts[k] < 1))
            return platform::Result<BeaconShift>::fail(ErrorCode::OutOfRange, kShiftErrorText);
    }
    return shift;
}

}  // namespace

platform::Result<BeaconShift> ShiftTime(const core::OutingRecord& outing, float seconds) {
    BeaconShift shift = unshifted(outing);
    const float shiftMs = seconds * 1000.0f;
    // With 5 laps there are records 0 to 5: 1, 2 and 3 move, while 0, 4 and 5 stay as the fixed
    // limits that checked() compares against.
    for (std::int16_t i = 1; i <= outing.LapCount - 2; ++i) {
        const auto t = moved(shift.Starts[static_cast<std::size_t>(i)], shiftMs);
        if (!t) return platform::Result<BeaconShift>::fail(ErrorCode::OutOfRange, kShiftErrorText);
        shift.Starts[static_cast<std::size_t>(i)] = *t;
    }
    return checked(std::move(shift));
}

platform::Result<BeaconShift> ShiftDistance(core::FolderRecord& folder, std::int16_t slot, float distance) {
    using R = platform::Result<BeaconShift>;
    core::OutingRecord* o = core::outingAt(folder, slot);
    if (!o) return R::fail(ErrorCode::Internal, kShiftErrorText);
    BeaconShift shift = unshifted(*o);
    const std::int16_t channel = o->specialChannel(core::ChannelType::Distance);
    // ByDistance is still false here, which tells this unchanged result from a real distance
    // shift.
    if (channel < 0) return shift;
    shift.ByDistance = true;
    shift.Distance = distance;
    const core::ChannelRecord* ch = core::channelAt(*o, channel);
    if (!ch || !(ch->SampleRate > 0)) return R::fail(ErrorCode::BadFormat, kShiftErrorText);
    const float r = ch->SampleRate;
    for (std::int16_t i = 1; i <= o->LapCount - 2; ++i) {
        // Must come before the lookups below: SamplesValid, not a return value, shows whether the
        // samples are ready.
        core::GetChannelData(folder, slot, i, channel);
        const core::LapRecord* lap = core::lapAt(*o, i);
        const core::LapChannelRecord* record = core::lapChannelAt(*o, i, channel);
        if (!lap || !record || record->SamplesValid == 0)
            return R::fail(ErrorCode::BadFormat, kShiftErrorText);
        const auto& s = record->Samples;
        const double span = core::GetLapTimeSpan(folder, slot, i);
        const auto n = static_cast<std::int64_t>(platform::roundHalfEven(span * r));
        const float target = distance + lap->BeaconDistance;
        // Sample 0 lies at the beacon itself and is never tested; the search ends at the span
        // or at the last sample the lap holds.
        const std::int64_t end = std::min<std::int64_t>(n, static_cast<std::int64_t>(s.size()) - 1);
        std::optional<double> offset;
        for (std::int64_t k = 1; k <= end; ++k) {
            const float sk = s[static_cast<std::size_t>(k)];
            if (!(sk >= target)) continue;
            // f is zero or negative, a step back from sample k. With target 100, samples 98 and
            // 103 at k = 5 and r = 0.01, f is -3 / 5 = -0.6, so the offset is 4.4 / 0.01 = 440 ms.
            // A target below sample 0 stops at k = 1 and extrapolates to before the beacon.
            float f = target - sk;
            const float d = sk - s[static_cast<std::size_t>(k) - 1];
            if (d > 0) f = f / d;
            offset = platform::roundHalfEven((static_cast<double>(k) + f) / r);
            break;
        }
        if (!offset) {
            // This lap keeps its time and distance while others move; checked() still refuses the
            // shift if a neighbour has passed it.
            shift.UnmovedLaps.push_back(i);
            continue;
        }
        const auto t = moved(shift.Starts[static_cast<std::size_t>(i)], *offset);
        if (!t) return R::fail(ErrorCode::OutOfRange, kShiftErrorText);
        shift.Starts[static_cast<std::size_t>(i)] = *t;
        shift.Distances[static_cast<std::size_t>(i)] = target;
    }
    return checked(std::move(shift));
}

platform::Status ApplyBeaconShift(core::OutingRecord& outing, const BeaconShift& shift) {
    const std::size_t records = shift.Starts.size();
    // Tested before the first write, so a refusal leaves no half-moved laps. Only the counts are
    // compared.
    if (records != shift.Distances.size() || records != static_cast<std::size_t>(outing.LapCount) + 1 ||
        records > outing.Laps.size()) {
        return platform::Status::fail(ErrorCode::Internal, kShiftErrorText);
    }
    for (std::size_t k = 0; k < records; ++k) {
        outing.Laps[k].BeaconTime = shift.Starts[k];
        outing.Laps[k].BeaconDistance = shift.Distances[k];
    }
    return {};
}

std::string unmovedLapsText(const core::OutingRecord& outing, const BeaconShift& shift) {
    if (shift.UnmovedLaps.empty()) return {};
    std::string laps;
    for (std::int16_t lap : shift.UnmovedLaps) {
        if (!laps.empty()) laps += ", ";
        // The empty time leaves lapLine's blanks at the end; they are trimmed so that the comma or
        // colon follows the number directly.
        laps += lapLine(outing.CountedLaps + lap, "");
        while (!laps.empty() && laps.back() == ' ') laps.pop_back();
    }
    return "The distance was not reached in lap " + laps + ": its beacon was not moved";
}

}  // namespace analysis::laps
