/*
 * Resamples one lap into a table with a row for each distance sample, placing the sensor value
 * and, for GPS builds, the position read at the same moment beside it. The two entry points only
 * choose channels by type and hand them to one shared routine, which requests the channel data,
 * checks the channels, works out the row count from the beacon times and fills the rows. The table
 * is reset before most checks, so its rows are meaningful only after Done; any other outcome can
 * leave it blank or partly filled while LastBuildSample keeps its earlier value.
 */
#include "analysis/track/lap_sampling.h"

#include <cmath>
#include <optional>

#include "analysis/core/channel_data.h"
#include "platform/core/number_rules.h"

namespace analysis::track {
namespace {

// A channel read at the distance samples' moments: sample round(i x ratio) of its lap.
struct ReadChannel {
    const core::SampleArray* Samples = nullptr;
    float Ratio = 0.0f;  // its samples per ms over the distance channel's, kept as a float

    // Halves round to even: with a ratio of 0.5, i = 0, 1, 2, 3 read samples 0, 0, 1, 2. The
    // negated test also catches a NaN index, which has to be rejected before the cast to an
    // unsigned index.
    std::optional<float> at(std::int32_t i) const {
        const double j = platform::roundHalfEven(static_cast<double>(i) * static_cast<double>(Ratio));
        if (!(j >= 0.0) || j >= static_cast<double>(Samples->size())) return std::nullopt;
        return (*Samples)[static_cast<std::size_t>(j)];
    }
};

bool validChannel(const core::OutingRecord& o, std::int16_t channel) {
    // ChannelCount itself is accepted, so it acts as the highest channel index, not as one past
    // it. The default of -1 in BuildChannels fails here.
    return channel >= 0 && channel < static_cast<std::int16_t>(o.Channels.size()) &&
           channel <= o.ChannelCount;
}

// The channels of one build, GPS ones negative when not used; the sensor channel first.
struct BuildChannels {
    std::int16_t Sensor = -1;
    std::int16_t Latitude = -1;
    std::int16_t Longitude = -1;
    std::int16_t Altitude = -1;
    bool Gps = false;
};

SamplingOutcome sampleLap(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                          const BuildChannels& ch, bool invert, BuildSamples& table,
                          core::MathChannelEvaluator* math) {
    table.Samples.assign(kBuildSampleEntries, BuildSample{});
    if (slot < 0 || slot >= core::kOutingSlots) return SamplingOutcome::Failed;
    core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    const std::int16_t distance = o.specialChannel(core::ChannelType::Distance);
    // A lap is closed by the beacon of the entry after it, so the last entry of Laps cannot be
    // sampled.
    if (lap < 0 || static_cast<std::size_t>(lap) + 1 >= o.Laps.size()) return SamplingOutcome::Failed;
    if (ch.Gps) {
        // All channel data is requested before the channel checks and before any sample pointer is
        // taken, so no pointer below is held across a GetChannelData call.
        for (std::int16_t c : {ch.Latitude, ch.Longitude, ch.Altitude})
            core::GetChannelData(folder, slot, lap, c, math);
    }
    core::GetChannelData(folder, slot, lap, ch.Sensor, math);
    core::GetChannelData(folder, slot, lap, distance, math);
    for (std::int16_t c : {ch.Sensor, distance}) {
        if (!validChannel(o, c)) return SamplingOutcome::Failed;
    }
    if (ch.Gps && (!validChannel(o, ch.Latitude) || !validChannel(o, ch.Longitude)))
        return SamplingOutcome::Failed;
    // Altitude is optional: -1 leaves the field at 0 in every row. Another index that is not valid
    // still fails the build, as a bad latitude or longitude does.
    const bool altitude = ch.Gps && ch.Altitude != -1;
    if (altitude && !validChannel(o, ch.Altitude)) return SamplingOutcome::Failed;

    const core::LapRecord& lapRecord = o.Laps[static_cast<std::size_t>(lap)];
    auto samplesOf = [&](std::int16_t c) {
        return &lapRecord.Channels.at(static_cast<std::size_t>(c)).Samples;
    };
    auto rateOf = [&](std::int16_t c) { return o.Channels[static_cast<std::size_t>(c)].SampleRate; };
    const float d = rateOf(distance);
    const double span = static_cast<double>(o.Laps[static_cast<std::size_t>(lap) + 1].BeaconTime) -
                        static_cast<double>(lapRecord.BeaconTime);
    // Rates are in samples per ms, so time span times rate gives the number of rows: 60000 ms at
    // 0.02 gives 1200.
    const double n = platform::roundHalfEven(span * static_cast<double>(d));
    // A NaN count would make the loop condition false at once and report an empty lap as Done. A
    // zero or negative count does pass, and ends as Done with LastBuildSample at -1.
    if (std::isnan(n)) return SamplingOutcome::Failed;
    const core::SampleArray& distances = *samplesOf(distance);
    // A sensor at 0.1 samples per ms beside a distance channel at 0.05 has ratio 2, so row 3 reads
    // sensor sample 6.
    const ReadChannel sensor{samplesOf(ch.Sensor), rateOf(ch.Sensor) / d};
    ReadChannel lat, lon, alt;
    if (ch.Gps) {
        lat = {samplesOf(ch.Latitude), rateOf(ch.Latitude) / d};
        lon = {samplesOf(ch.Longitude), rateOf(ch.Longitude) / d};
        if (altitude) alt = {samplesOf(ch.Altitude), rateOf(ch.Altitude) / d};
    }
    std::int32_t k = 0;
    for (std::int32_t i = 0; static_cast<double>(i) < n; ++i) {
        BuildSample& s = table.Samples[static_cast<std::size_t>(k)];
        const auto time = platform::clng(static_cast<double>(i) / static_cast<double>(d));
        if (!time || static_cast<std::size_t>(i) >= distances.size()) return SamplingOutcome::Failed;
        // Distances are made relative to the lap's opening beacon: a reading of 5350 with the
        // beacon at 5200 stores 150.
        const auto along = platform::clng(static_cast<double>(distances[static_cast<std::size_t>(i)]) -
                                          static_cast<double>(lapRecord.BeaconDistance));
        if (!along) return SamplingOutcome::Failed;
        s.Time = *time;
        s.Distance = *along;
        if (ch.Gps) {
            const auto la = lat.at(i);
            const auto lo = lon.at(i);
            if (!la || !lo) return SamplingOutcome::Failed;
            s.Latitude = *la;
            s.Longitude = *lo;
            if (altitude) {
                const auto al = alt.at(i);
                if (!al) return SamplingOutcome::Failed;
                s.Altitude = *al;
            }
        }
        const auto value = sensor.at(i);
        if (!value) return SamplingOutcome::Failed;
        s.SensorValue = invert ? -*value : *value;
        // The limit is tested after the row is stored: the 4096th row goes to index 4095, still
        // inside the 4097 entries, and then ends the build. A build that succeeds has at most 4095
        // rows, so the last index, 4094, fits 16 bits.
        if (++k > kMostBuildSamples) return SamplingOutcome::TooManySamples;
    }
    table.LastBuildSample = static_cast<std::int16_t>(k - 1);
    return SamplingOutcome::Done;
}

}  // namespace

SamplingOutcome ProcessTrack(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                             std::int16_t createMode, bool invertCalibration, BuildSamples& table,
                             core::MathChannelEvaluator* math) {
    // Checked here as well as in sampleLap because the outing is indexed first to look up its
    // channels. A bad slot therefore returns with the table untouched.
    if (slot < 0 || slot >= core::kOutingSlots) return SamplingOutcome::Failed;
    const core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    BuildChannels ch;
    // Only mode 1 selects the gyro; any other value falls to lateral acceleration.
    ch.Sensor = o.specialChannel(createMode == 1 ? core::ChannelType::Gyro : core::ChannelType::LateralG);
    return sampleLap(folder, slot, lap, ch, invertCalibration, table, math);
}

SamplingOutcome ProcessGPSTrack(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                bool invertCalibration, BuildSamples& table,
                                core::MathChannelEvaluator* math) {
    if (slot < 0 || slot >= core::kOutingSlots) return SamplingOutcome::Failed;
    const core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    BuildChannels ch;
    ch.Gps = true;
    ch.Sensor = o.specialChannel(core::ChannelType::LateralG);
    ch.Latitude = o.specialChannel(core::ChannelType::GpsLat);
    ch.Longitude = o.specialChannel(core::ChannelType::GpsLong);
    ch.Altitude = o.specialChannel(core::ChannelType::GpsAlt);
    return sampleLap(folder, slot, lap, ch, invertCalibration, table, math);
}

}  // namespace analysis::track
