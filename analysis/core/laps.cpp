/*
 * Turns beacon times into laps and derives the fast lap, lap times and distance corrections from
 * them. LapStartsFromBeacons gives one opening time per lap and a closing time at the end, so n
 * laps take n + 1 records. BuildLapList writes these times into records that already exist, while
 * RebuildLaps replaces the records and carries the current lap, shown channels and held lap
 * numbers across. Both run FindFastLap only once the times and LapCount are in place, because it
 * reads them.
 */
#include "analysis/core/laps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/core/channel_caches.h"
#include "analysis/core/outing_open.h"

namespace analysis::core {
namespace {

// 100 hours in ms, where the search for the shortest lap starts; a lap of this length or more is
// not picked.
constexpr std::int32_t kNoFastLapMs = 360000000;

// The range test is phrased so that NaN fails it too, which keeps the cast defined. On failure
// `out` is left untouched.
bool roundToInt32(double v, std::int32_t& out) {
    const double r = std::nearbyint(v);
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        return false;
    out = static_cast<std::int32_t>(r);
    return true;
}

// The opening times of laps 0 .. lap count - 1 of an outing.
std::vector<std::int32_t> lapOpenings(const OutingRecord& outing) {
    std::vector<std::int32_t> times;
    const int laps = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()));
    for (int k = 0; k < laps; ++k) times.push_back(outing.Laps[static_cast<std::size_t>(k)].BeaconTime);
    return times;
}

// The new lap that an old lap goes on as; -1 when the old number names no lap.
int followedLap(const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after, int lap,
                HeldLaps held) {
    if (held == HeldLaps::KeepNumber) return lap >= 0 && lap < static_cast<int>(after.size()) ? lap : -1;
    if (lap < 0 || lap >= static_cast<int>(before.size())) return -1;
    const std::int32_t t = before[static_cast<std::size_t>(lap)];
    // Laps of no length open together: the n-th of them stays the n-th.
    const auto rank = std::max<std::ptrdiff_t>(
        lap - (std::lower_bound(before.begin(), before.end(), t) - before.begin()), 0);
    const auto first = std::lower_bound(after.begin(), after.end(), t);
    const auto together = std::upper_bound(first, after.end(), t) - first;
    const auto at = first - after.begin();
    // With openings 0, 1000, 1000, old lap 2 has rank 1 and stays lap 2. If just one lap now opens
    // at 1000, the rank is cut to 0 and it becomes lap 1.
    if (together > 0) return static_cast<int>(at + std::min<std::ptrdiff_t>(rank, together - 1));
    // No lap opens at t now, so the one before the insertion point holds it: 3000 among 0, 2000,
    // 5000 gives at = 2 and so lap 1.
    return static_cast<int>(std::max<std::ptrdiff_t>(at - 1, 0));
}

void followHeldLap(std::int16_t& lap, const std::vector<std::int32_t>& before, const OutingRecord& rebuilt,
                   HeldLaps held) {
    const int followed = followedLap(before, lapOpenings(rebuilt), lap, held);
    // The fallback reads FastLap of the rebuilt outing, so FindFastLap has to run before this.
    lap = followed < 0 ? rebuilt.FastLap : static_cast<std::int16_t>(followed);
}

}  // namespace

