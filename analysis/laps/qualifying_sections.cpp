/*
 * Divides a lap into timed sections, either by scanning its distance samples against a list of
 * boundaries or by watching the split time channel for changes of value. Both routes fetch their
 * samples through lapDistances, which has the channel data made ready and checks that the lap is
 * closed by a further record. The output table is emptied first and filled by one assignment at
 * the end, so an early return leaves zero sections. Sample rates are per millisecond here, because
 * they are multiplied by beacon times in milliseconds.
 */
#include "analysis/laps/qualifying_sections.h"

#include <optional>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "platform/core/number_rules.h"

namespace analysis::laps {
namespace {

std::optional<float> sampleAt(const core::LapChannelRecord& record, std::int64_t i) {
    // An index outside the samples gives no value, which the callers turn into a failed
    // calculation.
    if (i < 0 || static_cast<std::size_t>(i) >= record.Samples.size()) return std::nullopt;
    return record.Samples[static_cast<std::size_t>(i)];
}

std::int64_t nearest(double value) { return static_cast<std::int64_t>(platform::roundHalfEven(value)); }

// The lap's distance samples made ready, with the distance channel's rate; none when the
// outing, the lap, its closing record or the samples are missing.
struct LapDistances {
    core::OutingRecord* Outing = nullptr;
    const core::LapChannelRecord* Samples = nullptr;
    float Rate = 0;
};

// Serves the split time channel too: CalcSplitData passes either channel's index. Record lap + 1
// must exist because the callers read its beacon time without a further check.
std::optional<LapDistances> lapDistances(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                         std::int16_t channel) {
    core::OutingRecord* o = core::outingAt(folder, slot);
    if (!o || channel < 0 || lap < 0 || lap >= o->LapCount ||
        !core::lapAt(*o, static_cast<std::int16_t>(lap + 1)))
        return std::nullopt;
    // Comes before the lookups, so the validity test below sees what this call left in the record.
    core::GetChannelData(folder, slot, lap, channel);
    const core::ChannelRecord* ch = core::channelAt(*o, channel);
    const core::LapChannelRecord* record = core::lapChannelAt(*o, lap, channel);
    // The negated comparison refuses a NaN rate as well as 0 and below; callers divide by the
    // rate.
    if (!ch || !record || record->SamplesValid == 0 || !(ch->SampleRate > 0)) return std::nullopt;
    return LapDistances{o, record, ch->SampleRate};
}

enum class Source { SoftSplits, UserDistances };

// Sections at distances B(k) from the lap's opening beacon: one forward scan over the lap's
// distance samples finds where each boundary is passed, the rest of the lap is the last
// section, and the times are scaled to add up to the lap's beacon-to-beacon time.
void calcSections(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                  Source source, const core::TrackState& track, const std::array<float, kMaxSections>& user) {
    table = SectionTable{};
    const core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return;
    const bool soft = source == Source::SoftSplits;
    const int c = track.TrackSplitCount;
    // Split table entries 1 .. c are the soft boundaries.
    auto boundary = [&](int k) -> std::optional<double> {
        if (!soft)
            return k < kMaxSections ? std::optional<double>(user[static_cast<std::size_t>(k)]) : std::nullopt;
        if (k + 1 > c || static_cast<std::size_t>(k) + 1 >= track.TrackSplits.size()) return std::nullopt;
        return static_cast<double>(track.TrackSplits[static_cast<std::size_t>(k) + 1]);
    };
    if (soft && c < 1) return;
    const auto lapData = lapDistances(folder, slot, lap, outing->specialChannel(core::ChannelType::Distance));
    if (!lapData) return;
    const core::OutingRecord& o = *lapData->Outing;
    const core::LapChannelRecord& samples = *lapData->Samples;
    const float r = lapData->Rate;
    const std::int32_t t0 = o.Laps[static_cast<std::size_t>(lap)].BeaconTime;
    const std::int32_t t1 = o.Laps[static_cast<std::size_t>(lap) + 1].BeaconTime;
    const float startDistance = o.Laps[static_cast<std::size_t>(lap)].BeaconDistance;
    // At 0.05 samples per ms, a lap from 0 to 60,000 ms gives 3000 - 0 - 1 = 2999 as the last
    // index scanned.
    const std::int64_t n = nearest(static_cast<double>(r) * t1) - nearest(static_cast<double>(r) * t0) - 1;

    std::array<double, kMaxSections> times{};
    int k = 0;
    std::int64_t last = 0;
    bool passedAll = false;
    for (std::int64_t i = 0; i <= n; ++i) {
        const auto b = boundary(k);
        if (!b) return;
        // Leaves the loop and not the function: the time since the last boundary still becomes a
        // section.
        if (!soft && *b <= 0) break;
        const auto s = sampleAt(samples, i);
        if (!s) return;
        // Each sample is tested against one boundary; a second one close behind it is tested from
        // the next sample on.
        const bool passed = soft ? static_cast<double>(*s) >= static_cast<double>(startDistance) + *b
                                 : *s >= startDistance + static_cast<float>(*b);
        if (!passed) continue;
        const auto after = sampleAt(samples, i + 1);
        if (!after) return;
        const double overshoot = static_cast<double>(*s) - *b - startDistance;
        const float step = *after - *s;
        const double f = step > 0 ? overshoot / step : 0.0;
        times[static_cast<std::size_t>(k)] =
            static_cast<float>((static_cast<double>(i - last) + f) / r / 1000.0);
        last = i;
        ++k;
        // A lap longer than the last split (the track's length) has passed every boundary: the
        // last section reached runs on to the lap's end instead of needing one more boundary.
        if (soft && k == c) {
            passedAll = true;
            break;
        }
        // The eighth entry is kept for the rest of the lap, so the scan stops after seven
        // boundaries.
        if (k == kMaxSections - 1) break;
    }
    const double restMs = static_cast<double>(n - last) / r;
    const double rest = restMs > 0 ? restMs / 1000.0 : 0.0;
    // With three soft splits all passed, k is 3 and the rest is added to entry 2, so the table
    // keeps three sections. Otherwise the rest gets entry k of its own.
    if (passedAll) {
        times[static_cast<std::size_t>(k) - 1] =
            static_cast<float>(times[static_cast<std::size_t>(k) - 1] + rest);
    } else {
        times[static_cast<std::size_t>(k)] = static_cast<float>(rest);
        ++k;
    }

    float total = 0;
    for (double t : times) total += static_cast<float>(t);
    const auto lapTime = static_cast<float>((static_cast<double>(t1) - t0) / 1000.0);
    // Sections adding up to 50 s in a lap of 60 s give a scale of 1.2, so one of 20 s becomes 24
    // s. A total of 0 skips the division.
    const float scale = total > 0 ? lapTime / total : 1.0f;
    SectionTable found;
    for (int j = 0; j < k; ++j) {
        const auto b = boundary(j);
        if (!b) return;
        found.SplitData[static_cast<std::size_t>(j)] = {
            scale * static_cast<float>(times[static_cast<std::size_t>(j)]), static_cast<float>(*b)};
    }
    found.SplitCount = static_cast<std::int16_t>(k);
    table = found;
}

}  // namespace

void CalcSoftSplits(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                    const core::TrackState& track) {
    calcSections(table, folder, slot, lap, Source::SoftSplits, track, {});
}

void CalcUserSplits(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                    const std::array<float, kMaxSections>& userDistances) {
    // The default track only fills the parameter; for this source the boundaries come from the
    // user array.
    calcSections(table, folder, slot, lap, Source::UserDistances, core::TrackState{}, userDistances);
}

void CalcSplitData(SectionTable& table, core::FolderRecord& folder, std::int16_t slot, std::int16_t lap) {
    table = SectionTable{};
    const core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing) return;
    const std::int16_t splitChannel = outing->specialChannel(core::ChannelType::SplitTime);
    const std::int16_t distanceChannel = outing->specialChannel(core::ChannelType::Distance);
    if (distanceChannel < 0 || splitChannel < 0) return;

    SectionTable found;
    // Starting at 0 means that leading zero samples are no change. The value carries over from the
    // lap into the closing scan.
    float last = 0.0f;
    int n = 0;
    float rateRatio = 0;
    float startDistance = 0;
    // Scans lap `l`'s split samples 1 .. count; `closeOnly`: the first change closes the last
    // section and ends the scan. False on a failure.
    auto scan = [&](std::int16_t l, bool closeOnly, bool& closed) {
        const auto split = lapDistances(folder, slot, l, splitChannel);
        const auto distance = lapDistances(folder, slot, l, distanceChannel);
        if (!split || !distance) return false;
        const core::OutingRecord& o = *split->Outing;
        // The closing scan reuses both values, so the last end distance is still counted from the
        // start of the lap asked for.
        if (!closeOnly) {
            rateRatio = distance->Rate / split->Rate;
            const auto d0 = sampleAt(*distance->Samples, 0);
            if (!d0) return false;
            startDistance = *d0;
        }
        const double rate = split->Rate;
        // Both ends move in by 1000 ms: at 0.01 samples per ms, a lap from 0 to 60,000 ms gives
        // 590 - 10 - 1 = 579.
        const std::int64_t count =
            nearest((static_cast<double>(o.Laps[static_cast<std::size_t>(l) + 1].BeaconTime) - 1000) * rate) -
            nearest((static_cast<double>(o.Laps[static_cast<std::size_t>(l)].BeaconTime) + 1000) * rate) - 1;
        for (std::int64_t i = 1; i <= count; ++i) {
            const auto v = sampleAt(*split->Samples, i);
            if (!v) return false;
            if (*v == last) continue;
            // The first new value only opens section one. With samples 0, 12.5, 20.1 the change to
            // 20.1 stores 20.1 s in entry 0 and n becomes 2; the first change in the next lap then
            // fills entry 1.
            if (n != 0 || closeOnly) {
                if (n < 1 || n > kMaxSections) return false;
                // A split rate of 0.01 and a distance rate of 0.05 give a ratio of 5, so split
                // sample 4 pairs with distance sample 20.
                const auto d = sampleAt(*distance->Samples, nearest(static_cast<double>(i) * rateRatio));
                if (!d) return false;
                found.SplitData[static_cast<std::size_t>(n) - 1] = {*v, *d - startDistance};
                if (closeOnly) {
                    closed = true;
                    return true;
                }
            }
            ++n;
            last = *v;
        }
        return true;
    };
    bool closed = false;
    if (!scan(lap, false, closed)) return;
    if (n == 0) return;
    // The outing's last lap has no following lap to scan, so closed stays false there.
    if (lap < outing->LapCount - 1 && !scan(static_cast<std::int16_t>(lap + 1), true, closed)) return;
    if (n > kMaxSections) return;
    // A last section that no change closed has neither time nor distance: it is left out.
    found.SplitCount = static_cast<std::int16_t>(closed ? n : n - 1);
    table = found;
}

std::vector<std::string> sectionLines(const SectionTable& table) {
    std::vector<std::string> lines;
    for (int k = 0; k < table.SplitCount && k < kMaxSections; ++k) {
        const SplitRecord& s = table.SplitData[static_cast<std::size_t>(k)];
        // 7.5 s ending at 1200.4 reads "07.500", a tab, "1200".
        lines.push_back(platform::Format(s.SectionTime, "00.000") + "\t" +
                        platform::Format(s.EndDistance, "0"));
    }
    return lines;
}

}  // namespace analysis::laps