platform::Result<std::vector<std::int32_t>> LapStartsFromBeacons(BeaconTable& table, std::int16_t wrapFlag,
                                                                 bool processBeacon) {
    const int beaconCount = std::clamp<int>(table.BeaconCount, 0, static_cast<int>(table.BeaconTimes.size()));
    std::int32_t offset = 0;
    std::int32_t logged = table.LoggedTime;
    if (wrapFlag > 0) {
        // Logged time 100000, wrap time 180000 and wrap flag 2 retain 90000 ms, giving an offset
        // of 10000: a beacon at 25000 moves to 15000.
        const double retained = static_cast<double>(table.WrapTime) / wrapFlag;
        if (!roundToInt32(table.LoggedTime - retained, offset) || !roundToInt32(retained, logged)) {
            return platform::Error{platform::ErrorCode::OutOfRange, "wrapped logged time out of range"};
        }
    }
    // Laps end before the logged time: a negative one has no lap to build.
    if (logged < 0) return platform::Error{platform::ErrorCode::OutOfRange, "negative logged time"};
    // The table's logged time changes here but its beacon times do not, so a second call with the
    // same wrapped table would find an offset of 0 and leave the beacons unshifted.
    table.LoggedTime = logged;
    const std::int64_t loggedTime = logged;
    const auto closing = static_cast<std::int32_t>(loggedTime - kClosingMarginMs);
    std::vector<std::int32_t> starts{0};
    if (!processBeacon) {
        starts.push_back(closing);
        return starts;
    }
    for (int i = 0; i < beaconCount; ++i) {
        const std::int64_t t =
            static_cast<std::int64_t>(table.BeaconTimes[static_cast<std::size_t>(i)]) - offset;
        // Beacons past the retained end are dropped. Those before its start are kept at 0, where
        // they open laps of no length: an offset of 10000 turns a beacon at 4000 into 0.
        if (t <= loggedTime) starts.push_back(t >= 1 ? static_cast<std::int32_t>(t) : 0);
    }
    // A last beacon within the margin of the end closes the outing in place of its own lap.
    if (static_cast<std::int64_t>(starts.back()) + kClosingMarginMs < loggedTime) {
        starts.push_back(closing);
    } else {
        // With a logged time of 60000, a last start of 59600 is replaced by 59500, whereas one of
        // 59400 stays and 59500 is added after it.
        starts.back() = closing;
    }
    return starts;
}

platform::Status BuildLapList(OutingRecord& outing, BeaconTable& table, bool processBeacon,
                              std::int32_t minimumLapTimeS) {
    const int beaconCount = std::clamp<int>(table.BeaconCount, 0, static_cast<int>(table.BeaconTimes.size()));
    // The lap list needs up to beacon count + 2 records (the closing one included).
    const std::size_t needed = processBeacon ? static_cast<std::size_t>(beaconCount) + 2 : 2;
    // Checked before LapStartsFromBeacons, which alters the table, so a refusal here leaves both
    // the outing and the table as they were.
    if (outing.Laps.size() < needed) {
        return platform::Status::fail(platform::ErrorCode::OutOfRange, "lap records cannot hold the beacons");
    }
    auto starts = LapStartsFromBeacons(table, outing.WrapFlag, processBeacon);
    if (!starts) return starts.error();
    for (std::size_t k = 0; k < starts->size(); ++k) outing.Laps[k].BeaconTime = (*starts)[k];
    // The last start is the closing time and opens no lap: 0, 30000, 59500 make two laps.
    outing.LapCount = static_cast<std::int16_t>(starts->size() - 1);
    if (!processBeacon) outing.LapNumber = 1;
    FindFastLap(outing, minimumLapTimeS);
    return platform::Status::success();
}

void RebuildLaps(FolderRecord& folder, std::int16_t slot, std::span<const std::int32_t> starts,
                 const TrackState& track, const LapRebuild& how) {
    if (slot < 0 || slot >= kOutingSlots || starts.empty()) return;
    OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    const auto channels = static_cast<std::size_t>(std::max<std::int16_t>(o.ChannelCount, 0));
    // Saved now because the old lap records, and the channel choice in them, are gone after the
    // assignment below.
    std::vector<std::int16_t> shown(channels, kFalse);
    if (o.CurrentLap >= 0 && static_cast<std::size_t>(o.CurrentLap) < o.Laps.size()) {
        const auto& lap = o.Laps[static_cast<std::size_t>(o.CurrentLap)];
        for (std::size_t c = 0; c < channels && c < lap.Channels.size(); ++c)
            shown[c] = lap.Channels[c].Shown;
    }
    // Needs the old LapCount and Laps, so it must come before both are overwritten.
    const std::vector<std::int32_t> before = lapOpenings(o);

    o.LapCount = static_cast<std::int16_t>(starts.size() - 1);
    o.Laps.assign(starts.size(), LapRecord{});
    for (std::size_t k = 0; k < starts.size(); ++k) {
        o.Laps[k].BeaconTime = starts[k];
        o.Laps[k].Channels.assign(channels + 1);
    }
    FindFastLap(o, folder.MinimumLapTime);
    ReadBeaconDistances(o, track, folder.TrackCorrectionPercent);
    ResetLapColors(o);

    std::int16_t current = how.CurrentLap.value_or(o.FastLap);
    // With a single start LapCount is 0; the upper limit is then held at 0 so that the index still
    // names the one record there is.
    if (current < 0 || current > std::max<std::int16_t>(o.LapCount - 1, 0)) current = o.FastLap;
    o.CurrentLap = folder.LapsDisplayed == kEntireOuting ? std::int16_t{0} : current;
    LapRecord& lap = o.Laps[static_cast<std::size_t>(o.CurrentLap)];
    for (std::size_t c = 0; c < channels; ++c) lap.Channels[c].Shown = shown[c];
    lap.Shown = kTrue;

    // The datum lap is a number within one outing, so it follows only when that outing is the one
    // rebuilt. RememberedLap belongs to the outing itself and follows each time.
    if (folder.DatumOuting == slot) followHeldLap(folder.DatumLap, before, o, how.Held);
    followHeldLap(o.RememberedLap, before, o, how.Held);
    ClearOutingCache(folder, slot);
}

std::int32_t LapTimeMs(const OutingRecord& outing, std::int16_t lap) {
    const auto j = static_cast<std::size_t>(lap);
    // A lap ends where the next record begins, so the last record has no length and gives 0.
    if (lap < 0 || j + 1 >= outing.Laps.size()) return 0;
    return outing.Laps[j + 1].BeaconTime - outing.Laps[j].BeaconTime;
}

void FindFastLap(OutingRecord& outing, std::int32_t minimumLapTimeS) {
    outing.FastLap = 0;
    // Stops short of the final lap, and the loop starts after lap 0: of 5 laps, 1 to 3 are
    // compared. With fewer than three laps FastLap stays 0.
    const int last = outing.LapCount - 2;
    if (last < 1 || outing.Laps.size() < static_cast<std::size_t>(last) + 2) return;
    const std::int64_t minimumMs = static_cast<std::int64_t>(minimumLapTimeS) * 1000;
    std::int64_t best = kNoFastLapMs;
    for (int k = 1; k <= last; ++k) {
        const std::int64_t t =
            static_cast<std::int64_t>(outing.Laps[static_cast<std::size_t>(k) + 1].BeaconTime) -
            outing.Laps[static_cast<std::size_t>(k)].BeaconTime;
        // Both tests are strict: of two equal laps the earlier one is kept, and with a minimum of
        // 60 s a lap of exactly 60000 ms is passed over.
        if (t < best && t > minimumMs) {
            best = t;
            outing.FastLap = static_cast<std::int16_t>(k);
        }
    }
}

void CalcLapDistanceCorrection(OutingRecord& outing, const TrackState& track,
                               std::int16_t trackCorrectionPercent) {
    // Each lap needs the distance of the record after it, so the last record can be read as an end
    // but gets no correction.
    const int lapCount = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()) - 1);
    for (int k = 0; k < lapCount; ++k) {
        LapRecord& lap = outing.Laps[static_cast<std::size_t>(k)];
        const float d = outing.Laps[static_cast<std::size_t>(k) + 1].BeaconDistance - lap.BeaconDistance;
        lap.DistanceCorrection = 1.0f;
        if (track.Loaded != kFalse && d > 0) {
            const float c = static_cast<float>(track.TrackLength) / d;
            // A track length of 5000 over a measured 4900 gives c of about 1.0204, which is 2.04 %
            // off: a limit of 3 accepts it, while a limit of 2 leaves the factor at 1.
            if (trackCorrectionPercent > std::fabs(1.0 - c) * 100.0) lap.DistanceCorrection = c;
        }
    }
}

}  // namespace analysis::core
